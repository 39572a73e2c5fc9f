#pragma once
// MvtController: moves the player's dinosaur through the race. It sits on the object that carries
// the player's rigid body, with the summoned body as a child. Walkers and swimmers are steered
// over the ground by the joystick, relative to the camera; flyers glide along +Z and are steered
// by finger drags. It also applies boosts, drives the animator and the dust, and freezes the body
// when the run ends.

#include <vector>

#include "base/game_flow.h"
#include "base/kv_behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigidbody.h"

namespace platform {
class Animator;
class ParticleSystem;
class TrailRenderer;
}  // namespace platform

namespace game {

class MvtController : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "MvtController";
  /// What one hoop gives: seconds of boost and the speed factor.
  static constexpr float HOOP_BOOST_TIME = 2;
  static constexpr float HOOP_BOOST_FACTOR = 2;

  /// Degrees a walker may turn in one physics step.
  float SPEED_ROTATION = 25;
  /// World units per second; boosts multiply it.
  float speedPlayer = 10;
  platform::Ref<platform::ParticleSystem> walkfx;
  bool canMove = false;
  bool autoForward = false;
  bool useInnerControl = false;
  std::vector<platform::Ref<platform::TrailRenderer>> trails;
  float sensibilityX = 1;
  float sensibilityY = 1;
  float clampMultiplier = 1;
  float planeJumpMultiplier = 1;
  float switchJumpForce = 0;
  platform::ForceMode switchForceMode = platform::ForceMode::Force;
  platform::Ref<platform::Animator> animator;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnLateUpdate() override;

  /// Back to rest: not kinematic, gravity on, still, constraints as authored, no boost, no
  /// steering offsets, and a take-off's pending gravity switch-off dropped.
  void Reset();
  /// Take-off: the push, gravity off 1.5 s of game time later, every rotation frozen.
  void Fly();
  void FlyJump();
  void SetRbFlyMode();
  void SetRbWalkMode();
  void SetRbSwimMode();
  void SetRbKinimatic();
  void BoostSpeed();
  void BoostSpeed(float multiplier, float duration);
  void CalculateNApplyBoost();
  void RecalculateBaseSpeed(float speed);
  void InputMove(platform::Vec3 movementInput);
  void SetAnimatorSpeed(float speed);
  platform::Vec3 GetDirection() const;
  void InnerMvtControl();
  void WalkController();
  void FlyController();
  void MovePosition(platform::Vec3 direction);
  void SteerRotation(platform::Vec3 panDirection);
  void UpdateInput(float x, float y);
  void PlayWalkFx(bool fxState);

  platform::Rigidbody* rb() const;
  float baseSpeed() const { return _baseSpeed; }
  void SetBaseSpeed(float s) { _baseSpeed = s; }
  float boostDuration() const { return _boostDuration; }
  platform::Vec2 position() const { return _position; }
  platform::Vec3 movementInputDirection() const { return _movementInputDirection; }

 private:
  /// Outside Playing a finger held on the stick leaves no input behind.
  void Game_onStateChanged(States state);

  platform::Vec2 _position{0, 0};
  platform::Ref<platform::Rigidbody> _rb;
  float _baseSpeed = 0;
  float _boostDuration = 0;
  platform::Vec3 _movementInputDirection{0, 0, 0};
  /// The body's constraints as the content authored them, restored by every reset.
  platform::RigidbodyConstraints _authoredConstraints = platform::RigidbodyConstraints::None;
  /// Counts resets: a take-off's delayed gravity switch-off applies to its own flight only.
  unsigned _resets = 0;
  // The drive's own helpers (mvt_drive.cpp).
  platform::Rigidbody* DriveBody();
  class Joystick* DriveJoystick() const;
  /// The dinosaur whose unknown dinoType was last reported; compared, never read.
  const void* _badTypeReported = nullptr;
};

}  // namespace game
