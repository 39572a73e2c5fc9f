/*
 * Pins down how a stored level number becomes a level template, how the catalogue's two limits are
 * held to the template files present, and what happens when a level starts. The run-time tests
 * write templates into a temporary content root, build the services and the game over it with
 * GameWorld, then set the level and ask GetMap or step the world. Templates and configuration have
 * to be in place before Build, which already acts on them. A chosen template is kept until
 * SetMapLast(nullptr) clears it, so a test that wants a new choice makes that call first. The
 * checker tests need no game: they write a small scene and compare the complete error list.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>

#include "effects/vfx_manager.h"
#include "frame/game_world_fixture.h"
#include "platform/content/content_check.h"
#include "platform/content/resources.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "run/mvt_controller.h"
#include "run/player.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;

namespace {

std::string TemplateName(const Ref<Map>& m) {
  return m ? m->sceneObject().name : "<none>";
}

}  // namespace

// Levels count from 1 and templates from 0, so level 3 plays Map2 and level 5 the last of the
// five, Map4. Zero and negative levels fall back to Map0.
TEST(ResourcesManager, FirstLevelsPlayTheTemplatesInOrder) {
  // The smallest int is among the cases because taking 1 from it would overflow; it has to end at
  // Map0 like any other level below 1.
  const std::pair<int, const char*> cases[] = {{1, "Map0"},  {3, "Map2"},
                                               {5, "Map4"},  {0, "Map0"},
                                               {-4, "Map0"}, {std::numeric_limits<int>::min(), "Map0"}};
  // Each case gets its own world, since a template kept from the case before would hide the new
  // choice.
  for (auto [level, expected] : cases) {
    GameWorld w;
    w.content.WriteMaps(5);
    // Only the services root is built here; the test puts its own catalogue together below.
    w.Build(false);
    auto* o = w.world.Create("Catalogue");
    auto* data = o->AddComponent<DataManager>();
    // The object is inactive while the manager is added, so numberMaps is already 5 when
    // activation wakes it.
    o->SetActive(false);
    auto* rm = o->AddComponent<ResourcesManager>();
    rm->numberMaps = 5;
    o->SetActive(true);
    data->SetInt(DataManager::LEVEL, level);
    EXPECT_EQ(TemplateName(rm->GetMap()), expected) << "level " << level;
  }
}

// Level 9 lies past the five templates, so the choice is random. With the first two ignored, only
// the indices 2 to 4 may come up.
TEST(ResourcesManager, BeyondTheCatalogueDrawsFromIgnoreFirstOnAndKeepsTheDrawUntilAWin) {
  GameWorld w;
  w.content.WriteMaps(5);
  w.Build(true, 5, 2);
  w.data->SetInt(DataManager::LEVEL, 9);
  std::set<std::string> drawn;
  // Forty fixed seeds make the run repeatable and give each of the three templates ample chance to
  // appear.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Random::Seed(seed);
    w.resources->SetMapLast(nullptr);  // what a win does
    const std::string first = TemplateName(w.resources->GetMap());
    // The generator is not seeded again before this second call, so a fresh draw would differ in
    // some of the rounds; equality in all of them shows that the first draw is kept.
    EXPECT_EQ(TemplateName(w.resources->GetMap()), first) << "the same template without a win";
    drawn.insert(first);
  }
  // Equality checks both ends of the range: Map0 or Map1 in the set would mean the ignored
  // templates are drawn, and a missing Map4 that the upper bound stops short.
  EXPECT_EQ(drawn, (std::set<std::string>{"Map2", "Map3", "Map4"}));
}

// Raising the level is not enough to change the template. The kept choice answers until it is
// cleared, which lets a level be replayed unchanged.
TEST(ResourcesManager, AfterAWinTheNextChoiceFollowsTheNewLevel) {
  GameWorld w;
  w.content.WriteMaps(3);
  w.Build(true, 3);
  EXPECT_EQ(TemplateName(w.resources->GetMap()), "Map0");
  // The level is now 2, which would select Map1, but the kept Map0 still takes precedence.
  w.data->NextLevel();
  EXPECT_EQ(TemplateName(w.resources->GetMap()), "Map0") << "still replaying";
  w.resources->SetMapLast(nullptr);
  EXPECT_EQ(TemplateName(w.resources->GetMap()), "Map1");
  // With three templates, index 4 wraps to 4 mod 3 = 1. The pointers are compared, so both calls
  // must hand out the same loaded template and not two equal copies.
  EXPECT_EQ(w.resources->GetMapAt(4).Get(), w.resources->GetMapAt(1).Get()) << "numbers wrap onto the cache";
}

// A template that is there but cannot be built (the catalogue counts it) gives no level.
TEST(ResourcesManager, UnbuildableTemplateGivesNoLevelAndTheGameGoesOn) {
  GameWorld w;
  w.content.WriteMaps(1);
  // The array and the object are never closed, so parsing fails, yet the file name still counts
  // towards the numbering and numberMaps may stay at 2.
  w.content.Write("Resources/Maps/Map1.json", R"({"name": "Map1", "children": [)");
  w.Build(true, 2);
  // Level 2 selects index 1, the template that cannot be built.
  w.data->SetInt(DataManager::LEVEL, 2);
  w.world.Step();
  EXPECT_FALSE(w.game->map());
  EXPECT_TRUE(w.world.Logged("[Game] the level catalogue gave no level template: nothing to play"));
  EXPECT_EQ(w.game->state(), States::Home);
}

TEST(ResourcesManager, GetCountStopsAtTheFirstGapInTheNumbering) {
  game_test::ContentRoot content;
  // Map1 lies in a subfolder and still counts. Map2 is absent, so counting ends at 2 although Map3
  // exists, and the text file does not match the pattern.
  for (const char* f : {"Maps/Map0.json", "Maps/Old/Map1.json", "Maps/Map3.json", "Maps/Readme.txt"})
    content.Write(std::string("Resources/") + f, "{}");
  EXPECT_EQ(ResourcesManager::GetCount("Maps", "Map*"), 2);
  EXPECT_EQ(ResourcesManager::GetCount("Nothing", "Map*"), 0);
}

// Runs every pairing of two build kinds and three log selections; only a development build with
// selection 1 may print the lines.
TEST(AResourcesManager, DebugLinesOnlyUnderExactlyTheResourceLoadingSelectionOfADevelopmentBuild) {
  for (bool developmentBuild : {true, false}) {
    // 3 is included because it contains the bit of 1: a test by bit mask would print the lines
    // there, an exact comparison does not.
    for (int activeLogs : {0, 1, 3}) {
      GameWorld w;
      // The build kind and the log selection are set before Build, which hands them to the
      // services root.
      w.developmentBuild = developmentBuild;
      w.config->activeLogs = activeLogs;
      w.content.Write("Resources/Texts/A.txt", "a");
      w.content.Write("Resources/Texts/B.txt", "b");
      w.Build();
      // The absent file yields an empty value in every pairing; only the log line about it depends
      // on the selection.
      EXPECT_EQ(w.resources->LoadJson<std::vector<int>>("Config/Absent"), std::vector<int>{});
      const auto texts = w.resources->LoadDictionary<TextAsset>("Texts");
      EXPECT_EQ(texts.size(), 2u);
      // A shipping build silences the selection whatever the configuration says.
      const bool shown = developmentBuild && activeLogs == 1;
      const std::string label =
          std::to_string(activeLogs) + (developmentBuild ? ", development" : ", shipping");
      EXPECT_EQ(w.world.Logged("[GameUtils - Ressource Loader] [JSON]: Config/Absent not found !"), shown)
          << label;
      EXPECT_EQ(w.world.Logged("[GameUtils - Ressource Loader] [Texts] : 2 TextAsset load !"), shown)
          << label;
    }
  }
}

TEST(Map, LevelStartResetsThePlayerRenewsTrashAndSpawnsTheStrandAtTheSpawnPoint) {
  GameWorld w;
  w.content.WriteMaps(1);
  w.Build();
  // A real player (it registers itself) whose movement controller stands away from the start,
  // so that its reset shows.
  SceneObject* playerObject = w.world.Create("Player");
  // Kept inactive until the spawn point and the controller are assigned, so the player never wakes
  // half set up.
  playerObject->SetActive(false);
  auto* player = playerObject->AddComponent<Player>();
  SceneObject* rig = w.world.Create("MvtController", &playerObject->transform());
  rig->AddComponent<Rigidbody>();
  auto* controller = rig->AddComponent<MvtController>();
  rig->transform().SetPosition({4, 4, 4});
  SceneObject* spawn = w.world.Create("DnaSpawn", &playerObject->transform());
  // The player at (0, 1, 0) and the local offset (0, 2, 3) put the spawn point at (0, 3, 3) in the
  // world, where the strand is expected below.
  playerObject->transform().SetPosition({0, 1, 0});
  spawn->transform().SetLocalPosition({0, 2, 3});
  player->dnaSpawnPosition = &spawn->transform();
  player->playerMvtController = controller;
  playerObject->SetActive(true);
  ASSERT_EQ(KVBehaviour::PLAYER.Get(), player);
  // The template has scale 3, so a strand of size 1 proves that spawning sets the size and does
  // not inherit it.
  w.content.Write("Resources/Effects/Strand.json", R"({"name": "Strand", "scale": 3})");
  w.content.Write("Resources/Decors/Decoy.json", R"({"name": "Decoy"})");
  auto* effects = w.world.Create("Vfx")->AddComponent<VfxManager>();
  // A decoy of the same name in the decors: the strand is an effect.
  effects->decors.push_back({"DnaSeq", Resources::Load<SceneObject>("Decors/Decoy")});
  effects->prefabs.push_back({"DnaSeq", Resources::Load<SceneObject>("Effects/Strand")});
  ASSERT_TRUE(effects->prefabs[0].prefab);
  // Assigned before the first step, because the level start looks for the effects catalogue
  // through the game.
  w.game->vfxManager = effects;
  w.world.Step();  // Game enters Home: Trash and the level instance
  // This reference does not keep the container alive: it turns empty once the object is destroyed,
  // which is how the replacement is detected below.
  const Ref<Transform> trashAtLoad = w.game->trash;
  w.world.Step();  // the level instance starts
  // Gravity has had the frame's physics steps since the reset.
  EXPECT_NEAR(glm::length(controller->transform().position() - Vec3(0, 0.5f, 0)), 0.0f, 0.01f)
      << "the player was reset";
  EXPECT_FALSE(trashAtLoad) << "the level start threw the old container away";
  ASSERT_TRUE(w.game->trash);
  ASSERT_EQ(w.game->trash->childCount(), 1) << "one strand, spawned into the new container";
  const Transform& strand = *w.game->trash->GetChild(0);
  EXPECT_EQ(strand.sceneObject().name, "Strand");
  EXPECT_NEAR(glm::length(strand.position() - Vec3(0, 3, 3)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(strand.localScale() - Vec3(1, 1, 1)), 0.0f, 1e-5f) << "size 1";
}

TEST(Map, LevelStartWithoutPlayerOrEffectsLogsAndGoesOn) {
  GameWorld w;
  w.content.WriteMaps(1);
  w.Build();
  // The first step loads the level instance and the second starts it; the two messages come from
  // that start.
  w.world.Step(2);
  EXPECT_TRUE(w.world.Logged("[Map] no player in the scene: the level starts without a player reset"));
  EXPECT_TRUE(w.world.Logged("[Map] no effects catalogue in the scene: no DNA strand spawned"));
  EXPECT_TRUE(w.game->map());
}

// The catalogue's two numbers must fit the templates present; the checker says where they do
// not, with the file and the field.
TEST(ResourcesManager, TheCheckerReportsACatalogueThatDoesNotFitItsTemplates) {
  struct Case {
    int numberMaps, ignoreFirst;
    std::vector<int> maps;  // Maps/Map<i> written
    std::vector<std::string> errors;
  };
  // Scene errors name their place by a path: root object 0, its component 0, then the field.
  const std::string at = "/0/components/0/";
  // Files 0 and 2 count as one template, because the numbering breaks at 1. The last case gives
  // two errors at once, and its range 0 to 3 comes from the declared 4, not from the two files
  // present. With numberMaps 0 only the count is reported, as there is no range to measure the
  // second number against.
  const Case cases[] = {
      {2, 1, {0, 1}, {}},
      {3, 0, {0, 1}, {at + "numberMaps: 3 level templates, but only Maps/Map0 to Maps/Map1 exist"}},
      {2, 0, {0, 2}, {at + "numberMaps: 2 level templates, but only Maps/Map0 exists"}},
      {1, 0, {}, {at + "numberMaps: 1 level templates, but no Maps/Map0 exists"}},
      {2, 2, {0, 1}, {at + "ignoreFirstMapRandom: expected 0 to numberMaps - 1 (0 to 1), got 2"}},
      {2, -1, {0, 1}, {at + "ignoreFirstMapRandom: expected 0 to numberMaps - 1 (0 to 1), got -1"}},
      {0, 0, {0}, {at + "numberMaps: expected at least 1 level template, got 0"}},
      {4,
       4,
       {0, 1},
       {at + "numberMaps: 4 level templates, but only Maps/Map0 to Maps/Map1 exist",
        at + "ignoreFirstMapRandom: expected 0 to numberMaps - 1 (0 to 3), got 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("numberMaps " + std::to_string(c.numberMaps) + ", ignoreFirstMapRandom " +
                 std::to_string(c.ignoreFirst));
    testing_support::TestWorld world;
    game_test::ContentRoot content;
    content.Write("scenes/Main.json", R"([{"name": "Catalogue", "components": [{"type": "ResourcesManager", )"
                                      R"("numberMaps": )" +
                                          std::to_string(c.numberMaps) + R"(, "ignoreFirstMapRandom": )" +
                                          std::to_string(c.ignoreFirst) + "}]}]");
    // Each template carries a Map with a known kind, so that the checker finds nothing to report
    // in the templates themselves.
    for (int i : c.maps)
      content.Write(
          "Resources/Maps/Map" + std::to_string(i) + ".json",
          R"({"name": "Map)" + std::to_string(i) + R"(", "components": [{"type": "Map", "kind": "Walk"}]})");
    // Messages begin with the content root's folder name, which belongs to the temporary folder,
    // so the expected text is put together at run time.
    const std::string file = std::filesystem::path(content.path()).filename().string() + "/scenes/Main.json";
    std::vector<std::string> expected;
    for (const auto& e : c.errors) expected.push_back(file + ": " + e);
    std::vector<std::string> got;
    for (const auto& e : CheckContent(content.path()).errors) got.push_back(e.ToString());
    // Comparing whole lists also catches an extra error or a changed order.
    EXPECT_EQ(got, expected);
  }
}

// At run time the same catalogue plays what exists, and says so once.
TEST(ResourcesManager, ACatalogueBeyondItsTemplatesIsClampedToThemWithOneLine) {
  GameWorld w;
  w.content.WriteMaps(2);
  w.world.ClearLog();
  // 5 is cut to the 2 templates present first; 7 is then measured against the new range 0 to 1 and
  // becomes 1.
  w.Build(true, 5, 7);
  EXPECT_EQ(w.resources->numberMaps, 2);
  EXPECT_EQ(w.resources->ignoreFirstMapRandom, 1);
  // All lines with the manager's tag are collected, so a second message would fail the comparison
  // as well.
  std::vector<std::string> lines;
  for (const auto& l : w.world.log())
    if (l.find("[ResourcesManager]") != std::string::npos) lines.push_back(l);
  EXPECT_EQ(lines,
            std::vector<std::string>{"[ResourcesManager] numberMaps 5 but only Maps/Map0 to Maps/Map1 exist: "
                                     "using 2; ignoreFirstMapRandom 7 is outside 0 to 1: using 1"});
  // Level 9 is past the catalogue, and the draw runs from index 1 to 1, so every seed must give
  // Map1.
  w.data->SetInt(DataManager::LEVEL, 9);
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    Random::Seed(seed);
    w.resources->SetMapLast(nullptr);
    EXPECT_EQ(TemplateName(w.resources->GetMap()), "Map1");
  }
}

// Every level says what kind of course it is; a level without one, or with a kind the game does
// not know, is reported at its Map component.
TEST(Map, TheCheckerReportsALevelWithoutAKnownKind) {
  struct Case {
    const char* component;
    std::vector<std::string> errors;  // none when the level is sound
  };
  const std::string none = "kind: expected the course kind (Walk, Water, Walls or Air), got none";
  const Case cases[] = {
      {R"({"type": "Map", "kind": "Water"})", {}},
      {R"({"type": "Map", "kind": "Air"})", {}},
      {R"({"type": "Map"})", {none}},
      {R"({"type": "Map", "kind": 7})",
       {"kind: expected the course kind (Walk, Water, Walls or Air), got 7"}},
      // The name is refused as it is read, and the level is then left without a kind.
      {R"({"type": "Map", "kind": "Lava"})",
       {"kind: unknown enum name \"Lava\" (one of Walk, Water, Walls, Air)", none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    testing_support::TestWorld world;
    game_test::ContentRoot content;
    // The catalogue asks for exactly the one template written below, which leaves the course kind
    // as the only possible complaint.
    content.Write("scenes/Main.json", R"([{"name": "Catalogue", "components": [{"type": "ResourcesManager", )"
                                      R"("numberMaps": 1, "ignoreFirstMapRandom": 0}]}])");
    content.Write("Resources/Maps/Map0.json",
                  std::string(R"({"name": "Map0", "components": [)") + c.component + "]}");
    std::vector<std::string> got;
    for (const auto& e : CheckContent(content.path()).errors) got.push_back(e.ToString());
    std::vector<std::string> expected;
    // These errors point into the template file, not the scene, and there the Map is component 0
    // of the root object.
    for (const std::string& e : c.errors)
      expected.push_back(std::filesystem::path(content.path()).filename().string() +
                         "/Resources/Maps/Map0.json: /components/0/" + e);
    EXPECT_EQ(got, expected);
  }
}

// A level change lets go of the assets nothing uses any more; the level templates and what is
// still held stay loaded.
TEST(ResourcesManager, ALevelChangeReleasesTheAssetsNothingHoldsButKeepsTheTemplates) {
  GameWorld w;
  w.content.WriteMaps(2);
  w.content.Write("Resources/Texts/Unused.txt", "u");
  w.content.Write("Resources/Texts/Held.txt", "h");
  w.Build(true, 2);
  w.world.Step();
  const Map* firstTemplate = w.resources->GetMapAt(0).Get();
  // Held weakly, so the test can see the asset go without keeping it alive itself.
  std::weak_ptr<TextAsset> unused = w.resources->Load<TextAsset>("Texts/Unused");
  const std::shared_ptr<TextAsset> held = w.resources->Load<TextAsset>("Texts/Held");
  ASSERT_FALSE(unused.expired()) << "the cache holds it";
  w.world.Step(2);
  EXPECT_FALSE(unused.expired()) << "nothing is released before the level changes";

  // The game already stands in Home, so it goes through Playing to enter Home anew, and that entry
  // loads a level.
  w.game->SetState(States::Playing);
  w.game->SetState(States::Home);  // the next level is loaded
  w.world.Step(2);
  EXPECT_TRUE(unused.expired()) << "only the cache held it";
  // The same pointer comes back, so the held asset stayed in the cache and was not read a second
  // time.
  EXPECT_EQ(w.resources->Load<TextAsset>("Texts/Held"), held);
  EXPECT_EQ(w.resources->GetMapAt(0).Get(), firstTemplate) << "the cached template stays";
  EXPECT_EQ(Resources::Load<Map>("Maps/Map0"), firstTemplate);
}
