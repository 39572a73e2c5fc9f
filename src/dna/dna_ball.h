#pragma once
// DnaBall: one paintable ball of the strand. Painting punches its scale, bursts a tinted "Storm"
// and tweens its material to the new colour; its first painting is reported to the strand, and
// until then it reminds the player of itself with a pulse and a blink every few seconds.

#include "frame/kv_behaviour.h"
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

 private:
  platform::Ref<platform::MeshRenderer> _mr;
  platform::Ref<Dna> _dnaParent;
};

}  // namespace game
