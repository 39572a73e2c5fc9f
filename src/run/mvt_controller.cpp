#include "run/mvt_controller.h"

#include "platform/anim/animator.h"
#include "platform/fx/particle_system.h"
#include "platform/render/line_renderers.h"

namespace game {

void MvtController::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "SPEED_ROTATION", SPEED_ROTATION);
  Field(v, "speedPlayer", speedPlayer);
  Field(v, "walkfx", walkfx);
  Field(v, "canMove", canMove);
  Field(v, "autoForward", autoForward);
  Field(v, "useInnerControl", useInnerControl);
  Field(v, "trails", trails);
  Field(v, "sensibilityX", sensibilityX);
  Field(v, "sensibilityY", sensibilityY);
  Field(v, "clampMultiplier", clampMultiplier);
  Field(v, "planeJumpMultiplier", planeJumpMultiplier);
  Field(v, "switchJumpForce", switchJumpForce);
  Field(v, "switchForceMode", switchForceMode);
  Field(v, "animator", animator);
}

// SKELETON: bodies to be written.
void MvtController::OnCreate() {
  KVBehaviour::OnCreate();
}
void MvtController::OnStart() {}
void MvtController::OnUpdate() {}
void MvtController::OnLateUpdate() {}
void MvtController::Reset() {}
void MvtController::Fly() {}
void MvtController::FlyJump() {}
void MvtController::SetRbFlyMode() {}
void MvtController::SetRbWalkMode() {}
void MvtController::SetRbSwimMode() {}
void MvtController::SetRbKinimatic() {}
void MvtController::BoostSpeed() {}
void MvtController::BoostSpeed(float, float) {}
void MvtController::CalculateNApplyBoost() {}
void MvtController::RecalculateBaseSpeed(float speed) {
  _baseSpeed = speed;
}
void MvtController::InputMove(platform::Vec3 movementInput) {
  _movementInputDirection = movementInput;
}
void MvtController::SetAnimatorSpeed(float) {}
void MvtController::PlayWalkFx(bool) {}
platform::Rigidbody* MvtController::rb() const {
  return _rb.Get();
}

}  // namespace game
