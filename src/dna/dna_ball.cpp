/*
 * Paints one ball and draws attention to it until that happens. PaintBall records the new colour
 * first, then plays the sound, punch, colour tween, burst and symbol, and reports a first painting
 * to the strand last. A repeating timer from OnStart runs HighlightLight, which punches and blinks
 * the ball, or pulses it slowly with reduced motion. Painting and reminders tween the same
 * material, so each stops the running tweens before it starts its own.
 */
#include "dna/dna_ball.h"

#include "base/game_flow.h"
#include "dna/ball_symbol.h"
#include "dna/dna.h"
#include "effects/renderer_helper.h"
#include "effects/vfx_manager.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/render_tweens.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"
#include "publisher/kv_manager.h"
#include "publisher/sound_manager.h"

namespace game {

namespace {
// A drag across the strand paints balls frames apart: one drop sound at most this often.
constexpr float PAINT_REPEAT = 0.04f;
}  // namespace

void DnaBall::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "hasInteracted", hasInteracted);
  Field(v, "firstTouched", firstTouched);
  Field(v, "colorEase", colorEase);
  Field(v, "innerColor", innerColor);
}

void DnaBall::OnStart() {
  _mr = sceneObject().GetComponent<platform::MeshRenderer>();
  _restScale = transform().localScale();
  // Ticks at 2, 6, 10 seconds and so on; HighlightLight itself cancels the timer.
  InvokeRepeating(FIRST_REMINDER, REMINDER_INTERVAL, [this] { HighlightLight(); });
}

void DnaBall::PaintBall(const platform::Color& color) {
  // A drag resting on the ball calls this again and again, and repeats in the same colour end
  // here. hasInteracted lets through a first painting in the very colour the ball was authored
  // with, which must still be counted.
  if (hasInteracted && innerColor == color) return;
  innerColor = color;
  hasInteracted = true;
  const Dna* dna = _dnaParent.Get();
  // The pitch follows the number of balls painted before this one, because the strand's count
  // rises only further down.
  PlayEffect(kvManager(), sounds::PAINT, 0.8f, sounds::ScalePitch(dna ? dna->coloredDnaBalls : 0), "",
             PAINT_REPEAT);
  AnimateBall();
  SwitchColor(color);
  if (BallSymbol* symbol = sceneObject().GetComponentInChildren<BallSymbol>(true)) symbol->Show(color);
  // Comes after innerColor is set, so a listener to OnFullyColored that asks for colour shares
  // finds this ball in its new colour.
  if (!firstTouched) {
    firstTouched = true;
    if (Dna* dna = _dnaParent.Get()) dna->AddNCheckFullyColored();
  }
}

void DnaBall::Punch(float factor) {
  // Punches add up while they overlap; each is sized from the rest scale, not from a scale that
  // an earlier punch has inflated, and the last one to end puts the ball (and its collider) back
  // exactly at rest.
  ++_punches;
  platform::PunchScale(transform(), _restScale * factor, PUNCH_DURATION, PUNCH_VIBRATO, PUNCH_ELASTICITY)
      .LinkTo(*this)
      .OnComplete([this] {
        // With two overlapping punches the first to end lowers the count from 2 to 1 and leaves
        // the scale alone; the second reaches 0 and restores it.
        if (--_punches == 0) transform().SetLocalScale(_restScale);
      });
}

void DnaBall::AnimateBall() {
  Punch(PAINT_PUNCH);
}

void DnaBall::SwitchColor(const platform::Color& color) {
  TransitionVfx(color);
  platform::MeshRenderer* mr = _mr.Get();
  if (!mr) return;
  platform::Material* material = mr->material();
  if (!material) return;
  // Stops a running blink or earlier painting, which would otherwise go on writing the same
  // material colour against the new tween.
  platform::KillTweens(scene(), *material);
  platform::TweenColor(scene(), *material, color, COLOR_DURATION).SetEase(colorEase);
}

void DnaBall::TransitionVfx(const platform::Color& color) {
  GameFlow* g = GameFlow::Registered();
  VfxManager* vfx = g ? g->Effects() : nullptr;
  // Without a game or its effects manager only the burst is lost; the rest of the painting goes
  // on.
  if (!vfx) return;
  const platform::SceneObject* storm = vfx->GetPrefab("Storm");
  const auto a = static_cast<float>(platform::Random::Range(0, 360));
  vfx->PlayVfxWithColor(storm, transform().position(), platform::QuatFromEuler({a, a, a}), 1.0f, color,
                        &transform());
}

void DnaBall::SetDnaParent(Dna* dna) {
  _dnaParent = dna;
}
Dna* DnaBall::dnaParent() const {
  return _dnaParent.Get();
}

// Reaches the meshes of child objects too, whereas SwitchColor tweens only the ball's own
// material.
void DnaBall::BlinkDamage(const platform::Color& blinkColor) {
  for (platform::Renderer* r : RendererHelper::Get3DRenderers(transform())) {
    if (platform::Material* m = r->material()) platform::KillTweens(scene(), *m, true);
    RendererHelper::BlinkColor(*r, blinkColor, BLINK_DURATION, BLINK_COUNT);
  }
}

void DnaBall::HighlightLight() {
  // Painting does not stop the timer; the first tick after it does.
  if (firstTouched) {
    CancelInvokes();
    return;
  }
  const Dna* dna = _dnaParent.Get();
  const platform::Color color = dna ? dna->highlightUnslectedColor : platform::Color::White();
  if (KVManager::MotionReduced(kvManager().Get())) {
    SlowPulse(color);
    return;
  }
  Punch(REMINDER_PUNCH);
  BlinkDamage(color);
}

void DnaBall::SlowPulse(const platform::Color& color) {
  for (platform::Renderer* r : RendererHelper::Get3DRenderers(transform())) {
    platform::Material* m = r->material();
    if (!m) continue;
    // Completing the old tween first lets the pulse start from, and so return to, the ball's
    // settled colour. Two legs of 1.2 seconds make 2.4, which ends before the next reminder 4
    // seconds on.
    platform::KillTweens(scene(), *m, true);
    // Out and back on a gentle curve, ending on the colour the ball had.
    platform::TweenColor(scene(), *m, color, SLOW_PULSE_DURATION / 2)
        .SetEase(platform::Ease::InOutSine)
        .SetLoops(2, platform::LoopType::Yoyo);
  }
}

}  // namespace game
