#pragma once
// What a won level earns: its time (game seconds from the start of play to the win, as the
// balance table measures it), one to three stars from that time against the level's par (the
// best time of the balance table), and whether it beat the level's best time.

#include <cstdint>

namespace game {

/// A level's stored record: its best time and the most stars it earned; none before a win.
struct LevelRecord {
  float bestTime = 0;
  std::int32_t stars = 0;
};

/// The outcome of one win, as the win screen shows it.
struct WinResult {
  float time = 0;
  std::int32_t stars = 0;
  /// The level's best time after this win (this time when it is the best).
  float bestTime = 0;
  /// This win beat the stored best time, or is the level's first win.
  bool newBest = false;
};

/// Stars are earned against the par: three within PAR_THREE_STARS times the par, two within
/// PAR_TWO_STARS times it, one for any other win. The par is the bot's best, painting included;
/// a player paints by hand, hence the room.
inline constexpr float PAR_THREE_STARS = 2.0f;
inline constexpr float PAR_TWO_STARS = 3.5f;
inline constexpr std::int32_t MAX_STARS = 3;

/// Stars for a win in `seconds` on a level of par `par` seconds; a level without a par (0 or
/// less) gives one star.
std::int32_t StarsFor(float seconds, float par);

}  // namespace game
