/*
 * Derives the burning state from a running clock on every update instead of counting each phase
 * down. OnStart sets the clock and applies the first state; later updates advance it, and Apply
 * touches the turret only when the state changes.
 */
#include "run/flame_cycle.h"

#include <algorithm>
#include <cmath>

#include "platform/content/content_checks.h"
#include "platform/core/time.h"
#include "platform/fx/particle_system.h"
#include "run/turret_flame.h"

namespace game {

void FlameCycle::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "turret", turret);
  Field(v, "onSeconds", onSeconds);
  Field(v, "offSeconds", offSeconds);
  Field(v, "offsetSeconds", offsetSeconds);
}

void FlameCycle::CheckContent(platform::ContentChecks& checks) const {
  if (!turret) checks.Error("turret", "not set: no flame burns");
}

void FlameCycle::OnStart() {
  _clock = offsetSeconds;
  _applied = false;
  Evaluate();
}

void FlameCycle::OnUpdate() {
  _clock += platform::Time::deltaTime();
  Evaluate();
}

bool FlameCycle::BurningIn(float ahead) const {
  const float period = std::max(0.0f, onSeconds) + std::max(0.0f, offSeconds);
  if (period <= 0) return _burning;  // nothing authored to cycle: it stays as it is
  // With 1.5 s on and 1.5 s off, clock 3.2 leaves 0.2 and burns, while 2.0 does not. A negative
  // time is held at 0, the start of the burning phase.
  return std::fmod(std::max(0.0f, _clock + ahead), period) < onSeconds;
}

void FlameCycle::Evaluate() {
  const float period = std::max(0.0f, onSeconds) + std::max(0.0f, offSeconds);
  if (period <= 0) return;  // nothing authored to cycle
  Apply(BurningIn(0));
}

void FlameCycle::Apply(bool burning) {
  // Until _applied is set, even a state equal to the initial false is sent to the turret.
  if (_applied && burning == _burning) return;
  _applied = true;
  _burning = burning;
  TurretFlame* t = turret.Get();
  if (!t) return;
  if (burning) {
    t->ActivateFlame();
    if (platform::ParticleSystem* fx = t->FxFlame.Get()) fx->Play();
  } else {
    t->DeActivateFlame();
    if (platform::ParticleSystem* fx = t->FxFlame.Get()) fx->Stop();
  }
}

}  // namespace game
