#pragma once
// Two small looks of the interface that take nothing from what the player does:
//  - PressScale, beside a Button: the button sinks to `pressedScale` while a finger holds it and
//    springs back past its size and home when the finger lifts. The lift restores the size before
//    the click is decided (see EventSystem), so a press near the edge keeps its click.
//  - FadeIn, on a screen's root: every graphic under it fades in from transparent over
//    `duration` each time the screen is shown, through Graphic::fadeAlpha, so colours written by
//    others meanwhile stay theirs. When the screen is hidden it leaves an afterimage: a copy of
//    what it showed (pictures and texts only, taking no pointer) on top of its root canvas,
//    fading out over `duration`, so one screen crossfades into the next. The screen itself is
//    hidden at once, as the game hid it: nothing of it takes a press any more.
// Both run on the real clock (Time::unscaledDeltaTime): an advert's freeze of game time does not
// leave a screen half faded or a button half pressed.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/pointer_events.h"

namespace platform {

class Graphic;

class PressScale : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  static constexpr const char* kTypeName = "PressScale";

  /// Share of the rest size while pressed.
  float pressedScale = 0.92f;
  /// Share of the rest size the lift springs to before settling.
  float releaseScale = 1.04f;
  /// Seconds to sink, and to settle after the lift.
  float downTime = 0.08f;
  float upTime = 0.16f;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  /// Whether a sink or a settle is under way.
  bool animating() const { return animating_; }
  /// The size the button comes back to (its scale when the press began).
  const Vec3& restScale() const { return rest_; }

 private:
  void Start(float from, float to, float seconds);
  void Write(float share);

  Vec3 rest_{1, 1, 1};
  Vec3 written_{1, 1, 1};
  float from_ = 1, to_ = 1, elapsed_ = 0, seconds_ = 0;
  bool animating_ = false;
};

class FadeIn : public Component {
 public:
  static constexpr const char* kTypeName = "FadeIn";

  /// Seconds from transparent to fully shown, and of the afterimage's fade out.
  float duration = 0.2f;
  /// Whether hiding the screen leaves its fading afterimage.
  bool fadeOut = true;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  /// Fraction of the fade done, 0 to 1 (1 once it has ended).
  float progress() const { return duration > 0 ? elapsed_ / duration : 1.0f; }

 private:
  void Apply(float alpha);
  void LeaveAfterimage();

  std::vector<Ref<Graphic>> graphics_;
  float elapsed_ = 0;
  bool running_ = false;
};

/// A hidden screen's last look fading out, then gone (made by FadeIn; never authored).
class Afterimage : public Component {
 public:
  static constexpr const char* kTypeName = "Afterimage";
  float duration = 0.2f;
  void OnUpdate() override;

 private:
  float elapsed_ = 0;
};

}  // namespace platform
