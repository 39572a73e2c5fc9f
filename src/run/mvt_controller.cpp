/*
 * Runs the racing body's speed boosts, physics modes and run animation. The direction given to
 * InputMove is kept, and each frame the boost is counted down before the inner control runs; the
 * late update then picks the animation from that direction and the boost left. Boosts multiply
 * speedPlayer, and their expiry puts _baseSpeed back. Reset returns the body to its authored
 * physics and also cancels a gravity switch-off that Fly has pending.
 */
#include "run/mvt_controller.h"

#include "platform/anim/animator.h"
#include "platform/content/content_checks.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/fx/particle_system.h"
#include "platform/render/line_renderers.h"
#include "platform/ui/pointer_events.h"
#include "run/joystick.h"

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

void MvtController::CheckContent(platform::ContentChecks& checks) const {
  if (!walkfx) checks.Error("walkfx", "not set: the walk raises no dust");
  if (!sceneObject().GetComponent<platform::Rigidbody>())
    checks.Error("", "a MvtController drives a Rigidbody on its own object, found none");
}

namespace {

// Seconds of game time between a take-off and the switch-off of gravity: the push lifts the
// flyer first, then it holds its height.
constexpr float GRAVITY_OFF_DELAY = 1.5f;

}  // namespace

void MvtController::OnCreate() {
  KVBehaviour::OnCreate();
  _rb = sceneObject().GetComponent<platform::Rigidbody>();
  if (platform::Rigidbody* body = _rb.Get())
    _authoredConstraints = body->constraints;
  else
    platform::LogLine("[MvtController] ", sceneObject().name,
                      ": no Rigidbody on the object: nothing to drive");
  // Read before any boost can multiply speedPlayer, since this is the speed an ended boost returns
  // to.
  _baseSpeed = speedPlayer;
}

void MvtController::OnStart() {
  Reset();
  if (GameFlow* g = GameFlow::Registered())
    g->onStateChanged().Subscribe(*this, [this](States s) { Game_onStateChanged(s); });
  else
    platform::LogLine("[MvtController] ", sceneObject().name,
                      ": no game registered: the joystick is never released");
}

void MvtController::OnUpdate() {
  // Goes first so that in the frame a boost ends the speed is already back to its base when the
  // inner control runs.
  CalculateNApplyBoost();
  InnerMvtControl();
}

void MvtController::OnLateUpdate() {
  platform::Animator* a = animator.Get();
  if (!a) return;
  const GameFlow* g = GameFlow::Registered();
  const bool playing = g && g->state() == States::Playing;
  if (playing && _movementInputDirection != platform::Vec3(0, 0, 0)) {
    // The fast run lasts exactly as long as the boost.
    const bool boosted = _boostDuration > 0;
    a->SetBool("RunFast", boosted);
    // During a boost Moving is left as it was, so a run that begins boosted sets RunFast alone.
    if (!boosted) a->SetBool("Moving", true);
    PlayWalkFx(true);
  } else {
    PlayWalkFx(false);
    a->SetBool("Moving", false);
    a->SetBool("RunFast", false);
  }
}

void MvtController::Reset() {
  // Marks delayed callbacks from before this reset as out of date; Fly compares the number.
  ++_resets;
  if (platform::Rigidbody* body = _rb.Get()) {
    body->isKinematic = false;
    body->useGravity = true;
    body->constraints = _authoredConstraints;
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
  }
  _boostDuration = 0;
  _position = {0, 0};
}

void MvtController::Fly() {
  FlyJump();
  // `flight` holds the reset count at take-off. If it was 3 and a Reset within the 1.5 seconds
  // made it 4, the callback gives up and the gravity that Reset turned on stays on.
  InvokeCallback(GRAVITY_OFF_DELAY, [this, flight = _resets] {
    if (flight != _resets) return;
    if (platform::Rigidbody* body = _rb.Get()) body->useGravity = false;
  });
  SetRbFlyMode();
}

void MvtController::FlyJump() {
  if (platform::Rigidbody* body = _rb.Get())
    body->AddForce(platform::Vec3(0, 1, 0) * switchJumpForce * planeJumpMultiplier, switchForceMode);
}

void MvtController::SetRbFlyMode() {
  // Assigned, not combined: a position axis frozen in content is free from here until Reset.
  if (platform::Rigidbody* body = _rb.Get())
    body->constraints = platform::RigidbodyConstraints::FreezeRotation;
}

void MvtController::SetRbWalkMode() {
  if (platform::Rigidbody* body = _rb.Get())
    body->constraints = platform::RigidbodyConstraints::FreezeRotation;
}

void MvtController::SetRbSwimMode() {}

// Forces no longer move a kinematic body; Reset makes it dynamic again.
void MvtController::SetRbKinimatic() {
  if (platform::Rigidbody* body = _rb.Get()) body->isKinematic = true;
}

// Hoops add up: a second one taken during the first's boost applies the factor twice and extends
// the time left by HOOP_BOOST_TIME.
void MvtController::BoostSpeed() {
  _boostDuration += HOOP_BOOST_TIME;
  speedPlayer *= HOOP_BOOST_FACTOR;
}

void MvtController::BoostSpeed(float multiplier, float duration) {
  // Replaces the time left, where the hoop version adds to it; the speed still multiplies on top
  // of a running boost.
  _boostDuration = duration;
  speedPlayer *= multiplier;
}

void MvtController::CalculateNApplyBoost() {
  if (!(_boostDuration > 0)) return;
  _boostDuration -= platform::Time::deltaTime();
  // Assigning the base, not dividing by a factor, ends all stacked boosts together whatever their
  // multipliers were. With no boost running, speedPlayer is left alone.
  if (_boostDuration <= 0) speedPlayer = _baseSpeed;
}

// Reaches speedPlayer only when a boost next runs out.
void MvtController::RecalculateBaseSpeed(float speed) {
  _baseSpeed = speed;
}

// The direction holds until the next call, so a caller must send zero to end the run animation.
void MvtController::InputMove(platform::Vec3 movementInput) {
  _movementInputDirection = movementInput;
}

void MvtController::SetAnimatorSpeed(float speed) {
  if (platform::Animator* a = animator.Get()) a->speed = speed;
}

void MvtController::PlayWalkFx(bool fxState) {
  platform::ParticleSystem* fx = walkfx.Get();
  if (!fx) return;
  // OnLateUpdate calls this every frame; testing isPlaying limits Play, Stop and their log lines
  // to real changes.
  if (fxState && !fx->isPlaying()) {
    platform::DevLogLine("Playing walk fx ");
    fx->Play();
  } else if (!fxState && fx->isPlaying()) {
    platform::DevLogLine("Stop walk fx");
    fx->Stop();
  }
}

void MvtController::Game_onStateChanged(States state) {
  if (state == States::Playing) return;
  GameFlow* g = GameFlow::Registered();
  // Without this, a finger still held when play ends would leave its last input standing.
  if (Joystick* stick = g ? g->RaceJoystick() : nullptr) stick->OnPointerUp(platform::PointerEventData{});
}

platform::Rigidbody* MvtController::rb() const {
  return _rb.Get();
}

}  // namespace game
