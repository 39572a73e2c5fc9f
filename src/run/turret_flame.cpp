/*
 * Toggles the whole scene object that carries the flame's collider, not the collider alone;
 * FxFlame is only reflected here, and an unset ColFlame makes both calls do nothing.
 */
#include "run/turret_flame.h"

#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"

namespace game {

void TurretFlame::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "FxFlame", FxFlame);
  Field(v, "ColFlame", ColFlame);
}

void TurretFlame::ActivateFlame() {
  if (platform::Collider* c = ColFlame.Get()) c->sceneObject().SetActive(true);
}

void TurretFlame::DeActivateFlame() {
  if (platform::Collider* c = ColFlame.Get()) c->sceneObject().SetActive(false);
}

}  // namespace game
