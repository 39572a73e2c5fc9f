#include "platform/render/gl/shadow_map.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace platform::gl {

int ShadowMapSizeForScreen(float dpi, Vec2 pixels, int maxTextureSize) {
  // The same judgement of an unknown density as the sample count's: a phone held upright is
  // about 2.7 inches across.
  constexpr float kPhoneWidthInches = 2.7f;
  constexpr int kSize = 1024;
  const float density = dpi > 0 ? dpi : std::min(pixels.x, pixels.y) / kPhoneWidthInches;
  if (density >= 600 || maxTextureSize < kSize) return 0;
  return kSize;
}

bool ShadowMapOffByEnvironment() {
  const char* v = std::getenv("STRANDSAUR_SHADOWS");
  return v && std::string_view(v) == "0";
}

Mat4 ShadowViewProjection(const Mat4& view, const Mat4& projection, const Vec3& direction, float distance,
                          float behind, int size, float* depthRange) {
  // The corners of the view cut off at `distance`: the near corners, and each far corner drawn
  // back along its ray from the near one.
  const Mat4 toWorld = glm::inverse(projection * view);
  const Vec3 eye = Vec3(glm::inverse(view)[3]);
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 4; ++i) {
    const float x = i & 1 ? 1.0f : -1.0f, y = i & 2 ? 1.0f : -1.0f;
    const Vec4 n = toWorld * Vec4(x, y, -1, 1), f = toWorld * Vec4(x, y, 1, 1);
    const Vec3 nearPoint = Vec3(n) / n.w, farPoint = Vec3(f) / f.w;
    const Vec3 ray = farPoint - nearPoint;
    const float length = glm::length(ray);
    const float reach = std::max(distance - glm::distance(eye, nearPoint), 0.0f);
    corners[static_cast<std::size_t>(i)] = nearPoint;
    corners[static_cast<std::size_t>(i) + 4] =
        length > 1e-6f ? nearPoint + ray * std::min(reach / length, 1.0f) : farPoint;
  }
  // A sphere around them: its size does not change as the view turns.
  Vec3 centre(0);
  for (const Vec3& c : corners) centre += c;
  centre /= 8.0f;
  float radius = 0;
  for (const Vec3& c : corners) radius = std::max(radius, glm::distance(c, centre));
  radius = std::ceil(std::max(radius, 1.0f));

  const Vec3 dir = glm::normalize(direction);
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // Light space at the world's origin; the box's centre is then snapped to whole texels in it.
  const Mat4 light = glm::lookAtLH(Vec3(0), dir, up);
  Vec3 c = Vec3(light * Vec4(centre, 1));
  const float texel = 2 * radius / static_cast<float>(std::max(size, 1));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  if (depthRange) *depthRange = 2 * radius + behind;
  const Mat4 box = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                   c.z - radius - behind, c.z + radius);
  return box * light;
}

}  // namespace platform::gl
