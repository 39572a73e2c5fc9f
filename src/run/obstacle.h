#pragma once
// Obstacle: the general course obstacle. Its deadly colliders carry the tag "Obstacle" (the
// player's behaviour controller does the killing); the obstacle itself can explode, fade out of
// the way and back, and slow its animation.

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
class Material;
}  // namespace platform

namespace game {

class Obstacle : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "Obstacle";

  bool isFlameThrower = false;
  /// Replaced at start by the first active animator of the obstacle's hierarchy.
  platform::Ref<platform::Animator> animator;
  bool isFaded = false;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  /// The keypad's 5 explodes every obstacle of the scene (a designer's test key).
  void OnUpdate() override;

  /// The "Explosion" effect at size 4, a heavy shake, and the obstacle deactivated.
  void Explode();
  /// Fades out to alpha 0.25 in 0.5 s and becomes harmless (colliders and flame off).
  void ActivateFade();
  /// Comes back solid; nothing when not faded.
  void DeActivateFade();
  void SlowAnimator(float animatorSpeed);
  void ResetAnimator();

  static void ToFadeMode(platform::Material& material);
  static void ToOpaqueMode(platform::Material& material);

 private:
  void SetCollidersEnabled(bool enabled);
};

}  // namespace game
