#pragma once
// Canvas: the root of a tree of interface rectangles and the way it reaches the screen.
//
// Render modes: Overlay draws over everything in screen pixels; CameraSpace lays out the same
// way on the screen and is drawn with its camera, standing `planeDistance` in front of it in the
// scene (without a camera it behaves as Overlay); WorldSpace is a rectangle in the scene like
// any object, seen through `worldCamera` for pointer events.
// A root canvas in a screen mode drives its own RectTransform every refresh: its size is the
// pixel area divided by the scale factor, its pivot the centre, its local scale the scale
// factor, and (as a scene root) its position the centre of the pixel area, so that world
// coordinates under an overlay canvas are screen pixels.
// A canvas nested in another only groups: layout, mode and scale come from the root canvas.
// The event system refreshes every root canvas at the start of each frame's input phase; a
// canvas tells it when it is enabled and disabled.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/rect.h"

namespace platform {

class RectTransform;
class CanvasScaler;
class Camera;

enum class CanvasRenderMode : std::int32_t { Overlay = 0, CameraSpace = 1, WorldSpace = 2 };

template <>
struct EnumNames<CanvasRenderMode> {
  static constexpr EnumEntry entries[] = {{"Overlay", 0}, {"CameraSpace", 1}, {"WorldSpace", 2}};
};

class Canvas final : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";

  CanvasRenderMode renderMode = CanvasRenderMode::Overlay;
  /// CameraSpace: the camera that draws it. WorldSpace: the camera pointer events are seen
  /// through (the main camera when empty).
  Ref<Camera> worldCamera;
  /// CameraSpace: distance in world units in front of the camera at which the canvas stands in
  /// the scene (for scene objects placed under it; its screen layout does not depend on it).
  float planeDistance = 100;
  /// Draw order among root canvases of the same mode: higher is drawn later, on top.
  std::int32_t sortingOrder = 0;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Canvas units to screen pixels; set by a CanvasScaler on the same object when there is one.
  /// Always positive.
  float scaleFactor() const { return rootCanvas()->scaleFactor_; }
  void SetScaleFactor(float f);

  bool isRootCanvas() const;
  /// The camera conversions go through: CameraSpace with a camera and WorldSpace (worldCamera,
  /// else the main camera) have one; Overlay has none.
  Camera* eventCamera() const;
  /// The outermost canvas of this one's ancestors (itself when it is a root).
  Canvas* rootCanvas() const;
  RectTransform* rectTransform() const;

  /// The screen area in pixels (origin bottom left) that a screen-mode canvas fills.
  Rect pixelRect() const;

  /// World point to screen pixels through this canvas's root. False for a world-space canvas
  /// that has no camera to project through.
  bool WorldToScreenPoint(const Vec3& world, Vec2& screen) const;
  /// For a screen-mode canvas: the matrix taking world points to screen pixels (x, y) under it.
  /// False for a world-space canvas, which projects through a camera instead.
  bool WorldToScreenMatrix(Mat4& out) const;
  /// The world point under a screen point on the plane of `plane` (z = 0 of its local space).
  bool ScreenPointToWorldOnPlane(Vec2 screen, const RectTransform& plane, Vec3& world) const;

  /// Root canvases: reads the screen size and the scaler, drives the root rectangle and
  /// refreshes the layout below it. Nested canvases forward to their root.
  void Refresh();

 private:
  /// Maps the root rectangle's local space (canvas units) to screen pixels (screen modes).
  Mat4 LocalToScreen() const;
  bool ScreenMode() const;
  /// What a projection through the root needs: its rectangle and, for a world-space root, the
  /// camera (nullptr in the screen modes). False when either is missing.
  bool ProjectionOfRoot(const RectTransform*& root, const Camera*& camera) const;
  void LeaveEventSystem();

  float scaleFactor_ = 1;
  bool warnedNoRect_ = false;
};

}  // namespace platform
