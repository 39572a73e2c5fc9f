/*
 * Turns pointer events into a bounded steering vector and moves the stick's images to match. A
 * press is handled as a first drag; each drag measures the finger's offset from the background's
 * centre in radii, drops an unused axis, lets the virtual HandleInput bound the result and then
 * places the handle. Snapping happens only when Horizontal or Vertical is read, so `input` itself
 * stays analogue. The floating and dynamic kinds wrap these same steps: they place and show the
 * background before the base handles a press, and hide it on release.
 */
#include "run/joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/content/content_checks.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "run/joystick_kinds.h"

namespace game {

using platform::Vec2;

namespace {

// Unit vector, or (0, 0) for a vector too short to have a direction.
Vec2 Normalised(Vec2 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec2(0, 0);
}

// Unsigned angle in degrees between two vectors; 0 when either has no length.
float UnsignedAngle(Vec2 a, Vec2 b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0;
  // Rounding can push the quotient just past 1 or -1, where acos returns NaN.
  const float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

}  // namespace

void Joystick::Reflect(platform::FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "handleRange", handleRange);
  Field(v, "deadZone", deadZone);
  Field(v, "axisOptions", axisOptions);
  Field(v, "snapX", snapX);
  Field(v, "snapY", snapY);
  Field(v, "background", background);
  Field(v, "handle", handle);
}

void Joystick::CheckContent(platform::ContentChecks& checks) const {
  if (!background) checks.Error("background", "not set: the joystick takes no input");
  if (!handle) checks.Error("handle", "not set: the joystick takes no input");
}

float Joystick::Horizontal() const {
  return snapX ? SnapFloat(input.x, AxisOptions::Horizontal) : input.x;
}
float Joystick::Vertical() const {
  return snapY ? SnapFloat(input.y, AxisOptions::Vertical) : input.y;
}

void Joystick::SetHandleRange(float value) {
  handleRange = std::abs(value);
}
void Joystick::SetDeadZone(float value) {
  deadZone = std::abs(value);
}

bool Joystick::Ready() {
  if (background && handle) return true;
  if (!_warnedUnset)
    platform::LogLine("Joystick on '", sceneObject().name,
                      "': background and handle must both be set; it takes no input");
  // OnDrag asks on every event, so this flag keeps a badly set up stick from filling the log.
  _warnedUnset = true;
  return false;
}

void Joystick::OnStart() {
  // Content can hold negative values; sending the fields through their own setters makes them
  // non-negative before the first drag.
  SetHandleRange(handleRange);
  SetDeadZone(deadZone);
  baseRect = platform::RectTransform::Of(&transform());
  canvas = sceneObject().GetComponentInParent<platform::Canvas>();
  if (!canvas) platform::Log::Line("The Joystick is not placed inside a canvas");
  if (!Ready()) return;
  const Vec2 centre{0.5f, 0.5f};
  // OnDrag takes the background's position as its centre, which holds only with a centred pivot.
  // The handle is anchored to the centre too, so its anchored position (0, 0) is the rest
  // position.
  background->SetPivot(centre);
  handle->SetLayout(centre, centre, centre, {0, 0}, handle->sizeDelta());
}

void Joystick::OnPointerDown(const platform::PointerEventData& e) {
  // Set before OnDrag, which subtracts it: a new press then reports a delta of (0, 0), not the
  // jump from where the last touch ended.
  oldPos = e.position;
  OnDrag(e);
}

void Joystick::OnDrag(const platform::PointerEventData& e) {
  if (!Ready()) return;
  platform::Canvas* c = canvas.Get();
  cam = nullptr;
  if (c && c->renderMode == platform::CanvasRenderMode::CameraSpace) cam = c->worldCamera;

  // The background's centre on screen. Through the canvas, which for a camera-space canvas is
  // the same as through its camera; without a canvas the world position is taken as pixels.
  const platform::Vec3 world = background->position();
  Vec2 position{world.x, world.y};
  if (c) c->WorldToScreenPoint(world, position);

  // `radius` is in canvas units, for the handle; `scaled` is the same length in screen pixels, for
  // the finger. A background 200 wide at scale factor 2 has radius 100 and scaled 200, so a finger
  // 100 pixels right of centre gives x = 0.5 and, at handleRange 1, moves the handle 50 units.
  const Vec2 radius = background->sizeDelta() / 2.0f;
  const Vec2 scaled = radius * (c ? c->scaleFactor() : 1.0f);
  const Vec2 offset = e.position - position;
  // A background of no size gives no input along that axis instead of an infinite one.
  input = {scaled.x != 0 ? offset.x / scaled.x : 0, scaled.y != 0 ? offset.y / scaled.y : 0};
  // The unused axis must go before the magnitude is taken. On a Horizontal stick a finger at (0.3,
  // 2) then steers by 0.3; bounded first, the large y would shrink x to about 0.15.
  FormatInput();
  HandleInput(glm::length(input), Normalised(input), radius, cam.Get());
  handle->SetAnchoredPosition(input * radius * handleRange);

  // Taken from raw positions, so dead zone, axis choice and bounding do not affect it.
  delta = e.position - oldPos;
  oldPos = e.position;
}

void Joystick::FormatInput() {
  if (axisOptions == AxisOptions::Horizontal)
    input = {input.x, 0};
  else if (axisOptions == AxisOptions::Vertical)
    input = {0, input.y};
}

void Joystick::HandleInput(float magnitude, Vec2 normalised, Vec2 /*radius*/,
                           const platform::Camera* /*camera*/) {
  // The rest is not rescaled: with a dead zone of 0.2 the input steps from 0 to just above 0.2.
  // Beyond the circle only the direction is kept, so (3, 4) becomes (0.6, 0.8).
  if (magnitude > deadZone) {
    if (magnitude > 1) input = normalised;
  } else {
    input = {0, 0};
  }
}

float Joystick::SnapFloat(float value, AxisOptions snapAxis) const {
  // A resting axis must stay 0; the sign below would make it -1.
  if (value == 0) return value;
  const float sign = value > 0 ? 1.0f : -1.0f;
  if (axisOptions == AxisOptions::Both) {
    // Measured from straight up, 0 to 180 degrees, the same for left and right. An axis snaps to 0
    // within 22.5 degrees of the other axis, which leaves eight directions: (0.5, 0.5) at 45
    // degrees reads (1, 1), while (0.2, 0.9) at about 12.5 degrees reads (0, 1).
    const float angle = UnsignedAngle(input, {0, 1});
    if (snapAxis == AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : sign;
    if (snapAxis == AxisOptions::Vertical) return (angle > 67.5f && angle < 112.5f) ? 0.0f : sign;
    return value;
  }
  return sign;
}

// Reads nothing from the event, and tests the handle itself instead of calling Ready, so input and
// delta are cleared even on an incomplete stick.
void Joystick::OnPointerUp(const platform::PointerEventData&) {
  input = {0, 0};
  if (handle) handle->SetAnchoredPosition({0, 0});
  delta = {0, 0};
}

Vec2 Joystick::ScreenPointToAnchoredPosition(Vec2 screenPosition) const {
  const platform::RectTransform* area = baseRect.Get();
  Vec2 local;
  if (!area || !background || !area->ScreenPointToLocalPoint(screenPosition, local)) return {0, 0};
  const Vec2 size = area->rect().size();
  // `local` counts from the area's pivot; adding pivot * size counts it from the area's minimum
  // corner, and subtracting the anchor's share counts it from the background's anchor. In a 400 x
  // 300 area with a centred pivot and the anchor at (0, 0), local (-50, 20) gives (150, 170).
  return local - background->anchorMax() * size + area->pivot() * size;
}

// ---- the kinds --------------------------------------------------------------------------------

namespace {

void Show(const platform::Ref<platform::RectTransform>& rect, bool shown) {
  if (rect) rect->sceneObject().SetActive(shown);
}

// The floating kinds: the background appears under the finger that went down.
void ShowUnder(const Joystick& stick, Vec2 screenPosition) {
  if (stick.background)
    stick.background->SetAnchoredPosition(stick.ScreenPointToAnchoredPosition(screenPosition));
  Show(stick.background, true);
}

// The dynamic kinds: a handle pulled past `threshold` drags the background after it.
void Follow(const platform::Ref<platform::RectTransform>& background, float threshold, float magnitude,
            Vec2 normalised, Vec2 radius) {
  // Moves by the overshoot alone: at threshold 1 and radius 100, a finger 1.5 radii out pulls the
  // background 50 units and ends up 1 radius from its centre.
  if (magnitude > threshold && background)
    background->SetAnchoredPosition(background->anchoredPosition() +
                                    normalised * (magnitude - threshold) * radius);
}

}  // namespace

void FloatingJoystick::OnStart() {
  Joystick::OnStart();
  Show(background, false);
}

void FloatingJoystick::OnPointerDown(const platform::PointerEventData& e) {
  // Must come before the base call, which measures the finger from the background's place;
  // otherwise the first input would be the distance to where the stick last stood.
  ShowUnder(*this, e.position);
  Joystick::OnPointerDown(e);
}

void FloatingJoystick::OnPointerUp(const platform::PointerEventData& e) {
  Show(background, false);
  Joystick::OnPointerUp(e);
}

void DynamicJoystick::Reflect(platform::FieldVisitor& v) {
  Joystick::Reflect(v);
  Field(v, "moveThreshold", moveThreshold);
}

void DynamicJoystick::SetMoveThreshold(float value) {
  moveThreshold = std::abs(value);
}

void DynamicJoystick::OnStart() {
  SetMoveThreshold(moveThreshold);
  Joystick::OnStart();
  Show(background, false);
}

void DynamicJoystick::OnPointerDown(const platform::PointerEventData& e) {
  ShowUnder(*this, e.position);
  Joystick::OnPointerDown(e);
}

void DynamicJoystick::OnPointerUp(const platform::PointerEventData& e) {
  Show(background, false);
  Joystick::OnPointerUp(e);
}

void DynamicJoystick::HandleInput(float magnitude, Vec2 normalised, Vec2 radius,
                                  const platform::Camera* camera) {
  // `magnitude` is the length before bounding, so it can exceed the threshold. This drag's input
  // is not measured again after the move; the next drag uses the new centre.
  Follow(background, moveThreshold, magnitude, normalised, radius);
  Joystick::HandleInput(magnitude, normalised, radius, camera);
}

void VariableJoystick::Reflect(platform::FieldVisitor& v) {
  Joystick::Reflect(v);
  Field(v, "moveThreshold", moveThreshold);
  Field(v, "joystickType", joystickType);
}

void VariableJoystick::SetMoveThreshold(float value) {
  moveThreshold = std::abs(value);
}

void VariableJoystick::OnStart() {
  Joystick::OnStart();
  // Must be stored before SetMode, which in Fixed mode writes it back; the other way round the
  // background would jump to (0, 0).
  if (background) fixedPosition = background->anchoredPosition();
  SetMode(joystickType);
}

// Call it after OnStart: before that, fixedPosition is still (0, 0), and choosing Fixed would move
// the background there. A held input is not cleared by the switch.
void VariableJoystick::SetMode(JoystickType type) {
  joystickType = type;
  if (type == JoystickType::Fixed) {
    if (background) background->SetAnchoredPosition(fixedPosition);
    Show(background, true);
  } else {
    Show(background, false);
  }
}

void VariableJoystick::OnPointerDown(const platform::PointerEventData& e) {
  if (joystickType != JoystickType::Fixed) {
    ShowUnder(*this, e.position);
  }
  Joystick::OnPointerDown(e);
}

void VariableJoystick::OnPointerUp(const platform::PointerEventData& e) {
  if (joystickType != JoystickType::Fixed) Show(background, false);
  Joystick::OnPointerUp(e);
}

void VariableJoystick::HandleInput(float magnitude, Vec2 normalised, Vec2 radius,
                                   const platform::Camera* camera) {
  if (joystickType == JoystickType::Dynamic) Follow(background, moveThreshold, magnitude, normalised, radius);
  Joystick::HandleInput(magnitude, normalised, radius, camera);
}

}  // namespace game
