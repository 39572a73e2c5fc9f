#pragma once
// Button: calls onClick when a press that went down on it comes up over it again (see
// pointer_events.h). While pressed its target graphic is tinted by `pressedColor`; while not
// interactable by `disabledColor`, and it takes no clicks (it still stops the pointer).

#include "platform/core/component.h"
#include "platform/core/scene_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Button;
class RectTransform;

/// Every button's click in one place (the scene's `scene().System<ButtonClicks>()`), heard before
/// the button's own onClick: the interface sound, for one.
class ButtonClicks : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  UiEvent<Button&> onClick;
};

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
 public:
  static constexpr const char* kTypeName = "Button";

  /// The graphic tinted by the press; the Graphic on the button's own object when empty.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  UiEvent<> onClick;

  void Reflect(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool pressed() const { return pressed_; }
  /// The graphic the tint goes to (targetGraphic, else the object's own), or nullptr.
  Graphic* image() const;
  RectTransform* rectTransform() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  /// Clicks as a completed press would (scripts, tests, keyboard shortcuts); nothing when not
  /// interactable.
  void Press();

 private:
  void ApplyTint();

  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace platform
