#pragma once
// Joystick: the on-screen stick the player steers with during the race. A finger held on the
// widget's rectangle turns into `input` inside the unit circle (read as Horizontal and Vertical
// by walkers and swimmers), moves the handle with the finger, and reports the finger's raw
// movement between its two latest pointer events in `delta` (read by flyers). The base class
// behaves as a fixed stick; the kinds in joystick_kinds.h move or hide the background.
//
// Pointer events arrive from the interface event system in the input phase, before every
// OnUpdate. The widget needs a raycast target on its own rectangle (the touch area) and sits in
// a canvas; outside one it logs "The Joystick is not placed inside a canvas" at start, keeps
// running, and converts positions as if the screen were its canvas (scale factor 1).

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"

namespace game {

enum class AxisOptions : std::int32_t { Both = 0, Horizontal = 1, Vertical = 2 };
enum class JoystickType : std::int32_t { Fixed = 0, Floating = 1, Dynamic = 2 };

}  // namespace game

template <>
struct platform::EnumNames<game::AxisOptions> {
  static constexpr EnumEntry entries[] = {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}};
};
template <>
struct platform::EnumNames<game::JoystickType> {
  static constexpr EnumEntry entries[] = {{"Fixed", 0}, {"Floating", 1}, {"Dynamic", 2}};
};

namespace game {

class Joystick : public platform::Component,
                 public platform::PointerDownHandler,
                 public platform::PointerDragHandler,
                 public platform::PointerUpHandler {
 public:
  static constexpr const char* kTypeName = "Joystick";

  /// Screen pixels the pointer moved between its two latest events; (0, 0) after release.
  platform::Vec2 delta{0, 0};
  /// Screen position of the latest pointer event.
  platform::Vec2 oldPos{0, 0};
  /// How far the handle travels, as a fraction of the background's radius.
  float handleRange = 1;
  /// Input magnitude at or below which the input is zero.
  float deadZone = 0;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  platform::Ref<platform::RectTransform> background;
  /// The handle image, a child of the background.
  platform::Ref<platform::RectTransform> handle;
  /// Fetched at start: the widget's own rectangle (the touch area) and its canvas.
  platform::Ref<platform::RectTransform> baseRect;
  platform::Ref<platform::Canvas> canvas;
  /// The camera of a camera-space canvas during a drag; none otherwise.
  platform::Ref<platform::Camera> cam;
  /// The current input, inside the unit circle.
  platform::Vec2 input{0, 0};

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;

  float Horizontal() const;
  float Vertical() const;
  platform::Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  float HandleRange() const { return handleRange; }
  /// Stores the absolute value.
  void SetHandleRange(float value);
  float DeadZone() const { return deadZone; }
  /// Stores the absolute value.
  void SetDeadZone(float value);

  // ---- virtual slots: drag handling, start step, pointer down, HandleInput, pointer up ----
  void OnDrag(const platform::PointerEventData& e) override;
  void OnStart() override;
  void OnPointerDown(const platform::PointerEventData& e) override;
  /// Bounds `input`: zero at or inside the dead zone, normalised beyond the unit circle.
  /// `radius` is half the background's size (canvas units), `camera` the drag's camera.
  virtual void HandleInput(float magnitude, platform::Vec2 normalised, platform::Vec2 radius,
                           const platform::Camera* camera);
  /// Back to rest: input and delta (0, 0), handle centred. Also called by the movement
  /// controller, with an empty event, when the game leaves play.
  void OnPointerUp(const platform::PointerEventData& e) override;

  /// A screen position as an anchored position for the background inside the touch area;
  /// (0, 0) when it cannot be converted (no canvas).
  platform::Vec2 ScreenPointToAnchoredPosition(platform::Vec2 screenPosition) const;

 protected:
  /// Whether background and handle are set; logs once when not.
  bool Ready();

 private:
  void FormatInput();
  float SnapFloat(float value, AxisOptions snapAxis) const;

  bool _warnedUnset = false;
};

}  // namespace game
