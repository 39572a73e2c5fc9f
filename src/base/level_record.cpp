/*
 * Grades a win's time: with a par of 20, three stars up to 40 s, two up to 70 s.
 */
#include "base/level_record.h"

namespace game {

std::int32_t StarsFor(float seconds, float par) {
  // Written as a negation so that a NaN par also gives one star.
  if (!(par > 0)) return 1;
  if (seconds <= par * PAR_THREE_STARS) return MAX_STARS;
  if (seconds <= par * PAR_TWO_STARS) return 2;
  return 1;
}

}  // namespace game
