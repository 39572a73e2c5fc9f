/*
 * Keeps the list of enabled cameras, from which main() and allCameras() pick, and converts points
 * between world, viewport and screen. The conversions do not invert the projection matrix: they
 * scale by the half extents of the view volume at the point's depth, so z stays a distance in
 * world units throughout. The screen versions go through the viewport ones, dividing or
 * multiplying by pixelSize().
 */
#include "platform/view/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/input.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform {
namespace {
// Active cameras in the order they were enabled. Only the frame loop's thread touches it.
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}

// Half extents of the view volume's cross-section at camera-space depth `z`.
Vec2 HalfExtents(const Camera& c, float z) {
  const float halfHeight = c.HalfHeightAt(z);
  return {halfHeight * c.aspect(), halfHeight};
}

// Rotation first, then translation. Scale is left out so that camera-space depth is measured in
// world units even under a scaled object.
Mat4 CameraToWorld(const Camera& c) {
  const Transform& t = c.transform();
  return glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}
}  // namespace

void Camera::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "orthographic", orthographic);
  Field(v, "fieldOfView", fieldOfView);
  Field(v, "orthographicSize", orthographicSize);
  Field(v, "nearClipPlane", nearClipPlane);
  Field(v, "farClipPlane", farClipPlane);
  Field(v, "clearFlags", clearFlags);
  Field(v, "backgroundColor", backgroundColor);
  Field(v, "depth", depth);
  Field(v, "cullingMask", cullingMask);
}

void Camera::OnEnable() {
  // Appending keeps the list in enable order, which main() falls back on; a camera disabled and
  // enabled again moves to the end.
  Enabled().emplace_back(this);
}

void Camera::OnDisable() {
  auto& list = Enabled();
  // Entries whose camera is gone are swept out in the same pass.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<Camera>& r) { return !r || r.Get() == this; }),
             list.end());
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (const Ref<Camera>& r : Enabled())
    if (Camera* c = r.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

Camera* Camera::main() {
  // Asked every frame by the renderer: walks the enabled list itself instead of taking a copy.
  Camera* first = nullptr;
  for (const Ref<Camera>& r : Enabled()) {
    Camera* c = r.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // A tagged camera ends the search at once; an untagged one is only remembered, since a tagged
    // one may still follow.
    if (c->sceneObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Vec2 Camera::pixelSize() const {
  const Vec2 s = Input::screenSize();
  // The floor of 1 keeps aspect() and ScreenToViewportPoint() from dividing by zero when the host
  // reports an empty screen.
  return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

Mat4 Camera::worldToCameraMatrix() const {
  return glm::inverse(CameraToWorld(*this));
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspectRatio;
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspectRatio, nearClipPlane, farClipPlane);
}

float Camera::HalfHeightAt(float depth) const {
  // With a 60 degree field of view, depth 10 gives 10 * tan(30°), about 5.77. A negative depth
  // gives a negative height in perspective; orthographic ignores depth.
  return orthographic ? orthographicSize : depth * glm::tan(glm::radians(fieldOfView) * 0.5f);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  const Vec2 half = HalfExtents(*this, v.z);
  // Maps 0..1 to -1..1 before scaling: x = 0.75 lands half way from the centre to the right edge.
  const Vec4 local{(v.x * 2.0f - 1.0f) * half.x, (v.y * 2.0f - 1.0f) * half.y, v.z, 1.0f};
  return Vec3(CameraToWorld(*this) * local);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& p) const {
  const Vec3 local = Vec3(worldToCameraMatrix() * Vec4(p, 1.0f));
  const Vec2 half = HalfExtents(*this, local.z);
  // A point in the camera's own plane has no perspective image; report the centre line.
  const float hx = half.x != 0.0f ? half.x : 1e-20f, hy = half.y != 0.0f ? half.y : 1e-20f;
  // Behind a perspective camera the half extents are negative, so x and y come out mirrored about
  // the centre; callers have to check the sign of z.
  return {local.x / hx * 0.5f + 0.5f, local.y / hy * 0.5f + 0.5f, local.z};
}

Ray Camera::ViewportPointToRay(const Vec3& v) const {
  const Vec3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) return {origin, transform().forward()};
  // The same viewport position one unit deeper: the difference of the two points is the ray's
  // direction.
  const Vec3 far = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1.0f});
  return {origin, glm::normalize(far - origin)};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  const Vec2 size = pixelSize();
  return {s.x / size.x, s.y / size.y, s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  const Vec2 size = pixelSize();
  return {v.x * size.x, v.y * size.y, v.z};
}

Ray Camera::ScreenPointToRay(const Vec3& s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}
Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
  return ViewportToScreenPoint(WorldToViewportPoint(p));
}
Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

}  // namespace platform
