// The movement controller's drive: the walking direction from the joystick, and one physics step
// of walking or flying.
#include "run/mvt_controller.h"

namespace game {

// SKELETON: bodies to be written.
void MvtController::OnFixedUpdate() {}
platform::Vec3 MvtController::GetDirection() const {
  return {0, 0, 0};
}
void MvtController::InnerMvtControl() {}
void MvtController::WalkController() {}
void MvtController::FlyController() {}
void MvtController::MovePosition(platform::Vec3) {}
void MvtController::SteerRotation(platform::Vec3) {}
void MvtController::UpdateInput(float, float) {}

}  // namespace game
