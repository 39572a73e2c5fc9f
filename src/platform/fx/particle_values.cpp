/*
 * Turns a particle's range and curve settings into single numbers.
 */
#include "platform/fx/particle_values.h"

namespace platform {

float MinMaxFloat::Draw(RandomStream& random) const {
  return max <= min ? min : random.Range(min, max);
}

float LinearCurve::Evaluate(float t) const {
  if (keys.empty()) return 1.0f;
  const CurveKey* below = nullptr;
  const CurveKey* above = nullptr;
  for (const CurveKey& k : keys) {
    // Keys sharing a time make a step: with values 1 then 3 at 0.5, the curve approaches 1 before
    // 0.5 and is 3 from there.
    if (k.time <= t && (!below || k.time >= below->time)) below = &k;
    if (k.time > t && (!above || k.time < above->time)) above = &k;
  }
  if (!below) return above->value;
  if (!above) return below->value;
  const float f = (t - below->time) / (above->time - below->time);
  return below->value + (above->value - below->value) * f;
}

}  // namespace platform
