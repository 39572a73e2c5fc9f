/*
 * Switches the burning part of a flame on and off by way of the object that holds its collider,
 * and reports unset references when content is checked.
 */
#include "run/turret_flame.h"

#include "platform/content/content_checks.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"

namespace game {

void TurretFlame::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "FxFlame", FxFlame);
  Field(v, "ColFlame", ColFlame);
}

void TurretFlame::CheckContent(platform::ContentChecks& checks) const {
  if (!FxFlame) checks.Error("FxFlame", "not set: the flame is not seen");
  if (!ColFlame) checks.Error("ColFlame", "not set: the flame burns nothing");
}

// Without ColFlame this does nothing; otherwise everything else on that object switches too.
void TurretFlame::ActivateFlame() {
  if (platform::Collider* c = ColFlame.Get()) c->sceneObject().SetActive(true);
}

void TurretFlame::DeActivateFlame() {
  if (platform::Collider* c = ColFlame.Get()) c->sceneObject().SetActive(false);
}

}  // namespace game
