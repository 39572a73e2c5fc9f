#pragma once
// The ground below a point: what a blob shadow lies on. The renderer does not know physics; the
// application hands it a probe built on this query.

#include <optional>

#include "platform/core/math.h"

namespace platform {

class PhysicsWorld;

/// Height of the first solid collider straight below `point`, at most `maxDistance` down; a
/// collider holding `point` is passed by and triggers are ignored. nullopt when nothing is there.
std::optional<float> GroundHeightBelow(PhysicsWorld& physics, const Vec3& point, float maxDistance);

}  // namespace platform
