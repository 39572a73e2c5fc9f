#include "run/ghost_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/dev_race.h"
#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/core/read_file.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "publisher/kv_data_manager.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/dino.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

/// What one race of the shipped first level showed.
struct Raced {
  States outcome = States::None;
  double raceTime = 0;
  Vec3 end{0.0f};
  std::vector<std::string> log;
  int framesWithGhost = 0;
  /// Largest distance between the ghost and the best run's pose at the same race time.
  float ghostOffTrack = 0;
  bool ghostHadBodyOrCollider = false;
  bool ghostTranslucent = true;
};

/// The main scene racing Plodder on Map0 (the first level, which a walker left alone wins), with
/// the ghost runner keeping its files in `folder`.
Raced Race(const std::string& folder, bool show, bool allowed = true) {
  game_test::UseShippedContent();
  testing_support::TestWorld world;
  EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
  auto* dev = world.Create("DevRace")->AddComponent<DevRace>();
  dev->course = "Map0";
  dev->dino = "Plodder";
  auto* runner = world.scene().FindComponent<GhostRunner>();
  if (!runner) runner = world.Create("Ghosts")->AddComponent<GhostRunner>();
  runner->SetDataFolder(folder);
  runner->SetAllowed(allowed);
  if (!show) world.scene().FindComponent<KVDataManager>()->ToggleGhosts();
  const std::optional<GhostTrack> best = LoadGhost(GhostFileName(folder, 1), 1, "Map0");

  Raced r;
  Game* g = world.scene().FindComponent<Game>();
  for (int frame = 0; frame < 60 * 40; ++frame) {
    world.Step();
    if (g->state() == States::Win || g->state() == States::Lose) break;
    SceneObject* ghost = runner->ghost();
    if (!ghost) continue;
    ++r.framesWithGhost;
    if (best) {
      const GhostPose want = best->At(static_cast<float>(runner->raceTime()));
      r.ghostOffTrack =
          std::max(r.ghostOffTrack, glm::distance(ghost->transform().position(), want.position));
    }
    r.ghostHadBodyOrCollider = r.ghostHadBodyOrCollider || ghost->GetComponentInChildren<Collider>(true) ||
                               ghost->GetComponentInChildren<Rigidbody>(true) ||
                               ghost->GetComponentInChildren<Dino>(true);
    for (SkinnedMeshRenderer* m : ghost->GetComponentsInChildren<SkinnedMeshRenderer>(true))
      r.ghostTranslucent =
          r.ghostTranslucent && m->material()->IsTransparent() && m->material()->color().a < 1;
  }
  world.Step(90);  // the win's save, one frame later
  r.outcome = g->state();
  r.raceTime = runner->raceTime();
  if (const Player* p = world.scene().FindComponent<Player>())
    r.end = p->playerMvtController->transform().position();
  r.log = world.log();
  return r;
}

std::string Bytes(const std::string& path) {
  std::string out, error;
  platform::ReadRegularFile(path, 1 << 24, out, error);
  return out;
}

}  // namespace

// The first win keeps its ghost; the next race of the level runs beside it, translucent and with
// nothing that collides, and ends as the first did, with the same log line for line.
TEST(GhostRunner, AWonLevelIsRacedAgainBesideItsGhostWithTheSameOutcomeAndLog) {
  testing_support::TempDir dir;
  const std::string file = GhostFileName(dir.path(), 1);
  const Raced first = Race(dir.path(), true);
  ASSERT_EQ(first.outcome, States::Win);
  EXPECT_EQ(first.framesWithGhost, 0);
  const auto kept = LoadGhost(file, 1, "Map0");
  ASSERT_TRUE(kept) << "the win kept no ghost";
  EXPECT_EQ(kept->dino, "Dinos/Plodder");
  EXPECT_GT(kept->finishTime, 1.0f);
  EXPECT_NEAR(kept->Duration(), kept->finishTime, 0.1f);
  const std::string keptBytes = Bytes(file);

  const Raced second = Race(dir.path(), true);
  EXPECT_GT(second.framesWithGhost, 60);
  EXPECT_LT(second.ghostOffTrack, 1e-3f);
  EXPECT_FALSE(second.ghostHadBodyOrCollider);
  EXPECT_TRUE(second.ghostTranslucent);
  EXPECT_EQ(second.outcome, first.outcome);
  EXPECT_EQ(second.raceTime, first.raceTime);
  EXPECT_EQ(second.end, first.end);
  EXPECT_EQ(second.log, first.log);
  EXPECT_EQ(Bytes(file), keptBytes) << "an equal time is no better run";

  // Switched off: no ghost, the same race.
  const Raced hidden = Race(dir.path(), false);
  EXPECT_EQ(hidden.framesWithGhost, 0);
  EXPECT_EQ(hidden.log, first.log);
}

// The bot's races (ghosts not allowed) keep no track and race beside none.
TEST(GhostRunner, ARaceWithoutGhostsKeepsNoFile) {
  testing_support::TempDir dir;
  const Raced r = Race(dir.path(), true, false);
  ASSERT_EQ(r.outcome, States::Win);
  EXPECT_FALSE(std::filesystem::exists(GhostFileName(dir.path(), 1)));
}

// Only a faster win replaces the level's ghost.
TEST(GhostRunner, OnlyAFasterWinReplacesTheGhost) {
  struct Case {
    float storedTime;
    bool replaced;
  };
  for (const Case c : {Case{999.0f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.storedTime);
    testing_support::TempDir dir;
    const std::string file = GhostFileName(dir.path(), 1);
    GhostTrack stored;
    stored.level = 1;
    stored.map = "Map0";
    stored.dino = "Dinos/Treetop";
    stored.finishTime = c.storedTime;
    stored.samples.resize(3);
    ASSERT_TRUE(SaveGhost(file, stored));
    const Raced r = Race(dir.path(), true);
    ASSERT_EQ(r.outcome, States::Win);
    const auto now = LoadGhost(file, 1, "Map0");
    ASSERT_TRUE(now);
    EXPECT_EQ(now->dino, c.replaced ? "Dinos/Plodder" : "Dinos/Treetop");
    EXPECT_EQ(now->finishTime == c.storedTime, !c.replaced);
  }
}
