// The movement controller's drive: the walking direction from the joystick, and one physics step
// of walking or flying.
#include <algorithm>
#include <cmath>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/view/camera.h"
#include "run/cam.h"
#include "run/joystick.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {

namespace {

// Below this length a direction or a velocity has no heading.
constexpr float NO_LENGTH = 0.00001f;

/// `from` turned towards `to` by at most `maxDegrees`, along the shorter way.
platform::Quat RotateTowards(const platform::Quat& from, const platform::Quat& to, float maxDegrees) {
  const float dot = std::min(1.0f, std::abs(glm::dot(from, to)));
  const float angle = glm::degrees(2.0f * std::acos(dot));
  if (angle <= maxDegrees || angle <= 0.0f) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

/// Interpolates direction by angle and length linearly; `t` is clamped to [0, 1]. With a zero
/// end the direction is the other end's, so only the length changes.
platform::Vec3 SlerpVector(const platform::Vec3& a, const platform::Vec3& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = glm::length(a);
  const float lb = glm::length(b);
  if (la <= NO_LENGTH || lb <= NO_LENGTH) return a + (b - a) * t;
  const platform::Vec3 na = a / la;
  const platform::Vec3 nb = b / lb;
  const float length = la + (lb - la) * t;
  const float cosAngle = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  if (angle <= 1e-6f) return nb * length;
  platform::Vec3 axisOf = glm::cross(na, nb);
  if (glm::length(axisOf) <= 1e-6f) {
    // Opposite directions: any axis across `na` serves.
    axisOf = glm::cross(na, std::abs(na.x) < 0.9f ? platform::axis::kRight : platform::axis::kUp);
  }
  const platform::Quat turn = glm::angleAxis(angle * t, glm::normalize(axisOf));
  return (turn * na) * length;
}

// A gamepad stick inside this radius is at rest: worn sticks do not sit exactly at the centre.
constexpr float PAD_DEAD_ZONE = 0.15f;
// A held key (or a full stick) steers a flyer as a finger moving this many pixels per physics
// step would: a steady drag, slow enough to aim, fast enough to reach the bound in half a second.
constexpr float KEY_DRAG_PER_STEP = 2.0f;

bool Held(platform::Key a, platform::Key b) {
  return platform::Input::GetKey(a) || platform::Input::GetKey(b);
}

/// Arrow keys and WASD as a stick: a held key is full deflection, diagonals of unit length.
platform::Vec2 KeyStick() {
  using platform::Key;
  platform::Vec2 s{0, 0};
  if (Held(Key::Right, Key::D)) s.x += 1;
  if (Held(Key::Left, Key::A)) s.x -= 1;
  if (Held(Key::Up, Key::W)) s.y += 1;
  if (Held(Key::Down, Key::S)) s.y -= 1;
  const float length = glm::length(s);
  return length > 0 ? s / length : s;
}

/// The gamepad's left stick with its dead zone taken out: 0 inside it, rising to 1 at the rim.
platform::Vec2 PadStick() {
  const platform::Vec2 raw = platform::Input::gamepadStick();
  const float length = glm::length(raw);
  if (length <= PAD_DEAD_ZONE) return {0, 0};
  const float scaled = std::min(1.0f, (length - PAD_DEAD_ZONE) / (1.0f - PAD_DEAD_ZONE));
  return raw / length * scaled;
}

/// What keys and gamepad add to the on-screen stick, of length at most 1.
platform::Vec2 DeskStick() {
  platform::Vec2 s = KeyStick() + PadStick();
  const float length = glm::length(s);
  return length > 1 ? s / length : s;
}

}  // namespace

platform::Rigidbody* MvtController::DriveBody() {
  // The creation hook fetches the body; a controller driven before it (or without it) uses the
  // body on its own object all the same.
  if (platform::Rigidbody* body = _rb.Get()) return body;
  return sceneObject().GetComponent<platform::Rigidbody>();
}

Joystick* MvtController::DriveJoystick() const {
  GameFlow* g = GameFlow::Registered();
  return g ? g->RaceJoystick() : nullptr;
}

void MvtController::OnFixedUpdate() {
  GameFlow* g = GameFlow::Registered();
  if (!g || g->state() != States::Playing || !canMove) return;
  SummonManager* summon = g->Summons();
  Dino* dino = summon ? summon->currentDino.Get() : nullptr;
  if (!dino) return;
  switch (dino->dinoType) {
    case DinoType::Walk:
    case DinoType::Swim:
      WalkController();
      break;
    case DinoType::Fly:
      FlyController();
      break;
    default:
      // Authored content out of range: the run goes on with the most forgiving mode.
      if (_badTypeReported != dino) {
        _badTypeReported = dino;
        platform::LogLine("MvtController: dinosaur \"", dino->sceneObject().name, "\" has dinoType ",
                          static_cast<int>(dino->dinoType), ", not Walk, Fly or Swim: driven as a walker");
      }
      WalkController();
      break;
  }
}

platform::Vec3 MvtController::GetDirection() const {
  platform::Vec3 camForward = platform::axis::kForward;
  platform::Vec3 camRight = platform::axis::kRight;
  if (Cam* rig = cam().Get()) {
    if (platform::Camera* camera = rig->kvCamera.Get()) {
      camForward = camera->transform().forward();
      camRight = camera->transform().right();
    }
  }
  // The on-screen stick, with the keys and the gamepad as further hands on it.
  platform::Vec2 input = DeskStick();
  if (const Joystick* stick = DriveJoystick())
    input += platform::Vec2(stick->Horizontal(), stick->Vertical());
  if (glm::length(input) > 1) input = glm::normalize(input);
  const float horizontal = input.x;
  const float vertical = input.y;
  platform::Vec3 d = camForward * vertical + camRight * horizontal;
  d.y = 0;
  if (autoForward) d += transform().forward();
  return d;
}

void MvtController::InnerMvtControl() {
  if (!useInnerControl) return;
  GameFlow* g = GameFlow::Registered();
  SummonManager* summon = g ? g->Summons() : nullptr;
  Dino* dino = summon ? summon->currentDino.Get() : nullptr;
  if (!dino || dino->dinoType == DinoType::Fly) return;
  const platform::Vec3 d = GetDirection();
  const float length = glm::length(d);
  _movementInputDirection = length <= NO_LENGTH ? platform::Vec3{0, 0, 0} : d / length;
}

void MvtController::WalkController() {
  platform::Rigidbody* body = DriveBody();
  if (!body) return;
  MovePosition(_movementInputDirection);
  if (_movementInputDirection != platform::Vec3{0, 0, 0}) SteerRotation(_movementInputDirection);
  body->SetAngularVelocity({0, 0, 0});
}

void MvtController::FlyController() {
  Player* p = player().Get();
  if (!p || !p->isAlive || !canMove) return;
  platform::Rigidbody* body = DriveBody();
  if (!body) return;
  platform::Vec2 delta = DeskStick() * KEY_DRAG_PER_STEP;
  if (const Joystick* stick = DriveJoystick()) delta += stick->delta;
  UpdateInput(delta.x, delta.y);

  const platform::Vec3 heading =
      platform::axis::kForward + platform::axis::kRight * _position.x + platform::axis::kUp * _position.y;
  const platform::Vec3 target = glm::normalize(heading) * speedPlayer;
  const platform::Vec3 v = SlerpVector(body->velocity(), target, platform::Time::fixedDeltaTime() * 3);
  body->SetVelocity(v);

  // A flyer still at rest (the step of its take-off, or no speed) has no heading yet: it keeps
  // the rotation it has rather than facing an undefined direction.
  const float speed = glm::length(v);
  if (speed <= NO_LENGTH) return;
  const platform::Vec3 along = v / speed;
  const platform::Vec3 up = glm::normalize(platform::axis::kUp + platform::axis::kRight * (along.x * 3));
  transform().SetRotation(platform::LookRotation(v, up));
}

void MvtController::MovePosition(platform::Vec3 direction) {
  platform::Rigidbody* body = DriveBody();
  if (!body) return;
  body->MovePosition(body->position() + direction * speedPlayer * platform::Time::fixedDeltaTime());
}

void MvtController::SteerRotation(platform::Vec3 panDirection) {
  platform::Rigidbody* body = DriveBody();
  if (!body || glm::length(panDirection) <= NO_LENGTH) return;
  const platform::Quat target = platform::LookRotation(panDirection, platform::axis::kUp);
  body->MoveRotation(RotateTowards(body->rotation(), target, SPEED_ROTATION));
}

void MvtController::UpdateInput(float x, float y) {
  // A zero sensibility is bad content; that axis is then left where it is rather than blown up.
  if (sensibilityX != 0) _position.x += x / sensibilityX;
  if (sensibilityY != 0) _position.y += y / sensibilityY;
  const float bound = std::abs(clampMultiplier);
  _position.x = std::clamp(_position.x, -bound, bound);
  _position.y = std::clamp(_position.y, -bound, bound);
}

}  // namespace game
