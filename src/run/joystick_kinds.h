#pragma once
// The joystick kinds. Which one the scene uses is content.
//  - FixedJoystick: the base behaviour, background where it was authored.
//  - FloatingJoystick: the background is hidden until a finger goes down, then appears under it.
//  - DynamicJoystick: floats like the above and also follows a finger that pulls the handle
//    further than `moveThreshold` (in background radii) from the background's centre.
//  - VariableJoystick: any of the three, switched with SetMode; Fixed puts the background back
//    at the position it had at start.

#include "run/joystick.h"

namespace game {

class FixedJoystick : public Joystick {
 public:
  static constexpr const char* kTypeName = "FixedJoystick";
};

class FloatingJoystick : public Joystick {
 public:
  static constexpr const char* kTypeName = "FloatingJoystick";
  void OnStart() override;
  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnPointerUp(const platform::PointerEventData& e) override;
};

class DynamicJoystick : public Joystick {
 public:
  static constexpr const char* kTypeName = "DynamicJoystick";
  float moveThreshold = 1;

  void Reflect(platform::FieldVisitor& v) override;
  float MoveThreshold() const { return moveThreshold; }
  /// Stores the absolute value.
  void SetMoveThreshold(float value);

  void OnStart() override;
  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnPointerUp(const platform::PointerEventData& e) override;
  void HandleInput(float magnitude, platform::Vec2 normalised, platform::Vec2 radius,
                   const platform::Camera* camera) override;
};

class VariableJoystick : public Joystick {
 public:
  static constexpr const char* kTypeName = "VariableJoystick";
  float moveThreshold = 1;
  JoystickType joystickType = JoystickType::Fixed;
  /// The background's anchored position at start, where Fixed puts it.
  platform::Vec2 fixedPosition{0, 0};

  void Reflect(platform::FieldVisitor& v) override;
  float MoveThreshold() const { return moveThreshold; }
  /// Stores the absolute value.
  void SetMoveThreshold(float value);
  void SetMode(JoystickType type);

  void OnStart() override;
  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnPointerUp(const platform::PointerEventData& e) override;
  void HandleInput(float magnitude, platform::Vec2 normalised, platform::Vec2 radius,
                   const platform::Camera* camera) override;
};

}  // namespace game
