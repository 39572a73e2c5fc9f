#pragma once
// Camera: the eye the scene is drawn from. Projection (perspective or orthographic), clip planes,
// how the frame is cleared, and the conversions between world, viewport and screen.
//
// Spaces:
//  - camera space: left-handed like the world, +X right, +Y up, +Z forward (the camera's
//    transform.forward()); the view matrix ignores the transform's scale;
//  - clip space as produced by projectionMatrix(): x and y in [-w, w], depth z in [-w, w] with
//    the near plane at -w and the far plane at +w, w equal to the camera-space depth for a
//    perspective camera (1 for an orthographic one); this is what OpenGL expects;
//  - viewport: (0, 0) bottom left to (1, 1) top right, z the depth along the camera's forward axis
//    in world units;
//  - screen: pixels of the host's screen size (Input::screenSize()), origin bottom left, z as for
//    the viewport.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

/// How a camera fills the frame before drawing (the content writes the number or the name).
enum class CameraClearFlags : std::int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

template <>
struct EnumNames<CameraClearFlags> {
  static constexpr EnumEntry entries[] = {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}};
};

class Camera : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";

  bool orthographic = false;
  /// Vertical field of view of the perspective projection, degrees.
  float fieldOfView = 60.0f;
  /// Half the height of the orthographic view volume, world units.
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
  /// Cameras draw in increasing depth; the highest one draws last (on top).
  float depth = -1.0f;
  /// Bit i set: objects on layer i are drawn.
  std::int32_t cullingMask = -1;

  /// Whether objects on `layer` are drawn: its bit of cullingMask.
  bool DrawsLayer(int layer) const { return (static_cast<std::uint32_t>(cullingMask) >> layer) & 1u; }

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The first active camera tagged "MainCamera", else the first active camera (in the order
  /// they were enabled), else nullptr.
  static Camera* main();
  /// Every active and enabled camera, in the order they were enabled.
  static std::vector<Camera*> allCameras();

  /// Screen size in pixels (the host's), never below 1 x 1.
  Vec2 pixelSize() const;
  float aspect() const { return pixelSize().x / pixelSize().y; }

  /// World to camera space (inverse of the camera's position and rotation).
  Mat4 worldToCameraMatrix() const;
  /// Camera space to clip space for the current screen aspect.
  Mat4 projectionMatrix() const { return ProjectionMatrix(aspect()); }
  /// Camera space to clip space for a target of the given width / height.
  Mat4 ProjectionMatrix(float aspectRatio) const;
  /// Half the height of the view volume's cross-section at camera-space depth `depth`.
  float HalfHeightAt(float depth) const;

  /// Screen pixels to a world ray from the near plane, through that pixel.
  Ray ScreenPointToRay(const Vec3& screenPoint) const;
  Ray ViewportPointToRay(const Vec3& viewportPoint) const;
  /// World point to screen pixels; z is its depth in front of the camera in world units
  /// (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;
  Vec3 WorldToViewportPoint(const Vec3& worldPoint) const;
  /// Screen pixels plus a depth (z, world units in front of the camera) to a world point.
  Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewportPoint) const;
  Vec3 ScreenToViewportPoint(const Vec3& screenPoint) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewportPoint) const;
};

}  // namespace platform
