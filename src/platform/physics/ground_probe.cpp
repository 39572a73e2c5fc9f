/*
 * Casts a ray straight down through all layers, leaving out triggers, and reports a miss as
 * nullopt rather than a height.
 */
#include "platform/physics/ground_probe.h"

#include "platform/physics/physics_world.h"

namespace platform {

std::optional<float> GroundHeightBelow(PhysicsWorld& physics, const Vec3& point, float maxDistance) {
  RaycastHit hit;
  if (physics.Raycast(point, {0, -1, 0}, hit, maxDistance, LayerMask::Everything(), false))
    return hit.point.y;
  return std::nullopt;
}

}  // namespace platform
