#pragma once
// The racing line a level carries for bots and tests: invisible "RacingLine" objects under the
// course's root whose children mark the way through, x across and y the flying height, along z.

#include <vector>

#include "platform/core/math.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace game {

/// The markers' world positions, by z; empty when the course has no racing line.
std::vector<platform::Vec3> RacingLinePoints(const platform::SceneObject& course);

/// Where the line is at `z`: straight between the markers around it, the end marker beyond
/// either end, and (0, 0, z) for a line without markers.
platform::Vec3 RacingLineAt(const std::vector<platform::Vec3>& points, float z);

}  // namespace game
