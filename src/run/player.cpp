/*
 * Carries the player through a level: waiting at the start, running, dead or finished. Reset
 * clears away the old dinosaur and puts the controller at the start, SetDinoToPlayer fits the new
 * one and copies its stats, and SetPlayerAlive lets it move. Die stops the run at once and leaves
 * the freeze and the loss for DEATH_DELAY later. Three members tie these steps together: isAlive
 * and _runEnded decide whether a death counts, and _levelStarts tells a delayed freeze whether its
 * level is still the current one.
 */
#include "run/player.h"

#include <string>
#include <utility>

#include "base/game_flow.h"
#include "platform/anim/animator.h"
#include "platform/content/content_checks.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "publisher/sound_manager.h"
#include "run/dino_behavior_controller.h"
#include "run/joystick.h"
#include "run/mvt_controller.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {

namespace {

// Where every level starts the movement controller; the course is laid out from it along +Z.
constexpr platform::Vec3 START_POSITION{0, 0.5f, 0};
// Game-time seconds between a death and its closing step (the body frozen, the level lost).
constexpr float DEATH_DELAY = 0.5f;

// Null when no game is registered, when it has no summon manager or when nothing is summoned, so
// callers must test the result.
Dino* CurrentDino() {
  const GameFlow* g = GameFlow::Registered();
  SummonManager* summon = g ? g->Summons() : nullptr;
  return summon ? summon->currentDino.Get() : nullptr;
}

}  // namespace

void Player::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "playerMvtController", playerMvtController);
  Field(v, "dinoBehaviorController", dinoBehaviorController);
  Field(v, "isAlive", isAlive);
  Field(v, "dnaSpawnPosition", dnaSpawnPosition);
  Field(v, "currentColor", currentColor);
  Field(v, "availableColors", availableColors);
  Field(v, "the2022Colors", the2022Colors);
}

void Player::CheckContent(platform::ContentChecks& checks) const {
  if (availableColors.size() < PALETTE_SLOTS)
    checks.Error("availableColors", "expected at least " + std::to_string(PALETTE_SLOTS) +
                                        " palette colours (resistance, speed, health, stamina, force), got " +
                                        std::to_string(availableColors.size()));
}

void Player::OnCreate() {
  KVBehaviour::OnCreate();
  SetPlayer(this);
  // With _colorIndex at 2 this selects the third colour, health. A palette of only two colours
  // leaves currentColor as it was and logs the reason.
  if (_colorIndex >= 0 && static_cast<std::size_t>(_colorIndex) < availableColors.size())
    currentColor = availableColors[static_cast<std::size_t>(_colorIndex)];
  else
    platform::LogLine("[Player] ", sceneObject().name, ": the palette has ", availableColors.size(),
                      " colours, none in slot ", _colorIndex, ": no colour selected");
  if (availableColors.size() < PALETTE_SLOTS)
    platform::LogLine("[Player] ", sceneObject().name, ": the palette has ", availableColors.size(),
                      " of its ", PALETTE_SLOTS, " colours: the missing slots count as resistance");
  if (MvtController* c = playerMvtController.Get()) _initPlayerMvtControllerPos = c->transform().position();
}

void Player::Reset() {
  // Counted ahead of the return for a missing controller, so every call makes a pending freeze
  // stale: a death at count 3 finds 4 and leaves the body alone.
  ++_levelStarts;
  _runEnded = false;
  MvtController* controller = playerMvtController.Get();
  if (!controller) {
    isAlive = false;
    platform::LogLine("[Player] ", sceneObject().name, ": no movement controller: nothing to reset");
    return;
  }
  // Only a dinosaur below the rig is cleared away. One that is the rig's own object must stay,
  // since moving or destroying it would take the controller with it.
  platform::Transform& rig = controller->transform();
  // The previous run's body is the summoned dinosaur, wherever it sits below the controller;
  // the controller's other children (its dust effect) stay.
  if (Dino* dino = CurrentDino(); dino && &dino->transform() != &rig && dino->transform().IsChildOf(&rig)) {
    GameFlow* g = GameFlow::Registered();
    if (platform::Transform* trash = g ? g->LevelTrash() : nullptr) {
      dino->transform().SetParent(trash, true);
    } else {
      // Without a container nothing would ever clear it, and the next summon would stand beside it.
      platform::LogLine("[Player] no Trash container: the previous dinosaur is destroyed");
      scene().Destroy(&dino->sceneObject());
    }
  }
  // The rig moves after the old dinosaur has gone to the container, so that body is not carried
  // back to the start with it.
  rig.SetPosition(START_POSITION);
  rig.SetRotation(platform::Quat(1, 0, 0, 0));
  controller->canMove = false;
  isAlive = false;
  controller->Reset();
}

