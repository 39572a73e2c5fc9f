/*
 * Drives the home, in-game, lose and win menus of a small hand-built world by pressing buttons and
 * Escape, then reads the game state, the active menus, the widgets and the log. The fixture
 * assembles the widget tree, hands the menus to the game and runs one frame, so a test begins on
 * the home screen. From there a test moves with button presses or SetState, and steps frames
 * wherever a start step, a tween or an advert needs time. With adverts on, a state button's change
 * waits for the advert to close; without them it comes within the press itself. Several tests loop
 * over cases and build a fresh world for each, so no tween, advert or player state carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/device_facts.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/menu_end.h"
#include "presentation/menu_game.h"
#include "presentation/menu_home.h"
#include "presentation/setting_manager.h"
#include "publisher/kv_manager.h"
#include "run/joystick.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;

namespace {

/// A device whose network the test switches off and on.
class SwitchableDevice final : public DeviceFacts {
 public:
  // The home menu picks a change up on its next frame, so a test that flips this steps the world
  // before it looks at the canvas.
  bool reachable = true;
  bool NetworkReachable() const override { return reachable; }
  std::string SystemLanguage() const override { return "en"; }
  std::string ApplicationVersion() const override { return "1.0"; }
  std::string ApplicationIdentifier() const override { return "test.menus"; }
};

/// The device must outlive the scene that asks it, so it is built first.
struct DeviceHolder {
  SwitchableDevice device;
};

/// The frame, the services root (with `adverts`, configured with 0.5 s loads, 1 s adverts and no
/// quiet time; without, every interstitial step goes on at once), three level templates,
/// the four menus with their widgets as the main scene lays them out, a summon manager and the
/// player. The first frame runs Game's start step (Home).
struct MenuWorld : DeviceHolder, GameWorld {
  MenuHome* home = nullptr;
  MenuGame* play = nullptr;
  MenuLose* lose = nullptr;
  MenuWin* win = nullptr;
  SummonManager* summon = nullptr;
  Player* player = nullptr;
  SceneObject* noInternetCanvas = nullptr;
  SceneObject* joystickArt = nullptr;
  std::vector<SceneObject*> markers;

  // Both switches are constructor arguments because their settings have to be in place before the
  // first frame: the advert settings go in before Build, and hideJoystick is set while the menu
  // tree is still inactive.
  explicit MenuWorld(bool adverts = false, bool hideJoystick = false) {
    if (adverts) config->adverts = ConfiguredAdverts();
    config->InterstitialInterval = 0;
    content.WriteMaps(3);
    services().SetHeadless(true);
    services().SetDevice(&device);
    Build(true, 3);
    noInternetCanvas = world.Create("NoInternetCanvas", &servicesObject->transform());
    // The canvas starts hidden, so a test that finds it active knows the connection check turned
    // it on.
    noInternetCanvas->SetActive(false);
    noInternet->canvas = noInternetCanvas;

    SceneObject* ui = world.Create("UI");
    ui->SetActive(false);  // every menu is created with the whole tree in place, as on loading
    SceneObject* h = world.Create("MenuHome", &ui->transform());
    home = h->AddComponent<MenuHome>();
    home->bPlay = AddButton("Play", h);
    home->bSetting = AddButton("Settings", h);

    SceneObject* g = world.Create("MenuGame", &ui->transform());
    play = g->AddComponent<MenuGame>();
    play->hideJoystick = hideJoystick;
    play->bBack = AddButton("Back", g);
    play->bCreateDino = AddButton("Create", g);
    play->bRace = AddButton("Race", g);
    play->tutoFly = world.Create("TutoFly", &g->transform());
    play->tutoFly->SetActive(false);
    play->buttonsBannerHolder = &world.Create("ColorBar", &g->transform())->transform();
    SceneObject* highlights = world.Create("Highlights", &g->transform());
    play->highlightHolder = highlights;
    play->highlightHoldersParent = &highlights->transform();
    // Five markers give the valid indices 0 to 4, which makes 5 the first index out of range. The
    // same objects go into the menu's list and into markers in the same order, so an index means
    // the same marker in both.
    for (int i = 0; i < 5; ++i) {
      SceneObject* m = world.Create("Highlight" + std::to_string(i), &highlights->transform());
      markers.push_back(m);
      play->allHighlightHolders.emplace_back(m);
    }
    SceneObject* stick = world.Create("Joystick", &g->transform());
    play->joystick = stick->AddComponent<Joystick>();
    // The handle hangs under the background, so a search for images that starts at joystickArt
    // covers the whole drawing of the stick.
    joystickArt = world.Create("Background", &stick->transform());
    joystickArt->AddComponent<Image>();
    world.Create("Handle", &joystickArt->transform())->AddComponent<Image>();

    SceneObject* l = world.Create("MenuLose", &ui->transform());
    lose = l->AddComponent<MenuLose>();
    lose->bRetry = AddButton("Retry", l);
    SceneObject* wn = world.Create("MenuWin", &ui->transform());
    win = wn->AddComponent<MenuWin>();
    win->bNext = AddButton("Next", wn);
    // Only now do the menus come alive, with their buttons, markers and joystick already assigned.
    // A widget added to a menu belongs above this line.
    ui->SetActive(true);

    summon = world.Create("Summon")->AddComponent<SummonManager>();
    player = world.Create("Player")->AddComponent<Player>();
    player->SetPlayer(player);
    // The game gets its menus and the summon manager before the first Step, because that frame's
    // start step already enters Home and shows the home menu.
    game->menuHome = home;
    game->menuGame = play;
    game->menuLose = lose;
    game->menuWin = win;
    game->summonManager = summon;
    world.Step();
  }

  /// Play from home; the in-game menu wires its buttons in its start step, on the next frame.
  void Play() {
    home->bPlay->Press();
    world.Step();
  }
  // The button goes on an object of its own under the menu, so it is out of reach whenever the
  // menu is inactive, and its scale can be tweened without touching its neighbours.
  Button* AddButton(const char* name, SceneObject* parent) {
    SceneObject* o = world.Create(name, &parent->transform());
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
  }
  /// The settings panel under the services root, closed, with its close button.
  SettingManager* AddSettingsPanel() {
    SceneObject* o = world.Create("Settings", &servicesObject->transform());
    // The object is switched off before the component is added, so the panel is created at its
    // first opening and binds its close button a frame later. Tests that use the open panel
    // therefore step two frames after that first opening.
    o->SetActive(false);
    auto* panel = o->AddComponent<SettingManager>();
    panel->bClose = AddButton("Close", o);
    kv->settingManager = panel;
    return panel;
  }
  /// A summoned dinosaur of `type` waiting for the race.
  Dino* Summon(DinoType type) {
    // The dinosaur is put straight into currentDino, with no strand and no reveal, because the
    // race button looks only for a summon there. Call it after Play, when the level that should
    // own the dinosaur has begun.
    Dino* d = world.Create("Dino")->AddComponent<Dino>();
    d->dinoType = type;
    summon->currentDino = d;
    return d;
  }
  /// Lets the advert gate arm (its first request never shows) and an interstitial load.
  void ArmAdverts() {
    // The empty continuation keeps this first request from changing the state. One second then
    // covers the 0.5 s load. The assertion at the end leaves only this helper when it fails; the
    // calling test carries on.
    ads->ShowInterstitial([] {});
    world.StepSeconds(1);
    ASSERT_TRUE(services().adverts().IsReady(AdvertKind::Interstitial));
  }
  // One digit for each menu in the order home, in-game, lose, win: "1000" is home alone and "0100"
  // is the level alone. A test that compares the whole string also catches a second menu left
  // open.
  std::string Shown() const {
    std::string s;
    for (const AMenu* m : std::initializer_list<const AMenu*>{home, play, lose, win})
      s += m->sceneObject().activeSelf() ? '1' : '0';
    return s;
  }
  // Counts each marker's own flag, so the result does not depend on whether the holder or the menu
  // above it is active.
  int ActiveMarkers() const {
    int n = 0;
    for (SceneObject* m : markers) n += m->activeSelf() ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST(MenuHome, FirstPlayPressGoesToPlayingAtOnceWithoutAnAdvert) {
  MenuWorld w(true);
  w.world.StepSeconds(1);  // an interstitial is loaded: the gate's first-request rule holds it back
  ASSERT_TRUE(w.services().adverts().IsReady(AdvertKind::Interstitial));
  ASSERT_EQ(w.Shown(), "1000");
  // No frame is stepped between the press and the checks, so a continuation put off to the next
  // frame would fail here. The button works already because the constructor's frame ran the home
  // menu's start step.
  w.home->bPlay->Press();
  EXPECT_EQ(w.game->state(), States::Playing) << "the continuation ran at once";
  EXPECT_FALSE(w.ads->IsInterstitialOrRewardedVisible());
  EXPECT_EQ(w.Shown(), "0100");
}

namespace {
/// The four buttons that change the state through the interstitial step: the state whose menu
/// holds each one, and the state its continuation writes.
struct StateButton {
  const char* label;
  States from;
  // The button is fetched through a function because the table exists before any world does. The
  // lambdas capture nothing, which lets them convert to plain function pointers.
  Button* (*button)(MenuWorld&);
  States to;
};
const StateButton kStateButtons[] = {
    {"play", States::Home, [](MenuWorld& w) { return w.home->bPlay.Get(); }, States::Playing},
    {"back", States::Playing, [](MenuWorld& w) { return w.play->bBack.Get(); }, States::Home},
    {"retry", States::Lose, [](MenuWorld& w) { return w.lose->bRetry.Get(); }, States::Home},
    {"next", States::Win, [](MenuWorld& w) { return w.win->bNext.Get(); }, States::Home},
};
}  // namespace

TEST(Menus, EveryStateButtonWaitsForTheInterstitialToClose) {
  for (const StateButton& c : kStateButtons) {
    MenuWorld w(true);
    // SetState goes round the buttons and so makes no advert request of its own. The gate's first
    // request is left for ArmAdverts to use up, and the press under test is then the one that
    // shows an advert.
    w.game->SetState(c.from);
    w.world.Step();  // the menu's start step wires its button
    w.ArmAdverts();
    c.button(w)->Press();
    w.world.Step();
    EXPECT_TRUE(w.ads->interstitialVisible()) << c.label;
    EXPECT_EQ(w.game->state(), c.from) << c.label << ": the press itself changes nothing";
    // The advert runs for 1 s, so 1.2 s takes the world past its close and the continuation that
    // follows.
    w.world.StepSeconds(1.2f);
    EXPECT_FALSE(w.ads->interstitialVisible()) << c.label;
    EXPECT_EQ(w.game->state(), c.to) << c.label << ": the state changes once the advert closes";
  }
}

TEST(Menus, WithoutAnAdvertGateEveryStateButtonGoesOnAtOnceAndSaysWhichMenu) {
  // Adds to the button table the log prefix of the menu that holds the button, so a message
  // written by the wrong menu fails the case.
  struct Case {
    const char* label;
    States from;
    Button* (*button)(MenuWorld&);
    States to;
    const char* line;
  };
  const Case cases[] = {
      {"play", States::Home, [](MenuWorld& w) { return w.home->bPlay.Get(); }, States::Playing,
       "[MenuHome] "},
      {"back", States::Playing, [](MenuWorld& w) { return w.play->bBack.Get(); }, States::Home,
       "[MenuGame] "},
      {"retry", States::Lose, [](MenuWorld& w) { return w.lose->bRetry.Get(); }, States::Home, "[MenuLose] "},
      {"next", States::Win, [](MenuWorld& w) { return w.win->bNext.Get(); }, States::Home, "[MenuWin] "},
  };
  for (const Case& c : cases) {
    MenuWorld w;
    w.game->SetState(c.from);
    w.world.Step();
    // The gate is taken away after the start step has wired the button, so the press itself has to
    // cope with its absence. Clearing the log next makes sure the message found belongs to this
    // press.
    w.kv->adsManager = nullptr;  // a scene without the advert gate
    w.world.ClearLog();
    c.button(w)->Press();
    EXPECT_EQ(w.game->state(), c.to) << c.label;
    EXPECT_TRUE(
        w.world.Logged(std::string(c.line) + "no advert gate in the scene: the button goes on without one"))
        << c.label;
  }
}

TEST(MenuGame, RaceHandsTheSummonToThePlayerShowsTheJoystickAndHidesTheNameCard) {
  MenuWorld w;
  w.Play();
  Text* texts[3];
  // These are pointers to the manager's own reference fields, so the loop can create a text and
  // plug it into the matching field in one pass.
  Ref<Text>* fields[3] = {&w.summon->tName, &w.summon->tIndex, &w.summon->tToltalDinos};
  for (int i = 0; i < 3; ++i) {
    texts[i] = w.world.Create("Card" + std::to_string(i), &w.play->transform())->AddComponent<Text>();
    *fields[i] = texts[i];
  }
  Dino* d = w.Summon(DinoType::Walk);
  d->dinoName = "Plodder";
  w.summon->ShowDinoNameAndIndex();
  // The card has to be up and the stick hidden before the press; otherwise the checks after it
  // would pass without the race button having done anything.
  ASSERT_TRUE(texts[0]->sceneObject().activeSelf());
  ASSERT_FALSE(w.play->joystick->sceneObject().activeSelf());
  w.play->bRace->Press();
  EXPECT_TRUE(w.player->isAlive) << "the run starts";
  EXPECT_TRUE(w.play->joystick->sceneObject().activeSelf()) << "the stick is there to steer";
  for (Text* t : texts) EXPECT_FALSE(t->sceneObject().activeSelf()) << t->sceneObject().name;
  // The button shrinks away over several frames, so its scale is read only after the tween has had
  // half a second to finish.
  w.world.StepSeconds(0.5f);
  EXPECT_NEAR(w.play->bRace->transform().localScale().x, 0.0f, 1e-4f) << "the button is gone";
}

TEST(MenuGame, BackReturnsHomeAndReloadsTheSameLevel) {
  MenuWorld w;
  w.Play();
  ASSERT_EQ(w.game->state(), States::Playing);
  Map* before = w.game->map().Get();
  ASSERT_NE(before, nullptr);
  // The name is copied into a string of its own, because the old map gives way to a new one before
  // the comparison at the end.
  const std::string level = before->sceneObject().name;
  w.play->bBack->Press();
  EXPECT_EQ(w.game->state(), States::Home);
  EXPECT_EQ(w.Shown(), "1000");
  w.world.Step();
  Map* after = w.game->map().Get();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before) << "a new copy";
  EXPECT_EQ(after->sceneObject().name, level) << "of the same template";
}

TEST(MenuGame, EnteringPlayingShowsTheBarAndHidesBothButtonsWhateverTheLevelBeforeLeft) {
  MenuWorld w;
  w.home->bPlay->Press();
  Transform& create = w.play->bCreateDino->transform();
  Transform& race = w.play->bRace->transform();
  Transform& bar = *w.play->buttonsBannerHolder;
  // The level before: both buttons offered (their tweens still running), the bar folding.
  w.play->ShowCreateDinoButton();
  w.play->ShowRaceButton();
  w.play->HideButtonsBanner();
  // Three frames are 0.05 s, which leaves the tweens in mid-flight when the level is left and
  // entered again. Stepping until they finished would hide the case this test is about.
  w.world.Step(3);
  w.game->SetState(States::Home);
  w.game->SetState(States::Playing);
  // The values are checked twice: at once, where entering the level must have set them, and again
  // after a second, by which time a surviving tween would have moved them.
  EXPECT_EQ(create.localScale(), Vec3(0));
  EXPECT_EQ(race.localScale(), Vec3(0));
  EXPECT_EQ(bar.localScale().y, 1.0f);
  EXPECT_TRUE(w.play->highlightHolder->activeSelf());
  w.world.StepSeconds(1);
  EXPECT_EQ(create.localScale(), Vec3(0)) << "an old show tween must not bring the button back";
  EXPECT_EQ(race.localScale(), Vec3(0));
  EXPECT_EQ(bar.localScale().y, 1.0f) << "an old fold must not fold the new bar";
}

TEST(MenuGame, ScaleUpReachesItsScaleThenPopsOnceAndSettles) {
  struct Case {
    Vec3 to;
  };
  for (const Case c : {Case{Vec3(1)}, Case{Vec3(0)}}) {
    MenuWorld w;
    w.home->bPlay->Press();
    Transform& t = w.play->bCreateDino->transform();
    // Half scale lies between both targets, so the same start makes the button grow to 1 in one
    // case and shrink to 0 in the other.
    t.SetLocalScale(Vec3(0.5f));
    w.play->ScaleUp(*w.play->bCreateDino, c.to);
    float largestAfterReach = 0;
    bool reached = false;
    for (int frame = 0; frame < 24; ++frame) {  // 0.4 s: 0.15 s scale, 0.15 s punch
      w.world.Step();
      // Frame 8 is the ninth step, and 9/60 s is 0.15 s, the length of the scale tween. From here
      // on the largest scale is recorded, and it has to pass the target by more than 0.1: above
      // 1.1 for the shown button and above 0.1 for the hidden one.
      if (frame == 8) {
        EXPECT_NEAR(t.localScale().x, c.to.x, 0.3f) << "the scale tween is over after 0.15 s";
        reached = true;
      }
      if (reached) largestAfterReach = std::max(largestAfterReach, t.localScale().x);
    }
    EXPECT_GT(largestAfterReach, c.to.x + 0.1f) << "the punch overshoots, even on a hidden button";
    EXPECT_NEAR(t.localScale().x, c.to.x, 1e-4f);
    EXPECT_NEAR(t.localScale().z, c.to.z, 1e-4f);
  }
}

TEST(MenuGame, CreateFoldsTheBarHidesTheButtonAndTheMarkersWithoutAStrand) {
  MenuWorld w;
  w.Play();
  w.play->ShowCreateDinoButton();
  w.world.StepSeconds(0.5f);
  Transform& bar = *w.play->buttonsBannerHolder;
  // Unequal x and z show that the fold leaves them alone. With 1 in both, a fold that reset them
  // to 1 would pass unnoticed.
  bar.SetLocalScale({2, 1, 3});
  w.play->bCreateDino->Press();
  EXPECT_FALSE(w.play->highlightHolder->activeSelf());
  w.world.StepSeconds(0.6f);
  EXPECT_EQ(bar.localScale(), Vec3(2, 0, 3)) << "the bar folds in y only";
  EXPECT_NEAR(w.play->bCreateDino->transform().localScale().x, 0.0f, 1e-4f);
}

TEST(MenuGame, ActivateHighlighterLeavesExactlyThatMarkerOn) {
  MenuWorld w;
  w.home->bPlay->Press();
  // All markers start lit, so each call has to switch the others off as well as its own on. The
  // indices then take the middle, the first and the last marker.
  for (SceneObject* m : w.markers) m->SetActive(true);
  for (int index : {2, 0, 4}) {
    w.play->ActivateHighlighter(index);
    EXPECT_EQ(w.ActiveMarkers(), 1) << index;
    EXPECT_TRUE(w.markers[static_cast<std::size_t>(index)]->activeSelf()) << index;
  }
  w.world.ClearLog();
  // With five markers, 5 is one past the end. The call still clears marker 4, which the loop left
  // on, and reports the number instead of touching the list.
  w.play->ActivateHighlighter(5);
  EXPECT_EQ(w.ActiveMarkers(), 0) << "no marker for a slot out of range";
  EXPECT_TRUE(w.world.Logged("[MenuGame] no highlight marker number 5 under Highlights"));
}

TEST(MenuGame, FlyHintShowsForThreeSecondsOnlyForAFlyer) {
  for (DinoType type : {DinoType::Walk, DinoType::Fly, DinoType::Swim}) {
    MenuWorld w;
    w.Play();
    w.Summon(type);
    w.play->bRace->Press();
    const bool flyer = type == DinoType::Fly;
    EXPECT_EQ(w.play->tutoFly->activeSelf(), flyer) << static_cast<int>(type);
    // The two waits bracket the three seconds: at 2.9 s the flyer's hint must still be up, and at
    // 3.1 s it must be gone. For the other two types it stays off at all three checks.
    w.world.StepSeconds(2.9f);
    EXPECT_EQ(w.play->tutoFly->activeSelf(), flyer) << static_cast<int>(type);
    w.world.StepSeconds(0.2f);
    EXPECT_FALSE(w.play->tutoFly->activeSelf()) << static_cast<int>(type);
  }
}

TEST(MenuGame, HidingTheMenuDropsTheHintsWaitAndTheNextLevelStartsWithoutIt) {
  MenuWorld w;
  w.Play();
  w.Summon(DinoType::Fly);
  w.play->bRace->Press();
  w.world.StepSeconds(1);
  w.game->SetState(States::Lose);  // the flyer died within the hint's seconds
  // One second passed before the loss and three pass here, so a wait that was still running would
  // have ended. The hint's own flag is read, which stays on although the menu above it is hidden.
  w.world.StepSeconds(3);
  EXPECT_TRUE(w.play->tutoFly->activeSelf()) << "the wait went with the hidden menu";
  w.lose->bRetry->Press();
  w.world.Step();
  w.Play();
  ASSERT_EQ(w.game->state(), States::Playing);
  EXPECT_FALSE(w.play->tutoFly->activeSelf()) << "the new level starts without the hint";
}

TEST(MenuGame, RaceStartsOnlyForALiveSummonThatHasNotRacedYet) {
  {
    MenuWorld w;  // a second press: no second take-off, no new hint
    w.Play();
    w.Summon(DinoType::Fly);
    w.play->bRace->Press();
    // The first hint has to be gone before the second press, since only then would a new hint
    // reveal that the press had started something.
    w.world.StepSeconds(3.5f);
    ASSERT_FALSE(w.play->tutoFly->activeSelf());
    w.play->bRace->Press();
    EXPECT_FALSE(w.play->tutoFly->activeSelf()) << "the second press started nothing";
  }
  {
    MenuWorld w;  // the raced dinosaur died: a press must not revive it
    w.Play();
    w.Summon(DinoType::Walk);
    w.play->bRace->Press();
    ASSERT_TRUE(w.player->isAlive);
    w.player->Die();
    ASSERT_FALSE(w.player->isAlive);
    w.play->bRace->Press();
    EXPECT_FALSE(w.player->isAlive) << "the dead summon stays dead";
  }
  {
    MenuWorld w;  // a run already going
    w.Play();
    w.Summon(DinoType::Fly);
    // The flag is set by hand, so a run is going while this summon has not raced. That separates
    // the check on the living player from the check on a repeated press.
    w.player->isAlive = true;
    w.play->bRace->Press();
    EXPECT_FALSE(w.play->tutoFly->activeSelf());
  }
  {
    MenuWorld w;  // the summon is gone
    w.Play();
    Dino* d = w.Summon(DinoType::Fly);
    w.scene().Destroy(&d->sceneObject());
    // The frame after Destroy lets the removal take effect before the press looks for the summon.
    w.world.Step();
    w.play->bRace->Press();
    EXPECT_FALSE(w.play->tutoFly->activeSelf());
  }
  {
    MenuWorld w;  // a new level accepts its own summon
    w.Play();
    w.Summon(DinoType::Walk);
    w.play->bRace->Press();
    w.game->SetState(States::Home);
    w.world.Step();  // the next level's start resets the player
    ASSERT_FALSE(w.player->isAlive);
    w.game->SetState(States::Playing);
    // A flyer follows a walker, so the hint can only come from the second level's race: the
    // walker's run never shows one.
    w.Summon(DinoType::Fly);
    w.play->bRace->Press();
    EXPECT_TRUE(w.play->tutoFly->activeSelf());
  }
}

TEST(MenuHome, ConnectionCheckRunsOnlyOnTheHomeScreenWithNoAdvertUp) {
  {
    MenuWorld w;
    w.device.reachable = false;
    w.world.Step();
    EXPECT_TRUE(w.noInternetCanvas->activeSelf()) << "home, no advert: checked";
    w.device.reachable = true;
    w.world.Step();
    EXPECT_FALSE(w.noInternetCanvas->activeSelf());
  }
  {
    MenuWorld w(true);
    w.ArmAdverts();
    // The gate was armed by the first request, so this one is accepted and returns true. It
    // appears on the next frame.
    ASSERT_TRUE(w.ads->ShowInterstitial([] {}));
    w.world.Step();
    ASSERT_TRUE(w.ads->IsInterstitialOrRewardedVisible());
    w.device.reachable = false;
    // Three frames are enough to see the canvas, since the first block shows that one will do, and
    // they stay well inside the 1 s advert.
    w.world.Step(3);
    EXPECT_FALSE(w.noInternetCanvas->activeSelf()) << "not while an advert is on screen";
  }
  {
    MenuWorld w;
    w.home->bPlay->Press();
    w.device.reachable = false;
    w.world.Step(3);
    EXPECT_FALSE(w.noInternetCanvas->activeSelf()) << "not on another screen";
  }
}

TEST(MenuHome, SettingsOpensThePanelOrSaysThereIsNone) {
  {
    MenuWorld w;
    SceneObject* panelObject = &w.AddSettingsPanel()->sceneObject();
    w.home->bSetting->Press();
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_EQ(w.game->state(), States::Home) << "the panel opens over the home screen";
  }
  {
    MenuWorld w;
    w.kv->settingManager = nullptr;
    w.world.ClearLog();
    w.home->bSetting->Press();
    EXPECT_TRUE(w.world.Logged("[MenuHome] no settings panel under the services root"));
    EXPECT_EQ(w.game->state(), States::Home);
  }
}

// Settings pressed while play's advert counts down: the panel opens over home, and home going
// away takes it along; the level is never played under it.
TEST(MenuHome, LeavingHomeClosesTheSettingsPanel) {
  MenuWorld w(true);
  SettingManager* panel = w.AddSettingsPanel();
  SceneObject* panelObject = &panel->sceneObject();
  w.world.Step();
  w.ArmAdverts();
  w.home->bSetting->Press();
  // Two frames for the first opening, so that the panel is fully bound before home goes away with
  // it.
  w.world.Step(2);
  ASSERT_TRUE(panelObject->activeSelf());
  w.home->bPlay->Press();
  w.world.Step();
  ASSERT_TRUE(w.ads->interstitialVisible());
  ASSERT_TRUE(panelObject->activeSelf()) << "the panel stays over home while play's advert runs";
  w.world.StepSeconds(1.2f);
  ASSERT_EQ(w.game->state(), States::Playing);
  EXPECT_FALSE(panelObject->activeSelf()) << "the panel went with the home screen";
  // Back home, the panel opens again as before.
  w.game->SetState(States::Home);
  w.home->bSetting->Press();
  EXPECT_TRUE(panelObject->activeSelf());
}

TEST(MenuHome, DisplayDeactivatesTheJoysticksObject) {
  MenuWorld w;
  w.home->bPlay->Press();
  // The stick is normally hidden until a race starts, so it is switched on by hand. Without this
  // the last check would hold whatever the home screen did.
  w.play->joystick->sceneObject().SetActive(true);  // as the race start does
  w.game->SetState(States::Home);
  EXPECT_FALSE(w.play->joystick->sceneObject().activeSelf());
}

TEST(MenuGame, HideJoystickHidesItsImagesButKeepsItWorking) {
  for (bool hide : {false, true}) {
    MenuWorld w(false, hide);
    w.home->bPlay->Press();
    w.world.Step();
    for (Image* image : w.joystickArt->GetComponentsInChildren<Image>(true))
      EXPECT_EQ(image->enabled(), !hide) << image->sceneObject().name;
    // The component has to stay enabled: the setting takes away the pictures, and the stick must
    // still steer the run.
    EXPECT_TRUE(w.play->joystick->enabled());
  }
}

namespace {
// The key is pressed before the frame, so the menus read it during the Step. The key goes in
// through a static call, with no tie to a world, and the world that should answer it is the one to
// step next.
void PressBack(MenuWorld& w) {
  Input::PressKey(Key::Escape);
  w.world.Step();
}
}  // namespace

TEST(Menus, EscapeIsEachScreensBackButtonAndOnePressIsOneStep) {
  struct Case {
    const char* label;
    States from;
    States to;
    bool quits;
  };
  // The last case starts and ends in Home, so only the quit flag tells that its press did
  // anything. In the other three the same flag shows that the press which opened home was not read
  // a second time there.
  for (const Case& c : {Case{"in a level: home", States::Playing, States::Home, false},
                        Case{"after a loss: home", States::Lose, States::Home, false},
                        Case{"after a win: home", States::Win, States::Home, false},
                        Case{"on the home screen: the game ends", States::Home, States::Home, true}}) {
    SCOPED_TRACE(c.label);
    MenuWorld w;
    w.game->SetState(c.from);
    w.world.Step();  // the menu's start step wires its button
    PressBack(w);
    EXPECT_EQ(w.game->state(), c.to);
    EXPECT_EQ(w.world.scene().quitRequested(), c.quits)
        << "the home screen it opened saw no press of its own";
  }
}

TEST(Menus, EscapeWaitsOutAnAdvertAndClosesTheSettingsPanelBeforeQuitting) {
  MenuWorld w(true);
  SettingManager* panel = w.AddSettingsPanel();
  SceneObject* panelObject = &panel->sceneObject();
  w.game->SetState(States::Playing);
  w.world.Step();
  w.ArmAdverts();
  w.play->bBack->Press();
  w.world.Step();
  ASSERT_TRUE(w.ads->interstitialVisible());
  // The advert lasts 1 s and has been up for a frame, so this frame falls within it. Home is
  // reached later through the Back button's continuation and not through this key.
  PressBack(w);
  EXPECT_EQ(w.game->state(), States::Playing) << "the advert is on screen: the press is not for the menus";
  EXPECT_FALSE(w.world.scene().quitRequested());
  w.world.StepSeconds(1.2f);
  ASSERT_EQ(w.game->state(), States::Home);

  w.home->bSetting->Press();
  w.world.Step(2);  // the panel's first opening: its creation, then its bindings
  ASSERT_TRUE(panelObject->activeSelf());
  PressBack(w);
  EXPECT_FALSE(panelObject->activeSelf()) << "the panel closes first";
  EXPECT_FALSE(w.world.scene().quitRequested());
  PressBack(w);
  EXPECT_TRUE(w.world.scene().quitRequested());
}

// A second press while the first one's advert starts or runs used to act at once, and the
// advert's close then ran the first press's continuation over the level the second one began.
TEST(Menus, NoPressActsFromAnAcceptedAdvertRequestUntilItCloses) {
  for (const StateButton& c : kStateButtons) {
    SCOPED_TRACE(c.label);
    MenuWorld w(true);
    SettingManager* panel = w.AddSettingsPanel();
    w.game->SetState(c.from);
    w.world.Step();
    w.ArmAdverts();
    int changes = 0;
    // The subscription comes after the state is set up, so the counter starts with the changes the
    // presses cause. A final count of 1 rules out a second continuation even if it led to the same
    // state.
    w.game->onStateChanged().Subscribe([&changes](States) { ++changes; });
    // Every button of the screen, as a player pressing on while nothing seems to happen.
    auto pressAll = [&] {
      c.button(w)->Press();
      // A button is pressed only when its whole chain of parents is active, because a player
      // cannot reach one on a hidden menu. The case's own button is pressed in any event.
      for (Button* b : {w.home->bSetting.Get(), w.play->bCreateDino.Get(), w.play->bRace.Get()})
        if (b->sceneObject().activeInHierarchy()) b->Press();
    };
    c.button(w)->Press();
    // No frame runs between the first press and these, so they fall in the gap where the request
    // is accepted but the advert is not yet visible. A check on visibility alone would let them
    // through.
    pressAll();  // accepted, not on screen yet
    EXPECT_EQ(w.game->state(), c.from) << "before the advert shows";
    w.world.Step();
    ASSERT_TRUE(w.ads->interstitialVisible());
    pressAll();
    PressBack(w);
    EXPECT_EQ(w.game->state(), c.from) << "while the advert is on screen";
    EXPECT_FALSE(panel->sceneObject().activeSelf()) << "the settings button opened nothing";
    w.world.StepSeconds(1.2f);
    ASSERT_FALSE(w.ads->IsInterstitialOrRewardedPending());
    EXPECT_EQ(w.game->state(), c.to) << "the first press's continuation, once the advert closed";
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(w.world.scene().quitRequested());
  }
}
