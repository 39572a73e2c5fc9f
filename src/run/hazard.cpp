/*
 * Maps the collider that ended a run to a cause, then the cause to the language key for the lose
 * screen.
 */
#include "run/hazard.h"

#include "platform/core/scene_object.h"
#include "run/breakable_object.h"
#include "run/obstacle.h"

namespace game {

void Hazard::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "cause", cause);
}

DeathCause DeathCauseOf(const platform::SceneObject& deadly) {
  // The order decides: a Hazard on the object or above it wins over the kind of course piece, so a
  // flame thrower below a Hazard set to Drowned reports Drowned, not Burnt.
  if (const Hazard* h = deadly.GetComponentInParent<Hazard>()) return h->cause;
  if (const Obstacle* o = deadly.GetComponentInParent<Obstacle>())
    return o->isFlameThrower ? DeathCause::Burnt : DeathCause::HitObstacle;
  if (deadly.GetComponentInParent<BreakableObject>()) return DeathCause::HitWall;
  return DeathCause::HitObstacle;
}

const char* DeathCauseKey(DeathCause cause) {
  switch (cause) {
    case DeathCause::Drowned:
      return "LOSE_DROWNED";
    case DeathCause::HitWall:
      return "LOSE_HIT_WALL";
    case DeathCause::FellOff:
      return "LOSE_FELL_OFF";
    case DeathCause::HitObstacle:
      return "LOSE_HIT_OBSTACLE";
    case DeathCause::Burnt:
      return "LOSE_BURNT";
    case DeathCause::OffCourse:
      return "LOSE_OFF_COURSE";
    // None shares the fallback key with values outside the enum.
    case DeathCause::None:
      break;
  }
  return "LOSE_SUBTITLE";
}

}  // namespace game
