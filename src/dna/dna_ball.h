#pragma once
// DnaBall: one paintable ball of the strand. Painting punches its scale, bursts a tinted "Storm"
// and tweens its material to the new colour; its first painting is reported to the strand, and
// until then it reminds the player of itself with a pulse and a blink every few seconds.

#include "base/kv_behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/tween/ease.h"

namespace platform {
class MeshRenderer;
}  // namespace platform

namespace game {

class Dna;

class DnaBall : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "DnaBall";
  /// Seconds of game time: the reminder's first tick after start, then its period.
  static constexpr float FIRST_REMINDER = 2;
  static constexpr float REMINDER_INTERVAL = 4;
  /// Punch vectors as fractions of the rest scale: a painting, a reminder.
  static constexpr float PAINT_PUNCH = 0.5f;
  static constexpr float REMINDER_PUNCH = 0.25f;
  static constexpr float PUNCH_DURATION = 0.5f;
  static constexpr int PUNCH_VIBRATO = 2;
  static constexpr float PUNCH_ELASTICITY = 1;
  static constexpr float COLOR_DURATION = 0.55f;
  static constexpr float BLINK_DURATION = 0.3f;
  static constexpr int BLINK_COUNT = 2;
  /// With reduced motion the reminder is one slow swell of colour and back, without a punch.
  static constexpr float SLOW_PULSE_DURATION = 2.4f;

  bool hasInteracted = false;
  bool firstTouched = false;
  platform::Ease colorEase = platform::kDefaultEase;
  /// The ball's logical colour: as authored until painted, then the last colour painted.
  platform::Color innerColor;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;

  void PaintBall(const platform::Color& color);
  void AnimateBall();
  void SwitchColor(const platform::Color& color);
  void TransitionVfx(const platform::Color& color);
  void SetDnaParent(Dna* dna);
  Dna* dnaParent() const;
  void BlinkDamage(const platform::Color& blinkColor);
  void HighlightLight();
  /// The local scale the ball had at start, to which every punch returns.
  const platform::Vec3& restScale() const { return _restScale; }

 private:
  void Punch(float factor);
  void SlowPulse(const platform::Color& color);

  platform::Ref<platform::MeshRenderer> _mr;
  platform::Ref<Dna> _dnaParent;
  platform::Vec3 _restScale{1, 1, 1};
  /// Punches running now; the last to end restores the rest scale.
  int _punches = 0;
};

}  // namespace game
