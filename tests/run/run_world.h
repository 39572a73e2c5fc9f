#pragma once
// RunWorld: the frame's singletons (GameWorld) with the player rig as the main scene lays it out:
// "Player" with the Player, its "MvtController" child (Rigidbody with X and Z rotation frozen, a
// capsule tagged "Player", the behaviour controller, the movement controller and a dust effect
// as its first child) and its "DnaSpawn" child; a summon manager and an in-game menu with a
// joystick, both wired into the game. The summoned dinosaur is placed by hand, as the summon
// places it: under the movement controller, as the summon manager's currentDino.

#include <string>

#include "frame/game_world_fixture.h"
#include "platform/anim/animator.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "presentation/menu_game.h"
#include "run/dino_behavior_controller.h"
#include "run/joystick.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace run_test {

/// X and Z rotation frozen: the authored constraints of the rig.
constexpr auto kAuthored =
    platform::RigidbodyConstraints::FreezeRotationX | platform::RigidbodyConstraints::FreezeRotationZ;

/// The palette of the shipped content, in slot order.
inline std::vector<platform::Color> Palette() {
  return {{0, 0.447f, 0.698f, 1},
          {0.941f, 0.894f, 0.259f, 1},
          {0.8f, 0.475f, 0.655f, 1},
          {0.337f, 0.706f, 0.914f, 1},
          {0.835f, 0.369f, 0, 1}};
}

struct RunWorld {
  game_test::GameWorld w;
  game::Player* player = nullptr;
  game::MvtController* controller = nullptr;
  game::DinoBehaviorController* behaviour = nullptr;
  platform::Rigidbody* body = nullptr;
  platform::ParticleSystem* dust = nullptr;
  platform::Animator* rigAnimator = nullptr;
  game::SummonManager* summon = nullptr;
  game::MenuGame* menu = nullptr;
  game::Joystick* stick = nullptr;

  explicit RunWorld(std::vector<platform::Color> palette = Palette()) {
    w.content.WriteMaps(1);
    w.Build();
    platform::SceneObject* root = w.world.Create("Player");
    root->SetActive(false);  // creation hooks run once the whole rig is there
    player = root->AddComponent<game::Player>();
    player->availableColors = std::move(palette);

    platform::SceneObject* rig = w.world.Create("MvtController", &root->transform());
    rig->tag = "Player";
    rig->SetLayer(8);
    rig->transform().SetPosition({3, 2, 1});
    platform::SceneObject* dustObject = w.world.Create("Dust", &rig->transform());
    dust = dustObject->AddComponent<platform::ParticleSystem>();
    dust->playOnAwake = false;
    body = rig->AddComponent<platform::Rigidbody>();
    body->constraints = kAuthored;
    rig->AddComponent<platform::CapsuleCollider>();
    behaviour = rig->AddComponent<game::DinoBehaviorController>();
    rigAnimator = rig->AddComponent<platform::Animator>();
    controller = rig->AddComponent<game::MvtController>();
    controller->walkfx = dust;
    controller->animator = rigAnimator;
    controller->switchJumpForce = 6;
    controller->switchForceMode = platform::ForceMode::VelocityChange;
    player->playerMvtController = controller;
    player->dinoBehaviorController = behaviour;
    player->dnaSpawnPosition = &w.world.Create("DnaSpawn", &root->transform())->transform();

    summon = w.world.Create("Summon")->AddComponent<game::SummonManager>();
    w.game->summonManager = summon;
    platform::SceneObject* menuObject = w.world.Create("MenuGame");
    menu = menuObject->AddComponent<game::MenuGame>();
    platform::SceneObject* stickObject = w.world.Create("Joystick", &menuObject->transform());
    stick = stickObject->AddComponent<game::Joystick>();
    stickObject->SetActive(false);
    menu->joystick = stick;
    w.game->menuGame = menu;
    root->SetActive(true);
  }

  testing_support::TestWorld& world() { return w.world; }
  game::Game& game() { return *w.game; }

  /// Game start: Home, then the level's start resets the player.
  void Start() { w.world.Step(2); }

  /// A dinosaur as the summon leaves it: under the controller, a little off its origin.
  game::Dino* Summon(game::DinoType type, float speed = 7, bool withAnimator = true) {
    platform::SceneObject* o = w.world.Create("Dino", &controller->transform());
    o->transform().SetLocalPosition({0.5f, 1, -0.5f});
    auto* dino = o->AddComponent<game::Dino>();
    dino->dinoType = type;
    dino->dino_Speed = speed;
    dino->dino_resistance = 1;
    dino->dino_Health = 2;
    dino->dino_force = 3;
    dino->dino_stamina = 4;
    if (withAnimator) dino->dino_Animator = o->AddComponent<platform::Animator>();
    summon->currentDino = dino;
    return dino;
  }

  /// The race button's steps: the stats handed over, then the run started.
  void Race() {
    player->SetDinoToPlayer();
    player->SetPlayerAlive();
  }

  int Lines(const std::string& text) const {
    int n = 0;
    for (const std::string& l : w.world.log())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace run_test
