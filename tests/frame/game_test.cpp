/*
 * Exercises the game's state machine from start-up through Home, Playing, Win and Lose, together
 * with what each change touches: menus, the level instance, the Trash container, stored progress,
 * analytics and listeners. Most cases write map files, build a GameWorld and step once, which
 * brings the game to Home, before they change state by hand. Destroyed objects stay in the tree
 * until the frame ends, so the helpers that count children skip them, and several cases check both
 * before and after a step. Two cases use a bare TestWorld to see how Game copes without its
 * managers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <nlohmann/json.hpp>

#include "frame/game_world_fixture.h"
#include "platform/core/scene.h"
#include "presentation/menu_end.h"
#include "presentation/menu_game.h"
#include "presentation/menu_home.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;

namespace game {
// Failure messages name the states.
void PrintTo(States s, std::ostream* os) {
  *os << StateName(s);
}
}  // namespace game

namespace {

// Held as base pointers so that Shown can treat the four menus alike. The order home, play, lose,
// win is also the order of its flags.
struct Menus {
  AMenu* home;
  AMenu* play;
  AMenu* lose;
  AMenu* win;
};

/// The four real menus, without buttons or widgets: Game shows and hides them through AMenu.
Menus AddMenus(GameWorld& w) {
  auto* home = w.world.Create("MenuHome")->AddComponent<MenuHome>();
  auto* play = w.world.Create("MenuGame")->AddComponent<MenuGame>();
  auto* lose = w.world.Create("MenuLose")->AddComponent<MenuLose>();
  auto* win = w.world.Create("MenuWin")->AddComponent<MenuWin>();
  // Game reaches the menus through these fields, so they must be set before the state changes
  // whose menus a test looks at.
  w.game->menuHome = home;
  w.game->menuGame = play;
  w.game->menuLose = lose;
  w.game->menuWin = win;
  return Menus{home, play, lose, win};
}

/// Which menus are shown, as a string of four flags (home, game, lose, win).
std::string Shown(const Menus& m) {
  std::string s;
  for (AMenu* menu : {m.home, m.play, m.lose, m.win}) s += menu->sceneObject().activeSelf() ? '1' : '0';
  return s;
}

// Looks at direct children only and matches the full name. An object destroyed in the current
// frame is still among the children, so it is filtered out.
std::vector<SceneObject*> ChildrenNamed(SceneObject* parent, const std::string& name) {
  std::vector<SceneObject*> out;
  for (Transform* c : parent->transform().children())
    if (c->sceneObject().name == name && !c->sceneObject().destroyed()) out.push_back(&c->sceneObject());
  return out;
}

// Recognises a level by its Map component rather than by name, since the instance's name varies
// with the template (Map0, Map1).
int LevelInstances(SceneObject* gameObject) {
  int n = 0;
  for (Transform* c : gameObject->transform().children())
    if (c->sceneObject().GetComponent<Map>() && !c->sceneObject().destroyed()) ++n;
  return n;
}

/// How many log lines are exactly `line`.
std::ptrdiff_t LinesLogged(const testing_support::TestWorld& world, const std::string& line) {
  return std::count(world.log().begin(), world.log().end(), line);
}

// Each line of the file is one JSON object. A missing file gives an empty list because the first
// getline fails, while a malformed line throws from parse and fails the test.
std::vector<nlohmann::json> AnalyticsLines(const std::string& dir) {
  std::vector<nlohmann::json> out;
  std::ifstream in(dir + "/analytics.jsonl");
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

/// Hears the state changes as the camera rig and the movement controller do: it subscribes in
/// its creation hook. What it hears goes to a list that outlives it.
class StateListener : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "TestStateListener";
  // Must be set before OnCreate runs, because the hook copies the pointer once. A test therefore
  // adds this component to an inactive object, sets the list, and then activates it.
  std::vector<States>* heard = nullptr;
  void OnCreate() override {
    KVBehaviour::OnCreate();
    std::vector<States>* out = heard;
    // The callback captures the list and not the component, while passing *this ties the
    // subscription to the component's lifetime. Once the component is destroyed, Game should drop
    // the entry.
    game()->onStateChanged().Subscribe(*this, [out](States s) { out->push_back(s); });
  }
};

/// Plays the dying part of a run (the player, or the finish line for a win): it asks for the end
/// of the level a while later, and its object may be taken away before the wait is over.
class RunEnder : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "TestRunEnder";
  // The wait is handed to Game and not kept in this component, so it can outlast the component.
  // The times, 1 second for a win and 0.5 for a loss, must match the wait column of the test that
  // uses them.
  void End(bool win) {
    if (win)
      game()->WinAfter(1.0f);
    else
      game()->LoseAfter(0.5f);
  }
};

}  // namespace

TEST(Game, StartUpRaisesHomeOnceAndLeavesALevelInstanceUnderTheGame) {
  GameWorld w;
  w.content.WriteMaps(1);
  w.Build();
  std::vector<States> events;
  // Subscribed before the first step, because Home is raised during the first frame. The steps
  // after it show that Home is not raised again.
  w.game->onStateChanged().Subscribe([&](States s) { events.push_back(s); });
  w.world.Step(3);
  EXPECT_EQ(events, std::vector<States>{States::Home});
  ASSERT_TRUE(w.game->map());
  EXPECT_EQ(w.game->map()->sceneObject().parent(), w.gameObject);
  EXPECT_EQ(w.game->map()->sceneObject().name, "Map0");
  EXPECT_EQ(LevelInstances(w.gameObject), 1);
  EXPECT_EQ(ChildrenNamed(w.gameObject, "Trash").size(), 1u);
}

// The play count stays at 1 across Playing, Playing, Home, Playing: the repeated state is ignored,
// and the return to Home does not close the game for the services, so the later start is not a new
// one.
TEST(Game, RepeatedStateRaisesNothingAndBackButtonReportsNothing) {
  GameWorld w;
  w.content.WriteMaps(1);
  w.Build();
  w.world.Step();
  std::vector<States> events;
  w.game->onStateChanged().Subscribe([&](States s) { events.push_back(s); });
  w.game->SetState(States::Playing);
  w.game->SetState(States::Playing);
  EXPECT_EQ(events, std::vector<States>{States::Playing});
  EXPECT_EQ(w.prefs().GetInt("KV_PLAYER_GAME_COUNT"), 1);
  w.game->SetState(States::Home);  // in-game back button
  EXPECT_TRUE(w.kv->HasGameStarted()) << "no end report on the way back";
  w.game->SetState(States::Playing);
  EXPECT_EQ(w.prefs().GetInt("KV_PLAYER_GAME_COUNT"), 1) << "the second start is dropped by the services";
}

// Level 1 plays Map0 and level 2 plays Map1. The win moves the stored level to 2 before Home loads
// again, yet its analytics line must still carry level 1, the level that was played; the loss that
// follows is reported as level 2.
TEST(Game, WinAdvancesTheLevelShowsTheWinMenuAndTheNextStartReportsTheNewLevel) {
  GameWorld w;
  w.content.WriteMaps(3);
  // Sends the analytics file to the temporary content folder, where AnalyticsLines looks for it
  // later.
  w.services().localAnalytics().SetDirectory(w.content.path());
  w.Build(true, 3);
  Menus m = AddMenus(w);
  w.world.Step();
  EXPECT_EQ(Shown(m), "1000");
  w.game->SetState(States::Playing);
  EXPECT_EQ(Shown(m), "0100");
  w.game->Win();
  EXPECT_EQ(w.game->state(), States::Win);
  EXPECT_EQ(Shown(m), "0001");
  EXPECT_EQ(w.data->GetLevel(), 2);
  EXPECT_FALSE(w.resources->mapLast()) << "a win forgets the played template";
  w.game->SetState(States::Home);
  // The level's name is read after a frame, when the instance from the won run has been removed.
  w.world.Step();
  EXPECT_EQ(w.game->map()->sceneObject().name, "Map1");
  w.game->SetState(States::Playing);
  w.game->Lose();
  const auto lines = AnalyticsLines(w.content.path());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["level"], 1);
  EXPECT_EQ(lines[0]["status"], "WIN");
  EXPECT_EQ(lines[1]["level"], 2);
  EXPECT_EQ(lines[1]["status"], "LOSE");
  EXPECT_EQ(w.data->GetLevel(), 2) << "a loss keeps the level";
}

// At Home both calls are ignored. While Playing the first one decides: after Lose the game is no
// longer Playing, so the later Win changes neither the state nor the level, and the run counts as
// one level played.
TEST(Game, WinAndLoseActOnlyWhilePlaying) {
  GameWorld w;
  w.content.WriteMaps(1);
  w.Build();
  w.world.Step();
  w.game->Win();
  w.game->Lose();
  EXPECT_EQ(w.game->state(), States::Home);
  w.game->SetState(States::Playing);
  w.game->Lose();
  w.game->Win();  // the finish line reached after the death
  EXPECT_EQ(w.game->state(), States::Lose);
  EXPECT_EQ(w.data->GetLevel(), 1);
  EXPECT_EQ(w.kvData->GetInt(KVDataManager::LEVEL_PLAYED, 0), 1);
}

TEST(Game, AfterALossHomeReloadsTheSameTemplateEvenARandomOne) {
  GameWorld w;
  w.content.WriteMaps(4);
  w.Build(true, 4, 1);
  // Written before the first step, since that step enters Home and picks the template. Level 9 has
  // no map of its own among the four.
  w.prefs().SetInt("LEVEL1", 9);  // beyond the catalogue: a random template
  w.world.Step();
  const std::string first = w.game->map()->sceneObject().name;
  // Repeated because a fresh random pick could match the first template once by chance; matching
  // in four rounds running is far less likely.
  for (int round = 0; round < 4; ++round) {
    w.game->SetState(States::Playing);
    w.game->Lose();
    w.game->SetState(States::Home);
    w.world.Step();
    EXPECT_EQ(w.game->map()->sceneObject().name, first) << "round " << round;
  }
}

// Round 1 returns to Home through a win, rounds 0 and 2 straight from Playing, so both ways back
// are held to the same count.
TEST(Game, EveryHomeEntryLeavesOneTrashContainerAndOneLevelInstance) {
  GameWorld w;
  w.content.WriteMaps(2);
  w.Build(true, 2);
  w.world.Step(2);
  for (int round = 0; round < 3; ++round) {
    w.game->SetState(States::Playing);
    if (round == 1) w.game->Win();
    w.game->SetState(States::Home);
    // Checked before any step: the old level is still a child but marked destroyed, so
    // LevelInstances counts only the new one.
    EXPECT_EQ(LevelInstances(w.gameObject), 1) << "the old instance is marked, the new one exists";
    w.world.Step(2);  // the end of the frame removes the old ones; the level start renews Trash
    EXPECT_EQ(ChildrenNamed(w.gameObject, "Trash").size(), 1u) << "round " << round;
    EXPECT_EQ(LevelInstances(w.gameObject), 1) << "round " << round;
    // The reference must follow the renewal and lead to a live container, not to the one that was
    // just removed.
    EXPECT_EQ(w.game->trash->sceneObject().name, "Trash");
  }
}

TEST(Game, ClearTrashWithNothingThereJustCreatesTheContainer) {
  testing_support::TestWorld world;
  SceneObject* o = world.Create("Game");
  // Game is moved off the origin so that the check below can tell a container at the world origin
  // from one that merely sits on its parent at x = 5.
  o->transform().SetPosition({5, 0, 0});
  auto* g = o->AddComponent<Game>();
  g->ClearTrash();
  ASSERT_TRUE(g->trash);
  EXPECT_EQ(g->trash->sceneObject().parent(), o);
  EXPECT_NEAR(glm::length(g->trash->position()), 0.0f, 1e-5f);
  EXPECT_FALSE(g->map());
}

TEST(Game, ListenerThatWritesTheStateEndsTheOuterTransition) {
  GameWorld w;
  w.content.WriteMaps(1);
  w.Build();
  Menus m = AddMenus(w);
  w.world.Step();
  std::vector<States> seen;
  // The first listener answers Lose with Home from inside the Lose notification. The nested change
  // runs to its end, so both listeners hear Home, and the outer one then stops before it reaches
  // the second listener. That gives Playing twice, Lose once and Home twice.
  w.game->onStateChanged().Subscribe([&](States s) {
    seen.push_back(s);
    if (s == States::Lose) w.game->SetState(States::Home);
  });
  w.game->onStateChanged().Subscribe([&](States s) { seen.push_back(s); });
  w.game->SetState(States::Playing);
  // Kept so that the level loaded by the nested Home can be told apart from the one that was
  // played.
  const Ref<Map> played = w.game->map();
  w.game->Lose();
  EXPECT_EQ(seen,
            (std::vector<States>{States::Playing, States::Playing, States::Lose, States::Home, States::Home}))
      << "each listener sees each state once, in order; no one hears Lose after Home";
  EXPECT_EQ(w.game->state(), States::Home);
  EXPECT_EQ(Shown(m), "1000") << "the menu of the state the game is in";
  EXPECT_NE(w.game->map(), played) << "the nested Home loaded the level again";
}

TEST(Game, StateListenerIsNotCalledOnceItsComponentIsDestroyed) {
  enum class End { Kept, Destroyed, DestroyedThisFrame, ObjectDestroyed, ParentDestroyed };
  for (End end :
       {End::Kept, End::Destroyed, End::DestroyedThisFrame, End::ObjectDestroyed, End::ParentDestroyed}) {
    GameWorld w;
    w.content.WriteMaps(1);
    w.Build();
    w.world.Step();
    std::vector<States> heard;
    // Taken before the listener exists, so that a return to this number later shows its
    // subscription is gone.
    const std::size_t before = w.game->onStateChanged().size();
    SceneObject* parent = w.world.Create("Rig");
    SceneObject* o = w.world.Create("Camera", &parent->transform());
    // Inactive while the component is added, so that heard is set before the creation hook reads
    // it.
    o->SetActive(false);
    auto* listener = o->AddComponent<StateListener>();
    listener->heard = &heard;
    o->SetActive(true);
    w.game->SetState(States::Playing);
    ASSERT_EQ(heard, std::vector<States>{States::Playing});
    switch (end) {
      case End::Kept:
        break;
      case End::Destroyed:
      case End::DestroyedThisFrame:
        w.scene().Destroy(listener);
        break;
      case End::ObjectDestroyed:
        w.scene().Destroy(o);
        break;
      case End::ParentDestroyed:
        w.scene().Destroy(parent);
        break;
    }
    // DestroyedThisFrame skips the step, so Lose is raised while the component is only marked as
    // destroyed. It must not be called even then.
    if (end != End::DestroyedThisFrame) w.world.Step();
    w.game->Lose();
    const std::vector<States> expected = end == End::Kept ? std::vector<States>{States::Playing, States::Lose}
                                                          : std::vector<States>{States::Playing};
    EXPECT_EQ(heard, expected) << static_cast<int>(end);
    if (end != End::Kept) {
      EXPECT_EQ(w.game->onStateChanged().size(), before) << "dropped, not only skipped";
    }
  }
}

TEST(Game, ADeathOrAFinishAlwaysEndsTheLevelWhateverBecomesOfItsComponent) {
  enum class Then { Kept, Deactivated, Destroyed, LevelReplacedUnderIt };
  struct Case {
    bool win;
    float wait;  // game seconds between the call and the end of the level
    Then then;
  };
  // The waits repeat those in RunEnder::End. What varies is the fate of the component while the
  // wait runs: left alone, switched off, destroyed, or removed along with its level.
  const Case cases[] = {{false, 0.5f, Then::Kept},      {false, 0.5f, Then::Deactivated},
                        {false, 0.5f, Then::Destroyed}, {false, 0.5f, Then::LevelReplacedUnderIt},
                        {true, 1.0f, Then::Kept},       {true, 1.0f, Then::Deactivated}};
  for (const Case& c : cases) {
    const std::string label =
        std::string(c.win ? "win" : "loss") + " " + std::to_string(static_cast<int>(c.then));
    GameWorld w;
    w.content.WriteMaps(1);
    w.Build();
    w.world.Step();
    // Parented to the level instance, so that clearing the level takes this object away too.
    SceneObject* dino = w.world.Create("Dino", &w.game->map()->transform());
    auto* ender = dino->AddComponent<RunEnder>();
    w.game->SetState(States::Playing);
    ender->End(c.win);
    switch (c.then) {
      case Then::Kept:
        break;
      case Then::Deactivated:
        dino->SetActive(false);
        break;
      case Then::Destroyed:
        w.scene().Destroy(dino);
        break;
      case Then::LevelReplacedUnderIt:
        w.game->ClearTrash();  // the level instance, and the dinosaur in it, go at the frame's end
        break;
    }
    // The state is looked at on both sides of the deadline: a loss with a 0.5 second wait at about
    // 0.4 and 0.6 seconds, a win with a 1 second wait at about 0.9 and 1.1.
    w.world.StepSeconds(c.wait - 0.1f);
    EXPECT_EQ(w.game->state(), States::Playing) << label << ": not before the wait is over";
    w.world.StepSeconds(0.2f);
    EXPECT_EQ(w.game->state(), c.win ? States::Win : States::Lose) << label;
  }
}

// The game is Playing both when the end is asked for and when its wait runs out, so the state
// alone cannot tell the two runs apart. The pending end must belong to the run that asked for it.
TEST(Game, AnEndAskedInAnEarlierRunDoesNotEndTheNextOne) {
  GameWorld w;
  w.content.WriteMaps(1);
  w.Build();
  w.world.Step();
  auto* ender = w.world.Create("Player")->AddComponent<RunEnder>();
  w.game->SetState(States::Playing);
  ender->End(false);
  w.game->SetState(States::Home);  // the back button, before the death's wait is over
  w.game->SetState(States::Playing);
  // Twice the 0.5 second wait of a loss, so a leftover end would have struck by now.
  w.world.StepSeconds(1.0f);
  EXPECT_EQ(w.game->state(), States::Playing);
}

// No menus are added here. Home is entered twice, by the first step and by the return from
// Playing, yet the missing menuHome is logged once, so the line is written per reference and not
// per use.
TEST(Game, MissingSceneReferencesAreSkippedWithOneLineEach) {
  GameWorld w;
  w.content.WriteMaps(1);
  w.Build();
  w.world.Step();
  w.game->SetState(States::Playing);
  w.game->SetState(States::Home);
  EXPECT_EQ(LinesLogged(w.world, "[Game] no menuHome in the scene: skipped"), 1);
  EXPECT_EQ(LinesLogged(w.world, "[Game] no menuGame in the scene: skipped"), 1);
  EXPECT_TRUE(w.game->map()) << "the level still loads";
}

// Only Game exists, with no resources, services or data manager. The walk through Home, Playing,
// Win and Home again passes the places that would use them, and each missing one may log a single
// line without stopping the state change.
TEST(Game, MissingSingletonsAreSkippedWithOneLineEachAndTheStatesStillChange) {
  testing_support::TestWorld world;
  Game* game = world.Create("Game")->AddComponent<Game>();
  world.Step();  // Home: the level catalogue is asked for a level
  game->SetState(States::Playing);
  game->SetState(States::Win);
  game->SetState(States::Home);
  EXPECT_EQ(LinesLogged(world, "[Game] no resourcesManager in the scene: skipped"), 1);
  EXPECT_EQ(LinesLogged(world, "[Game] no kvManager in the scene: skipped"), 1);
  EXPECT_EQ(LinesLogged(world, "[Game] no dataManager in the scene: skipped"), 1);
  EXPECT_EQ(game->state(), States::Home);
}
