#pragma once
// SummonWorld: the painting world (game, effects catalogue, player with the five-colour palette,
// camera rig, strand of balls) with the summon around it as the main scene lays it out: the
// summon manager with its three texts, the player's movement controller the dinosaur stands on,
// a decor in the catalogue, and a roster of entries the test writes. Roster templates sit under
// an inactive shelf, so they never start, as templates loaded from resources never do.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dna/dna_world.h"
#include "effects/vfx_manager.h"
#include "frame/resources_manager.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/text.h"
#include "run/mvt_controller.h"
#include "summon/dino.h"
#include "summon/summon_components.h"
#include "summon/summon_manager.h"

namespace summon_test {

/// Palette slots, as the key and the profiles name them.
enum Slot : int { R = 0, S = 1, H = 2, St = 3, F = 4 };

/// A profile in palette slot order: resistance, speed, health, stamina, force.
using Profile = std::array<float, 5>;

inline void SetProfile(game::Dino& d, const Profile& p) {
  d.resistance = p[R];
  d.speed = p[S];
  d.health = p[H];
  d.stamina = p[St];
  d.force = p[F];
}

struct SummonWorld {
  explicit SummonWorld(int balls = 8) : d(balls) {
    using namespace platform;
    game::RegisterSummonComponents();
    auto& world = d.w.world;
    shelf = world.Create("Shelf");
    shelf->SetActive(false);

    // The decor the entries name, in the catalogue.
    decor = world.Create("Grove", &shelf->transform());
    d.game().vfxManager->decors.push_back({"Grove", decor});

    SceneObject* p = &d.player->sceneObject();
    SceneObject* body = world.Create("MvtController", &p->transform());
    body->transform().SetPosition({0, 0.5f, 3});
    body->AddComponent<Rigidbody>();
    mvt = body->AddComponent<game::MvtController>();
    d.player->playerMvtController = mvt;

    SceneObject* summonObject = world.Create("Summon");
    summonObject->SetActive(false);
    summon = summonObject->AddComponent<game::SummonManager>();
    tName = world.Create("DinoName", &summonObject->transform())->AddComponent<Text>();
    tIndex = world.Create("DinoIndex", &summonObject->transform())->AddComponent<Text>();
    tTotal = world.Create("DinoTotal", &summonObject->transform())->AddComponent<Text>();
    tTotal->text = "/ 15";
    summon->tName = tName;
    summon->tIndex = tIndex;
    summon->tToltalDinos = tTotal;
    summonObject->SetActive(true);
    d.game().summonManager = summon;
    summon->currentDna = d.dna;
    d.Step();
    d.Play();
    d.Step();
    d.w.world.ClearLog();
  }

  /// A roster entry appended to allDinos: a template with a body and three skins of its own.
  game::Dino* Add(const std::string& name, int number, const Profile& profile,
                  game::DinoType type = game::DinoType::Walk, std::vector<std::string> decors = {"Grove"}) {
    using namespace platform;
    SceneObject* t = d.w.world.Create(name, &shelf->transform());
    auto* rend = t->AddComponent<SkinnedMeshRenderer>();
    game::Dino* dino = t->AddComponent<game::Dino>();
    dino->dinoName = name;
    dino->dinoInventoryIndex = number;
    SetProfile(*dino, profile);
    dino->dinoType = type;
    dino->rend = rend;
    dino->possibleMaps = std::move(decors);
    for (int k = 0; k < 3; ++k)
      dino->skin.emplace_back(std::make_shared<Texture>(
          1, 1,
          Color(0.1f * static_cast<float>(summon->allDinos.size()), 0.3f * static_cast<float>(k), 0.5f, 1)));
    // The template's own material shows skin A; an instance's skin goes to its own copy.
    auto shared = std::make_shared<Material>("Standard");
    shared->SetMainTexture(dino->skin[0].Shared());
    rend->SetSharedMaterial(shared);
    summon->allDinos.push_back(dino);
    return dino;
  }

  /// Paints the strand: counts[slot] balls in each palette slot, in slot order along the strand.
  void Paint(const std::vector<int>& counts) {
    std::size_t ball = 0;
    for (std::size_t slot = 0; slot < counts.size(); ++slot)
      for (int n = 0; n < counts[slot]; ++n) d.balls.at(ball++)->PaintBall(dna_test::kPalette[slot]);
  }

  /// The strand's burst: ShowDino summons, names and places the dinosaur; a frame starts it.
  game::Dino* Burst() {
    d.dna->ShowDino();
    d.Step();
    return summon->currentDino.Get();
  }

  const std::vector<std::string>& log() const { return d.w.world.log(); }
  /// The log lines that begin with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : log())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  /// The texture the summoned body shows.
  platform::Texture* ShownSkin(const game::Dino& dino) const {
    const platform::SkinnedMeshRenderer* r = dino.rend.Get();
    const platform::Material* m = r ? r->sharedMaterial() : nullptr;
    return m ? m->mainTexture() : nullptr;
  }
  /// Copies of the decor under the level on screen.
  int DecorsInLevel() const {
    const game::Map* level = d.w.game->map().Get();
    if (!level) return 0;
    int n = 0;
    for (const platform::Transform* c : level->transform().children())
      if (c->sceneObject().name == "Grove" && !c->sceneObject().destroyed()) ++n;
    return n;
  }

  dna_test::DnaWorld d;
  platform::SceneObject* shelf = nullptr;
  platform::SceneObject* decor = nullptr;
  game::MvtController* mvt = nullptr;
  game::SummonManager* summon = nullptr;
  platform::Text* tName = nullptr;
  platform::Text* tIndex = nullptr;
  platform::Text* tTotal = nullptr;
};

}  // namespace summon_test
