/*
 * Pulses a ring without end and, when a collider tagged Player enters it, plays a sound, switches
 * the confetti on and boosts the player's movement controller.
 */
#include "run/hoop.h"

#include "base/game_flow.h"
#include "platform/content/content_checks.h"
#include "platform/physics/collider.h"
#include "platform/tween/transform_tweens.h"
#include "publisher/sound_manager.h"
#include "run/mvt_controller.h"
#include "run/player.h"

namespace game {

namespace {
constexpr float PULSE_SCALE = 1.25f;
constexpr float PULSE_SECONDS = 2;
}  // namespace

void Hoop::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "confetti", confetti);
}

void Hoop::CheckContent(platform::ContentChecks& checks) const {
  if (!confetti) checks.Error("confetti", "not set: the hoop throws no confetti");
}

void Hoop::OnStart() {
  // Yoyo plays each second loop backwards: 2 seconds up to 1.25, 2 seconds back, so one full pulse
  // takes 4 seconds.
  platform::TweenScale(transform(), platform::Vec3(PULSE_SCALE), PULSE_SECONDS)
      .SetEase(platform::Ease::Linear)
      .SetLoops(-1, platform::LoopType::Yoyo);
}

void Hoop::OnTriggerEnter(platform::Collider& other) {
  if (!other.CompareTag("Player")) return;
  PlayEffect(kvManager(), sounds::HOOP);
  if (platform::SceneObject* c = confetti.Get()) c->SetActive(true);
  // A missing player or controller only loses the boost; sound and confetti have already started.
  if (Player* p = player().Get()) {
    if (MvtController* mc = p->playerMvtController.Get()) mc->BoostSpeed();
  }
}

}  // namespace game
