/*
 * Sizes and places the root canvas's rectangle from the screen, and converts points between the
 * world and the screen. Mode, scale and camera are taken from the root, so a nested canvas gives
 * the same answers as its root. Refresh writes the root's size, pose and scale; the conversions
 * then combine that stored scale with the screen size read at the time of the call. After a resize
 * they agree with the layout only once Refresh has run.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"

namespace platform {

void Canvas::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "renderMode", renderMode);
  Field(v, "worldCamera", worldCamera);
  Field(v, "planeDistance", planeDistance);
  Field(v, "sortingOrder", sortingOrder);
  // Goes straight into the field, past the check in SetScaleFactor; Refresh repeats that check
  // before using the value.
  Field(v, "scaleFactor", scaleFactor_);
}

void Canvas::OnEnable() {
  scene().System<EventSystem>().AddCanvas(*this);  // pointer events reach a canvas only through it
  Refresh();
}

void Canvas::OnDisable() {
  LeaveEventSystem();
}

void Canvas::OnDestroy() {
  LeaveEventSystem();  // a canvas destroyed while disabled has left already; harmless then
}

void Canvas::LeaveEventSystem() {
  // FindSystem may give nullptr, so leaving needs no event system to exist. The system keeps plain
  // pointers, so a canvas must be out of its list before it is gone.
  if (EventSystem* events = scene().FindSystem<EventSystem>()) events->RemoveCanvas(*this);
}

void Canvas::SetScaleFactor(float f) {
  // NaN fails the comparison and infinity the second test, so both become 1, as do zero and
  // negatives. Refresh divides by this factor and LocalToScreen must stay invertible.
  scaleFactor_ = f > 0 && std::isfinite(f) ? f : 1.0f;
}

bool Canvas::isRootCanvas() const {
  const SceneObject* p = sceneObject().parent();
  return !p || !p->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  // Climbs to the top without stopping at the first match: with canvases A > B > C, C ends at A.
  // Disabled canvases count too.
  for (const SceneObject* p = sceneObject().parent(); p; p = p->parent())
    if (const Canvas* c = p->GetComponent<Canvas>()) root = c;
  return const_cast<Canvas*>(root);
}

RectTransform* Canvas::rectTransform() const {
  return RectTransform::Of(&transform());
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->renderMode) {
    case CanvasRenderMode::Overlay:
      return nullptr;
    case CanvasRenderMode::CameraSpace:
      return root->worldCamera.Get();
    case CanvasRenderMode::WorldSpace:
      return root->worldCamera ? root->worldCamera.Get() : Camera::main();
  }
  return nullptr;
}

bool Canvas::ScreenMode() const {
  return rootCanvas()->renderMode != CanvasRenderMode::WorldSpace;
}

Rect Canvas::pixelRect() const {
  const Vec2 screen = Input::screenSize();
  return {0, 0, screen.x, screen.y};
}

Mat4 Canvas::LocalToScreen() const {
  const Canvas* root = rootCanvas();
  const Rect pr = root->pixelRect();
  const float s = root->scaleFactor_;
  const Vec2 c = pr.center();
  // Scales first, then moves: on a 1000 x 800 screen at factor 2, local (10, 0) lands on pixel
  // (520, 400).
  return glm::translate(Mat4(1.0f), Vec3(c.x, c.y, 0)) * glm::scale(Mat4(1.0f), Vec3(s, s, s));
}

bool Canvas::WorldToScreenMatrix(Mat4& out) const {
  const RectTransform* rt = rootCanvas()->rectTransform();
  if (!rt || !ScreenMode()) return false;
  out = LocalToScreen() * rt->worldToLocal();
  return true;
}

bool Canvas::ProjectionOfRoot(const RectTransform*& root, const Camera*& camera) const {
  root = rootCanvas()->rectTransform();
  // CameraSpace leaves the camera null as well, so callers take the matrix path for both screen
  // modes.
  camera = ScreenMode() ? nullptr : eventCamera();
  return root && (camera || ScreenMode());
}

bool Canvas::WorldToScreenPoint(const Vec3& world, Vec2& screen) const {
  const RectTransform* rt = nullptr;
  const Camera* cam = nullptr;
  if (!ProjectionOfRoot(rt, cam)) return false;
  if (cam) {
    const Vec3 p = cam->WorldToScreenPoint(world);
    if (p.z <= 0) return false;  // behind the camera
    screen = {p.x, p.y};
    return true;
  }
  Mat4 m;
  // The result needs no check: ProjectionOfRoot has already ruled out both cases in which this
  // fails.
  WorldToScreenMatrix(m);
  const Vec4 p = m * Vec4(world, 1);
  screen = {p.x, p.y};
  return true;
}

bool Canvas::ScreenPointToWorldOnPlane(Vec2 screen, const RectTransform& plane, Vec3& world) const {
  const RectTransform* rt = nullptr;
  const Camera* cam = nullptr;
  if (!ProjectionOfRoot(rt, cam)) return false;
  if (cam) {
    const Ray ray = cam->ScreenPointToRay(Vec3(screen, 0));
    const Vec3 q = plane.position();
    const Vec3 n = plane.TransformDirection(axis::kForward);
    const float denom = glm::dot(ray.direction, n);
    // A ray almost parallel to the plane has no usable meeting point; `world` is left untouched.
    if (std::abs(denom) < 1e-6f) return false;
    const float t = glm::dot(q - ray.origin, n) / denom;
    if (t < 0) return false;
    world = ray.GetPoint(t);
    return true;
  }
  // In the root's local space a screen point is the line (x, y, any z); meet it with the plane.
  const Vec4 o4 = glm::inverse(LocalToScreen()) * Vec4(screen.x, screen.y, 0, 1);
  const Vec3 o(o4.x, o4.y, 0);
  const Mat4 planeToRoot = rt->worldToLocal() * plane.localToWorld();
  const Vec3 q(planeToRoot[3]);
  const Vec3 n = glm::normalize(Vec3(planeToRoot * Vec4(0, 0, 1, 0)));
  if (std::abs(n.z) < 1e-6f) return false;  // the plane is seen edge on
  // The line runs along z, so the usual divisor shrinks to n.z. With o (10, 0, 0), q at the origin
  // and n (0.6, 0, 0.8), t is -6 / 0.8 = -7.5. A negative t is valid here, unlike on the camera's
  // ray.
  const float t = glm::dot(q - o, n) / n.z;
  world = Vec3(rt->localToWorld() * Vec4(o.x, o.y, t, 1));
  return true;
}

void Canvas::Refresh() {
  if (!isRootCanvas()) {
    rootCanvas()->Refresh();
    return;
  }
  RectTransform* rt = rectTransform();
  if (!rt) {
    if (!warnedNoRect_)
      LogLine("Canvas on '", sceneObject().name, "' needs a RectTransform; it lays out nothing");
    warnedNoRect_ = true;
    return;
  }
  SetScaleFactor(scaleFactor_);  // content may have written zero or a negative factor
  if (renderMode != CanvasRenderMode::WorldSpace) {
    const Rect pr = pixelRect();
    if (!(pr.width > 0 && pr.height > 0)) return;  // no screen (minimised): keep the last layout
    if (auto* scaler = sceneObject().GetComponent<CanvasScaler>(); scaler && scaler->enabled())
      SetScaleFactor(scaler->ScaleFactorFor(pr.size()));
    const float s = scaleFactor_;
    const Camera* cam = renderMode == CanvasRenderMode::CameraSpace ? worldCamera.Get() : nullptr;
    if (!cam) {
      if (rt->localScale() != Vec3(s, s, s)) rt->SetLocalScale(Vec3(s, s, s));
      // At factor 2 a 1000 x 800 screen gives 500 x 400 units, which the local scale brings back
      // to full size.
      rt->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, pr.center(), pr.size() / s);
    } else {
      // Stand in front of the camera, one canvas unit covering s pixels at that distance.
      const float unit = s * 2.0f * cam->HalfHeightAt(planeDistance) / pr.height;
      rt->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, rt->anchoredPosition(), pr.size() / s);
      const Transform& ct = cam->transform();
      const Vec3 pos = ct.position() + ct.forward() * planeDistance;
      if (rt->position() != pos || rt->rotation() != ct.rotation())
        rt->SetPositionAndRotation(pos, ct.rotation());
      if (rt->localScale() != Vec3(unit, unit, unit)) rt->SetLocalScale(Vec3(unit, unit, unit));
    }
  }
  rt->LayOutChanged();  // rectangles whose fields were written whole (content, copies)
}

}  // namespace platform
