#pragma once
// DeathCause and Hazard: what ended a run, for the lose screen. A deadly collider says what it
// does through a Hazard on itself or an ancestor ("FellOff" on the volume under the course,
// "OffCourse" on the bounds around it that a flyer steered away meets);
// without one, the course piece it belongs to tells: a flame thrower burns, a breakable wall is a
// wall, anything else is an obstacle.

#include <cstdint>

#include "base/kv_behaviour.h"
#include "platform/core/reflect.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace game {

enum class DeathCause : std::int32_t { None = 0, Drowned, HitWall, FellOff, HitObstacle, Burnt, OffCourse };

}  // namespace game

namespace platform {
template <>
struct EnumNames<game::DeathCause> {
  static constexpr EnumEntry entries[] = {{"None", 0},        {"Drowned", 1}, {"HitWall", 2},  {"FellOff", 3},
                                          {"HitObstacle", 4}, {"Burnt", 5},   {"OffCourse", 6}};
};
}  // namespace platform

namespace game {

class Hazard : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "Hazard";

  DeathCause cause = DeathCause::HitObstacle;

  void Reflect(platform::FieldVisitor& v) override;
};

/// The cause of a death on the deadly collider `deadly`.
DeathCause DeathCauseOf(const platform::SceneObject& deadly);

/// The language key that tells the player about `cause` ("LOSE_BURNT"); the general loss line for
/// None.
const char* DeathCauseKey(DeathCause cause);

}  // namespace game
