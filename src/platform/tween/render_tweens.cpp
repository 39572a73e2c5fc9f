/*
 * Animates a colour property of a material through one tween class that the scene's TweenRunner
 * owns and steps. The public functions differ only in the property they name and in whether the
 * whole colour or just its alpha is written.
 */
#include "platform/tween/render_tweens.h"

namespace platform {

namespace {

// The material pointer is only dereferenced after the runner has seen, in the same step, that
// the material is still held somewhere.
class MaterialColorTween final : public Tween {
 public:
  MaterialColorTween(Material& m, std::string property, const Color& to, float duration, bool alphaOnly)
      : Tween(TweenTarget::Of(m), duration),
        m_(&m),
        property_(std::move(property)),
        to_(to),
        alphaOnly_(alphaOnly) {}

 protected:
  // The start colour is read when the tween begins, after any delay, not when it is created.
  void Begin() override { from_ = m_->GetColor(property_); }
  void Apply(float e) override {
    if (alphaOnly_) {
      // Reading the current colour at each step lets another writer change red, green and blue
      // while the alpha fades.
      Color c = m_->GetColor(property_);
      c.a = TweenLerp(from_.a, to_.a, e);
      m_->SetColor(property_, c);
    } else {
      m_->SetColor(property_, TweenLerp(from_, to_, e));
    }
  }

 private:
  Material* m_;
  std::string property_;
  Color from_{};
  Color to_;
  bool alphaOnly_;
};

}  // namespace

Tween& TweenColor(Scene& scene, Material& material, const Color& to, float duration) {
  return TweenColor(scene, material, "_Color", to, duration);
}

Tween& TweenColor(Scene& scene, Material& material, std::string property, const Color& to, float duration) {
  return scene.System<TweenRunner>().Emplace<MaterialColorTween>(material, std::move(property), to, duration,
                                                                 false);
}

Tween& TweenAlpha(Scene& scene, Material& material, float to, float duration) {
  // Only the alpha of this colour is used; the three zeros never reach the material.
  return scene.System<TweenRunner>().Emplace<MaterialColorTween>(material, "_Color", Color(0, 0, 0, to),
                                                                 duration, true);
}

}  // namespace platform