void Player::SetDinoToPlayer() {
  platform::DevLogLine("Resetting the dino model position");
  Dino* dino = CurrentDino();
  // The position is local: the dinosaur lands on its parent's origin, so it must already be a
  // child of the controller to stand there.
  if (dino) dino->transform().SetLocalPosition({0, 0, 0});
  if (const GameFlow* g = GameFlow::Registered())
    if (Joystick* stick = g->RaceJoystick()) stick->sceneObject().SetActive(true);
  if (dino)
    SetUpPlayerDinoStats(*dino);
  else
    platform::LogLine("[Player] no summoned dinosaur: the controllers keep their stats");
}

void Player::SetUpPlayerDinoStats(Dino& dino) {
  if (MvtController* c = playerMvtController.Get()) {
    // Both speeds are set together: speedPlayer drives the movement steps, and a base left from
    // the previous dinosaur would no longer match it.
    c->SetBaseSpeed(dino.dino_Speed);
    c->speedPlayer = dino.dino_Speed;
    // A dinosaur without an animator leaves the controller the one it has, and Die sends its
    // trigger there.
    if (dino.dino_Animator) c->animator = dino.dino_Animator;
  }
  if (DinoBehaviorController* b = dinoBehaviorController.Get()) {
    b->resistance = dino.dino_resistance;
    b->health = dino.dino_Health;
    b->force = dino.dino_force;
    b->stamina = dino.dino_stamina;
  }
}

// Expects Reset to have run for this level. _runEnded is cleared only there, so after a finished
// run without a Reset the new run would take no death.
void Player::SetPlayerAlive() {
  platform::LogLine("starting the run");
  isAlive = true;
  _deathCause = DeathCause::None;
  _deathBy.clear();
  MvtController* c = playerMvtController.Get();
  if (c) c->canMove = true;
  Dino* dino = CurrentDino();
  // The take-off is for flyers only; walkers and swimmers need no more than canMove, which lets
  // the physics step drive them.
  if (c && dino && dino->dinoType == DinoType::Fly) c->Fly();
}

void Player::EndRun() {
  // Only raises the flag that Die tests; isAlive and canMove keep their values.
  _runEnded = true;
}

void Player::Die(DeathCause cause, std::string by) {
  // Two hazards touched together give one death: the first call clears isAlive, so the second
  // returns here and the first cause and name are kept.
  if (!isAlive || _runEnded) return;
  isAlive = false;
  _deathCause = cause;
  _deathBy = std::move(by);
  PlayEffect(kvManager(), sounds::DEATH);
  MvtController* c = playerMvtController.Get();
  if (c) {
    // Steering stops now, but the body becomes kinematic only in the delayed step, so physics can
    // still carry it until then.
    c->canMove = false;
    if (platform::Animator* a = c->animator.Get()) a->SetTrigger("Die");
  }
  // The freeze is the player's, for this level only: a level start within the delay leaves the
  // next level's body free. The loss is the game's own wait, tied to the run being played.
  InvokeCallback(DEATH_DELAY, [this, level = _levelStarts] {
    if (level != _levelStarts) return;
    if (MvtController* controller = playerMvtController.Get()) controller->SetRbKinimatic();
  });
  if (GameFlow* g = GameFlow::Registered())
    g->LoseAfter(DEATH_DELAY);
  else
    platform::LogLine("[Player] no game registered: the death ends no level");
}

// Equal colours in slots 1 and 3 both give 1, so slot 3 is reachable only when its colour differs
// from those before it.
int Player::PaletteSlot(const platform::Color& color) const {
  for (std::size_t i = 0; i < availableColors.size(); ++i)
    if (availableColors[i] == color) return static_cast<int>(i);
  return -1;
}

LevelScreen* Player::InGameMenu() const {
  GameFlow* g = GameFlow::Registered();
  return g ? g->InGameMenu() : nullptr;
}

}  // namespace game
