#include "run/obstacle.h"

#include "effects/vfx_manager.h"
#include "frame/game.h"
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
// Render states of the two material modes (the engine's blend factor numbering).
constexpr int kBlendOne = 1;
constexpr int kBlendZero = 0;
constexpr int kBlendSrcAlpha = 5;
constexpr int kBlendOneMinusSrcAlpha = 10;
constexpr int kTransparentQueue = 3000;
constexpr int kShaderQueue = -1;
constexpr float kFadeSeconds = 0.5f;
constexpr float kFadedAlpha = 0.25f;
}  // namespace

void Obstacle::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "isFlameThrower", isFlameThrower);
  Field(v, "animator", animator);
  Field(v, "isFaded", isFaded);
}

void Obstacle::OnStart() {
  animator = sceneObject().GetComponentInChildren<platform::Animator>();
}

void Obstacle::OnUpdate() {
  if (platform::Input::GetKeyDown(platform::Key::Keypad5)) Explode();
}

void Obstacle::Explode() {
  const platform::Vec3 at = transform().position();
  if (Game* g = game().Get()) {
    if (VfxManager* vfx = g->vfxManager.Get()) {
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
  SetCollidersEnabled(false);
  for (platform::MeshRenderer* r : sceneObject().GetComponentsInChildren<platform::MeshRenderer>()) {
    for (platform::Material* m : r->GetMaterials()) {
      ToFadeMode(*m);
      platform::TweenAlpha(scene(), *m, kFadedAlpha, kFadeSeconds).SetEase(platform::Ease::Linear);
    }
  }
}

void Obstacle::DeActivateFade() {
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
      platform::TweenAlpha(scene(), *m, 1, kFadeSeconds).SetEase(platform::Ease::Linear).OnComplete([m] {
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
  material.SetInt("_SrcBlend", kBlendSrcAlpha);
  material.SetInt("_DstBlend", kBlendOneMinusSrcAlpha);
  material.SetInt("_ZWrite", 0);
  material.DisableKeyword("_ALPHATEST_ON");
  material.EnableKeyword("_ALPHABLEND_ON");
  material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  material.SetRenderQueue(kTransparentQueue);
}

void Obstacle::ToOpaqueMode(platform::Material& material) {
  material.SetOverrideTag("RenderType", "");
  material.SetInt("_SrcBlend", kBlendOne);
  material.SetInt("_DstBlend", kBlendZero);
  material.SetInt("_ZWrite", 1);
  material.DisableKeyword("_ALPHATEST_ON");
  material.DisableKeyword("_ALPHABLEND_ON");
  material.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  material.SetRenderQueue(kShaderQueue);
}

}  // namespace game
