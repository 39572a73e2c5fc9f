#pragma once
// CameraRig: the camera the strand is seen and touched through, without the rig's own type. Cam
// implements it; the strand finds the registered one through Registered().

namespace platform {
class Camera;
}  // namespace platform

namespace game {

class CameraRig {
 public:
  /// The engine camera that renders the game, or nullptr when the rig has none.
  virtual platform::Camera* ViewCamera() const = 0;

  /// The registered rig, or nullptr without a live one.
  static CameraRig* Registered();

 protected:
  CameraRig() = default;
  CameraRig(const CameraRig&) = default;
  CameraRig& operator=(const CameraRig&) = default;
  ~CameraRig() = default;
};

}  // namespace game
