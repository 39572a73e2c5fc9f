#include "dna/dna_ball.h"

#include "dna/dna.h"
#include "platform/render/mesh_renderer.h"

namespace game {

void DnaBall::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "hasInteracted", hasInteracted);
  Field(v, "firstTouched", firstTouched);
  Field(v, "colorEase", colorEase);
  Field(v, "innerColor", innerColor);
}

// SKELETON: bodies to be written.
void DnaBall::OnStart() {}
void DnaBall::PaintBall(const platform::Color&) {}
void DnaBall::AnimateBall() {}
void DnaBall::SwitchColor(const platform::Color&) {}
void DnaBall::TransitionVfx(const platform::Color&) {}
void DnaBall::SetDnaParent(Dna* dna) {
  _dnaParent = dna;
}
Dna* DnaBall::dnaParent() const {
  return _dnaParent.Get();
}
void DnaBall::BlinkDamage(const platform::Color&) {}
void DnaBall::HighlightLight() {}

}  // namespace game
