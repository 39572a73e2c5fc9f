/*
 * Fades a course obstacle out of the way and back, blows it up and changes its animation speed.
 * ActivateFade and DeActivateFade are a pair joined by isFaded: both switch the flame and the
 * colliders at once, while the alpha of the materials runs over FADE_SECONDS. The materials must
 * blend during both tweens, so ToFadeMode comes before each, and ToOpaqueMode waits for the return
 * tween to complete.
 */
#include "run/obstacle.h"

#include "base/game_flow.h"
#include "effects/vfx_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/render_tweens.h"
#include "run/cam.h"
#include "run/turret_flame.h"

namespace game {

namespace {
constexpr float FADE_SECONDS = 0.5f;
constexpr float FADED_ALPHA = 0.25f;
}  // namespace

void Obstacle::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "isFlameThrower", isFlameThrower);
  Field(v, "animator", animator);
  Field(v, "isFaded", isFaded);
}

void Obstacle::OnStart() {
  // This overwrites whatever reference was loaded, and the result may be null, so the two speed
  // methods test it.
  animator = sceneObject().GetComponentInChildren<platform::Animator>();
}

void Obstacle::OnUpdate() {
  if (platform::Input::GetKeyDown(platform::Key::Keypad5)) Explode();
}

void Obstacle::Explode() {
  const platform::Vec3 at = transform().position();
  if (GameFlow* g = GameFlow::Registered()) {
    if (VfxManager* vfx = g->Effects()) {
      // The effect is optional: without a game, an effects manager or this prefab, the shake and
      // the deactivation still follow.
      if (const platform::SceneObject* prefab = vfx->GetPrefab("Explosion"))
        vfx->PlayVfx(prefab, at, platform::Quat{1, 0, 0, 0}, 4);
    }
  }
  if (Cam* c = cam().Get()) c->CamShake(3.5f, 0.25f);
  sceneObject().SetActive(false);
}

void Obstacle::SetCollidersEnabled(bool enabled) {
  for (platform::Collider* c : sceneObject().GetComponentsInChildren<platform::Collider>())
    c->SetEnabled(enabled);
}

void Obstacle::ActivateFade() {
  isFaded = true;
  if (isFlameThrower) {
    if (TurretFlame* flame = sceneObject().GetComponentInChildren<TurretFlame>()) flame->DeActivateFlame();
  }
  // Off before the tween has run, so the obstacle stops colliding while it is still clearly
  // visible.
  SetCollidersEnabled(false);
  for (platform::MeshRenderer* r : sceneObject().GetComponentsInChildren<platform::MeshRenderer>()) {
    for (platform::Material* m : r->GetMaterials()) {
      // With the opaque factors a falling alpha would not show, so blending is switched on first.
      ToFadeMode(*m);
      platform::TweenAlpha(scene(), *m, FADED_ALPHA, FADE_SECONDS).SetEase(platform::Ease::Linear);
    }
  }
}

void Obstacle::DeActivateFade() {
  // Without this guard a call on a solid obstacle would make its materials transparent for half a
  // second for nothing.
  if (!isFaded) return;
  isFaded = false;
  if (isFlameThrower) {
    if (TurretFlame* flame = sceneObject().GetComponentInChildren<TurretFlame>()) flame->ActivateFlame();
  }
  SetCollidersEnabled(true);
  for (platform::MeshRenderer* r : sceneObject().GetComponentsInChildren<platform::MeshRenderer>()) {
    for (platform::Material* m : r->GetMaterials()) {
      ToFadeMode(*m);
      // Transparent while it comes back; opaque only once it is whole again.
      platform::TweenAlpha(scene(), *m, 1, FADE_SECONDS).SetEase(platform::Ease::Linear).OnComplete([m] {
        ToOpaqueMode(*m);
      });
    }
  }
}

void Obstacle::SlowAnimator(float animatorSpeed) {
  if (platform::Animator* a = animator.Get()) a->speed = animatorSpeed;
}

void Obstacle::ResetAnimator() {
  if (platform::Animator* a = animator.Get()) a->speed = 1;
}

void Obstacle::ToFadeMode(platform::Material& material) {
  material.SetOverrideTag("RenderType", "Transparent");
  // At alpha 0.25 the picture is 0.25 of the material's colour plus 0.75 of what is already drawn
  // behind it.
  material.SetBlend("_SrcBlend", platform::BlendFactor::SrcAlpha);
  material.SetBlend("_DstBlend", platform::BlendFactor::OneMinusSrcAlpha);
  material.SetInt("_ZWrite", 0);
  material.DisableKeyword("_ALPHATEST_ON");
  material.EnableKeyword("_ALPHABLEND_ON");
  material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  material.SetRenderQueue(platform::render_queue::kTransparent);
}

void Obstacle::ToOpaqueMode(platform::Material& material) {
  material.SetOverrideTag("RenderType", "");
  // One and Zero replace what is behind with the material's colour, whatever its alpha.
  material.SetBlend("_SrcBlend", platform::BlendFactor::One);
  material.SetBlend("_DstBlend", platform::BlendFactor::Zero);
  material.SetInt("_ZWrite", 1);
  material.DisableKeyword("_ALPHATEST_ON");
  material.DisableKeyword("_ALPHABLEND_ON");
  material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  material.SetRenderQueue(platform::render_queue::kFromShader);
}

}  // namespace game
