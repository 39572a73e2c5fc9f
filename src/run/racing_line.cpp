/*
 * Gathers a course's racing line markers into a list sorted by z, and finds the point on the line
 * at a given z. RacingLineAt searches by halving and relies on that order, so its list should come
 * from RacingLinePoints.
 */
#include "run/racing_line.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace game {

std::vector<platform::Vec3> RacingLinePoints(const platform::SceneObject& course) {
  std::vector<platform::Vec3> points;
  for (platform::Transform* t : course.transform().children())
    if (t->sceneObject().name == "RacingLine")
      for (platform::Transform* p : t->children()) points.push_back(p->position());
  std::sort(points.begin(), points.end(),
            [](const platform::Vec3& a, const platform::Vec3& b) { return a.z < b.z; });
  return points;
}

platform::Vec3 RacingLineAt(const std::vector<platform::Vec3>& points, float z) {
  if (points.empty()) return {0, 0, z};
  if (z <= points.front().z) return points.front();
  // The first marker at or past z (the points are sorted by z): the bot asks this several
  // times a frame.
  const auto next = std::lower_bound(points.begin() + 1, points.end(), z,
                                     [](const platform::Vec3& p, float at) { return p.z < at; });
  if (next == points.end()) return points.back();
  // The search starts at the second marker, so there is one before next. Between markers at z 10
  // and 20, z 14 gives t = 0.4.
  const platform::Vec3& a = *(next - 1);
  const platform::Vec3& b = *next;
  const float span = b.z - a.z;
  const float t = span > 0 ? (z - a.z) / span : 1;
  return a + (b - a) * t;
}

}  // namespace game
