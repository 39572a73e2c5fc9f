#include "run/finish_line.h"

#include "base/game_flow.h"
#include "platform/anim/animator.h"
#include "platform/content/content_checks.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "run/mvt_controller.h"
#include "run/player.h"

namespace game {

namespace {
constexpr float WIN_DELAY = 1;  // seconds of game time between the crossing and the win
}  // namespace

void FinishLine::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "torus", torus);
  Field(v, "speed", speed);
  Field(v, "confettis", confettis);
}

void FinishLine::CheckContent(platform::ContentChecks& checks) const {
  if (!torus) checks.Error("torus", "not set: the finish ring does not turn");
}

void FinishLine::OnUpdate() {
  if (platform::Transform* t = torus.Get()) t->Rotate({0, 0, speed * platform::Time::deltaTime()});
}

void FinishLine::ActivateConfetti() {
  for (auto& c : confettis)
    if (platform::SceneObject* o = c.Get()) o->SetActive(true);
}

void FinishLine::OnTriggerEnter(platform::Collider& other) {
  if (!other.CompareTag("Player") || _isTriggered) return;
  _isTriggered = true;
  ActivateConfetti();
  if (Player* p = player().Get()) {
    // The run ends here: a hazard touched during the wait must not lose a level already won.
    p->EndRun();
    if (MvtController* mc = p->playerMvtController.Get()) {
      mc->canMove = false;
      if (platform::Animator* a = mc->animator.Get()) a->SetBool("Moving", false);
      mc->SetRbKinimatic();
    }
  }
  if (GameFlow* g = GameFlow::Registered()) g->WinAfter(WIN_DELAY);
}

}  // namespace game
