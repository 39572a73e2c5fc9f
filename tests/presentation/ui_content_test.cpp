#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dna/dna.h"
#include "dna/dna_element_bt.h"
#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/view/camera.h"
#include "presentation/banner_record.h"
#include "presentation/collection_button.h"
#include "presentation/collection_card.h"
#include "presentation/menu_collection.h"
#include "presentation/menu_end.h"
#include "presentation/menu_game.h"
#include "presentation/menu_home.h"
#include "presentation/setting_manager.h"
#include "publisher/i18n_text.h"
#include "publisher/kv_manager.h"
#include "run/cam.h"
#include "run/joystick.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

/// The main scene as shipped, on its home screen, with taps through the real pointer path.
struct MainUi {
  testing_support::TestWorld world;
  Game* game = nullptr;

  /// `device` stands in for the machine's facts (network, language) when given.
  explicit MainUi(DeviceFacts* device = nullptr) {
    game_test::UseShippedContent();
    if (device) world.scene().System<Services>().SetDevice(device);
    EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
    world.Step(3);
    game = KVBehaviour::GAME.Get();
  }
  MenuGame* play() const { return game ? MenuAs<MenuGame>(game->menuGame) : nullptr; }

  /// The centre on screen of the topmost drawn graphic on `o`, or (-1, -1) when it is not drawn.
  Vec2 CentreOf(const SceneObject& o) {
    Vec2 centre{-1, -1};
    for (const UiDrawItem& item : CollectUiDrawItems(world.scene()))
      if (&item.graphic->sceneObject() == &o) centre = (item.corners[0] + item.corners[2]) * 0.5f;
    return centre;
  }
  /// The lowest and highest screen coordinate `axis` (0 x, 1 y) of `o`'s drawn graphic.
  std::pair<float, float> ExtentOf(const SceneObject& o, int axis) {
    float lo = 1e9f, hi = -1e9f;
    for (const UiDrawItem& item : CollectUiDrawItems(world.scene()))
      if (&item.graphic->sceneObject() == &o)
        for (const Vec2& c : item.corners) lo = std::min(lo, c[axis]), hi = std::max(hi, c[axis]);
    return {lo, hi};
  }
  std::pair<float, float> RowsOf(const SceneObject& o) { return ExtentOf(o, 1); }
  std::pair<float, float> ColumnsOf(const SceneObject& o) { return ExtentOf(o, 0); }
  /// A finger tap at the centre of `o`'s graphic.
  void Tap(const SceneObject& o) {
    const Vec2 p = CentreOf(o);
    ASSERT_GE(p.x, 0) << o.name << " is not drawn";
    TapAt(p);
  }
  /// A finger tap at screen point `p`.
  void TapAt(Vec2 p) {
    world.PointerDown(p.x, p.y);
    world.Step();
    world.PointerUp(p.x, p.y);
    world.Step();
  }
  /// Play from home, by a tap on the play button.
  void Play() {
    ASSERT_TRUE(game && game->menuHome && MenuAs<MenuHome>(game->menuHome)->bPlay);
    Tap(MenuAs<MenuHome>(game->menuHome)->bPlay->sceneObject());
    world.Step();
  }
};

}  // namespace

namespace {
struct OfflineDevice final : DeviceFacts {
  bool NetworkReachable() const override { return false; }
  std::string SystemLanguage() const override { return "en"; }
  std::string ApplicationVersion() const override { return "1.0.0"; }
  std::string ApplicationIdentifier() const override { return "org.test"; }
};
}  // namespace

// Nothing in the game needs a network: without one, a small notice says so and takes no input.
TEST(MainUi, WithoutANetworkANoticeSaysSoAndPlayAndSettingsStillWork) {
  for (const bool settingsFirst : {false, true}) {
    SCOPED_TRACE(settingsFirst ? "settings, then play" : "play");
    OfflineDevice offline;
    MainUi ui(&offline);
    KVManager* root = KVManager::instance.Get();
    ASSERT_TRUE(root && root->noInternetManager && root->noInternetManager->canvas && root->settingManager);
    SceneObject& notice = *root->noInternetManager->canvas;
    ASSERT_TRUE(notice.activeInHierarchy()) << "the home screen shows the notice";
    for (const Graphic* g : notice.GetComponentsInChildren<Graphic>(true))
      EXPECT_FALSE(g->raycastTarget) << g->sceneObject().name << " would take taps";
    const auto [low, high] = ui.RowsOf(notice);
    ASSERT_GT(high, low) << "the notice is drawn";
    EXPECT_LT(high - low, 0.1f * Input::screenSize().y) << "a line, not a cover";
    if (settingsFirst) {
      ui.Tap(MenuAs<MenuHome>(ui.game->menuHome)->bSetting->sceneObject());
      ui.world.Step();
      EXPECT_TRUE(root->settingManager->sceneObject().activeInHierarchy()) << "settings opens";
      ui.Tap(root->settingManager->bClose->sceneObject());
      ASSERT_FALSE(root->settingManager->sceneObject().activeInHierarchy());
    }
    ui.Play();
    EXPECT_EQ(ui.game->state(), States::Playing) << "play goes on";
    EXPECT_FALSE(notice.activeInHierarchy()) << "the notice belongs to the home screen";
  }
}

TEST(MainUi, EveryMenuFieldThatTheScreensUseIsWired) {
  MainUi ui;
  ASSERT_NE(ui.game, nullptr);
  ASSERT_TRUE(ui.game->menuHome && ui.game->menuGame && ui.game->menuLose && ui.game->menuWin);
  EXPECT_TRUE(MenuAs<MenuHome>(ui.game->menuHome)->bPlay && MenuAs<MenuHome>(ui.game->menuHome)->bSetting);
  EXPECT_TRUE(MenuAs<MenuLose>(ui.game->menuLose)->bRetry);
  EXPECT_TRUE(MenuAs<MenuWin>(ui.game->menuWin)->bNext);
  const MenuGame& g = *ui.play();
  EXPECT_TRUE(g.bBack && g.joystick && g.tutoFly && g.bCreateDino && g.bRace && g.buttonsBannerHolder &&
              g.highlightHolder && g.highlightHoldersParent);
  EXPECT_TRUE(g.joystick->background && g.joystick->handle);
  EXPECT_EQ(&g.joystick->transform().children().front()->sceneObject(),
            &g.joystick->background->sceneObject())
      << "the joystick's drawn pieces are under its first child";
  ASSERT_EQ(g.dnaElementsBt.size(), 5u);
  ASSERT_EQ(g.allHighlightHolders.size(), 5u);
  ASSERT_EQ(g.highlightHoldersParent->children().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const DnaElementBt* e = g.dnaElementsBt[i].Get();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->index, static_cast<int>(i)) << "elements in palette order";
    EXPECT_TRUE(e->bElement && e->highlightRing && e->tFloatingText);
    EXPECT_EQ(g.allHighlightHolders[i].Get(), &g.highlightHoldersParent->children()[i]->sceneObject())
        << "marker i belongs to the element of slot i";
  }
  const SummonManager* summon = ui.game->summonManager.Get();
  ASSERT_NE(summon, nullptr);
  for (const Ref<Text>* t : {&summon->tName, &summon->tIndex, &summon->tToltalDinos}) {
    ASSERT_TRUE(*t);
    EXPECT_TRUE((*t)->transform().IsChildOf(&g.transform()))
        << (*t)->sceneObject().name << " is on the play screen";
  }
}

namespace {
/// Turns the bar into what content that configures an advert network authors: each colour with
/// an unlock label starts locked. Done on the home screen, before the bar is first shown.
int LockLabelledSkills(MainUi& ui) {
  int locked = 0;
  for (const auto& ref : ui.play()->dnaElementsBt)
    if (!ref->unlockLabel.empty()) {
      ref->baseSkill = false;
      ++locked;
    }
  return locked;
}
}  // namespace

TEST(MainUi, ColoursStartLockedOnlyWhereTheContentConfiguresAnAdvertNetwork) {
  for (const bool network : {false, true}) {
    SCOPED_TRACE(network ? "a network configured, labelled skills locked" : "as shipped");
    MainUi ui;
    KVManager* root = KVBehaviour::KVMANAGER.Get();
    ASSERT_NE(root, nullptr);
    // Nothing could ever open a locked colour without an advert network.
    EXPECT_TRUE(root->config().adverts.sdkKey.empty()) << "the shipped content configures no advert network";
    const int labelled = network ? LockLabelledSkills(ui) : 0;
    ui.Play();
    ASSERT_EQ(ui.game->state(), States::Playing);
    std::set<std::string> labels;
    int locked = 0;
    for (const auto& ref : ui.play()->dnaElementsBt) {
      const DnaElementBt& e = *ref;
      SCOPED_TRACE(e.sceneObject().name);
      if (e.baseSkill) {
        EXPECT_FALSE(e.lockSprite && e.lockSprite->activeInHierarchy()) << "a base colour shows no lock";
        EXPECT_FALSE(e.bAds && e.bAds->sceneObject().activeInHierarchy()) << "nor an advert cover";
        continue;
      }
      ++locked;
      ASSERT_TRUE(e.lockSprite && e.bAds);
      EXPECT_TRUE(labels.insert(e.unlockLabel).second) << "each skill has its own key";
      EXPECT_TRUE(e.lockSprite->activeInHierarchy()) << "nothing stored: locked";
      EXPECT_TRUE(e.bAds->sceneObject().activeInHierarchy());
    }
    EXPECT_EQ(locked, labelled);
    EXPECT_LE(locked, 2);
    if (network) {
      EXPECT_GE(locked, 1) << "the shipped bar keeps labelled skills for such content";
    }
    EXPECT_TRUE(ui.play()->dnaElementsBt[0]->baseSkill) << "resistance, the fallback colour, is always there";
  }
}

TEST(MainUi, TapsOnTheBarChooseBaseColoursAndTheCoverHoldsALockedOneUntilUnlocked) {
  MainUi ui;
  ASSERT_GT(LockLabelledSkills(ui), 0);
  ui.Play();
  ASSERT_EQ(ui.game->state(), States::Playing);
  Player& player = *KVBehaviour::PLAYER;
  MenuGame& g = *ui.play();
  DnaElementBt* base = nullptr;
  DnaElementBt* lockedOne = nullptr;
  for (const auto& ref : g.dnaElementsBt) (ref->baseSkill ? base : lockedOne) = ref.Get();
  ASSERT_TRUE(base && lockedOne);
  const Color baseColour = player.availableColors[static_cast<std::size_t>(base->index)];
  const Color lockedColour = player.availableColors[static_cast<std::size_t>(lockedOne->index)];

  ui.Tap(base->sceneObject());
  EXPECT_EQ(player.currentColor, baseColour);
  EXPECT_TRUE(base->highlightRing->activeSelf());
  EXPECT_TRUE(g.allHighlightHolders[static_cast<std::size_t>(base->index)]->activeSelf());

  // No rewarded advert in a fresh run: the tap on the cover asks, gets none, and stays locked.
  ui.Tap(lockedOne->sceneObject());
  EXPECT_EQ(player.currentColor, baseColour) << "the cover took the tap, not the element";
  EXPECT_FALSE(lockedOne->highlightRing->activeSelf());
  EXPECT_TRUE(lockedOne->bAds->sceneObject().activeSelf());

  lockedOne->UnlockSkill();
  ui.world.Step();
  ui.Tap(lockedOne->sceneObject());
  EXPECT_EQ(player.currentColor, lockedColour) << "unlocked, the element itself takes the tap";
  EXPECT_TRUE(lockedOne->highlightRing->activeSelf());
  EXPECT_FALSE(base->highlightRing->activeSelf());
}

TEST(MainUi, TheRaceButtonAndTheJoystickAreAwayUntilTheirTime) {
  MainUi ui;
  ui.Play();
  MenuGame& g = *ui.play();
  // These two buttons are hidden by a zero scale and the joystick below by its active state, so
  // each is checked by its own means.
  EXPECT_EQ(g.bRace->transform().localScale(), Vec3(0));
  EXPECT_EQ(g.bCreateDino->transform().localScale(), Vec3(0));
  EXPECT_FALSE(g.joystick->sceneObject().activeInHierarchy()) << "painting fingers must not steer";
  EXPECT_FALSE(g.tutoFly->activeInHierarchy());
  // The back button is drawn and takes a tap back home.
  ui.Tap(g.bBack->sceneObject());
  EXPECT_EQ(ui.game->state(), States::Home);
}

namespace {

/// Rows of every "DnaBall" under `t`, widened by `radius` world units up and down.
void BallRows(const Transform& t, const Camera& camera, float screenHeight, float radius, float& lo,
              float& hi) {
  // Adds to lo and hi instead of resetting them, so the caller must give them starting values.
  // Viewport height is a fraction of the screen: 0.25 on a screen 1000 pixels high is row 250.
  // Objects without the tag are still searched, since balls may sit deeper down.
  if (t.sceneObject().CompareTag("DnaBall")) {
    lo = std::min(lo, camera.WorldToViewportPoint(t.position() - Vec3(0, radius, 0)).y * screenHeight);
    hi = std::max(hi, camera.WorldToViewportPoint(t.position() + Vec3(0, radius, 0)).y * screenHeight);
  }
  for (const Transform* child : t.children()) BallRows(*child, camera, screenHeight, radius, lo, hi);
}

}  // namespace

TEST(MainUi, TheStrandStandsInTheFreeBandBetweenTheTitleAndTheButtons) {
  // Home and play frame the strand with the DNA camera; the screens' widgets must leave it free
  // to be seen and painted: from its spawn point to a tall strand's height (4.5 m) above it, and
  // every ball of the strand on screen.
  MainUi ui;
  ui.world.StepSeconds(1.5f);  // any blend is over
  Cam* cam = KVBehaviour::CAM.Get();
  Player* player = KVBehaviour::PLAYER.Get();
  ASSERT_TRUE(cam && cam->kvCamera && player && player->dnaSpawnPosition && ui.game->trash);
  const Camera& camera = *cam->kvCamera;
  const Vec3 foot = player->dnaSpawnPosition->position();
  const float screenHeight = Input::screenSize().y;
  float footRow = camera.WorldToViewportPoint(foot).y * screenHeight;
  float headRow = camera.WorldToViewportPoint(foot + Vec3(0, 4.5f, 0)).y * screenHeight;
  BallRows(*ui.game->trash, camera, screenHeight, 0.3f, footRow, headRow);
  const MenuHome& home = *MenuAs<MenuHome>(ui.game->menuHome);
  const float playTop = ui.RowsOf(home.bPlay->sceneObject()).second;
  float titleBottom = screenHeight;
  for (const Transform* child : home.transform().children())
    if (child->sceneObject().GetComponent<Text>() && !child->sceneObject().GetComponent<Button>())
      titleBottom = std::min(titleBottom, ui.RowsOf(child->sceneObject()).first);
  EXPECT_GT(footRow, playTop) << "home: above the play button";
  EXPECT_LT(headRow, titleBottom) << "home: below the title";

  ui.Play();
  MenuGame& g = *ui.play();
  const float barTop = ui.RowsOf(g.buttonsBannerHolder->sceneObject()).second;
  const auto back = ui.RowsOf(g.bBack->sceneObject());
  EXPECT_GT(footRow, barTop) << "play: above the colour bar";
  g.bCreateDino->transform().SetLocalScale(Vec3(1));  // as offered once the strand is painted
  EXPECT_GT(footRow, ui.RowsOf(g.bCreateDino->sceneObject()).second) << "play: above the create button";
  EXPECT_LT(headRow, back.first) << "play: below the back button";
}

TEST(MainUi, EveryRoundedPanelHasItsSpritesProportionsSoItsCornersStayRound) {
  // A content image stretches its sprite whole: a panel drawn at other proportions than its
  // sprite's would show squashed corners.
  MainUi ui;
  ASSERT_TRUE(ui.game && ui.game->menuHome);
  const Transform* canvas = MenuAs<MenuHome>(ui.game->menuHome)->transform().parent();
  ASSERT_NE(canvas, nullptr);
  int panels = 0;
  for (Image* image : canvas->sceneObject().GetComponentsInChildren<Image>(true)) {
    const Sprite* sprite = image->sprite.Get();
    if (!sprite || sprite->name.rfind("Panel", 0) != 0) continue;
    ++panels;
    const RectTransform* rt = RectTransform::Of(&image->transform());
    ASSERT_NE(rt, nullptr);
    const Rect r = rt->rect();
    ASSERT_GT(r.height, 0) << image->sceneObject().name;
    const float drawn = r.width / r.height;
    const float authored = sprite->rect.width / sprite->rect.height;
    EXPECT_NEAR(drawn / authored, 1.0f, 0.12f) << image->sceneObject().name << " is drawn " << r.width
                                               << " x " << r.height << " with " << sprite->name;
  }
  EXPECT_GE(panels, 10) << "the buttons and cards are rounded panels";
}

TEST(MainUi, TheSettingsButtonOpensAPanelWhoseSwitchesSayAndStoreTheirState) {
  MainUi ui;
  ASSERT_TRUE(ui.game && ui.game->menuHome && MenuAs<MenuHome>(ui.game->menuHome)->bSetting);
  KVManager* root = KVManager::instance.Get();
  ASSERT_TRUE(root && root->settingManager) << "the panel sits under the services root";
  SettingManager& panel = *root->settingManager;
  ASSERT_FALSE(panel.sceneObject().activeSelf()) << "closed until asked for";
  ui.Tap(MenuAs<MenuHome>(ui.game->menuHome)->bSetting->sceneObject());
  ui.world.Step();
  ASSERT_TRUE(panel.sceneObject().activeInHierarchy());
  ASSERT_TRUE(panel.tVersion);
  EXPECT_EQ(panel.tVersion->text.rfind("v", 0), 0u) << panel.tVersion->text;

  PreferenceStore& prefs = ui.world.scene().System<Preferences>();
  const struct {
    const char* key;
    Ref<Button> button;
    Ref<I18nText> state;
    int start;
    bool shown;
  } switches[] = {{"SOUNDEFFECT1", panel.bSoundEffect, panel.tSoundEffectState, 1, true},
                  {"SOUNDMUSIC1", panel.bSoundMusic, panel.tSoundMusicState, 1, true},
                  // No haptics back end ships: a switch that changed nothing would mislead.
                  {"VIBRATION1", panel.bVibration, panel.tVibrationState, 1, false},
                  {"REDUCEMOTION1", panel.bReduceMotion, panel.tReduceMotionState, 0, true}};
  for (const auto& s : switches) {
    ASSERT_TRUE(s.button && s.state) << s.key;
    EXPECT_EQ(s.button->sceneObject().activeInHierarchy(), s.shown) << s.key;
    if (!s.shown) continue;
    const Text* words = s.state->sceneObject().GetComponent<Text>();
    ASSERT_NE(words, nullptr) << s.key;
    EXPECT_EQ(words->text, s.start ? "On" : "Off") << s.key;
    ui.Tap(s.button->sceneObject());
    EXPECT_EQ(prefs.GetInt(s.key, -1), 1 - s.start) << s.key;
    EXPECT_EQ(words->text, s.start ? "Off" : "On") << s.key;
  }

  // The language row takes a tap anywhere on it: on its label, in its middle, on its flag.
  ASSERT_TRUE(panel.iLangFlag && panel.tLangName);
  auto flag = [&] { return panel.iLangFlag->sprite.Get(); };
  const Sprite* english = flag();
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(panel.tLangName->text, "English");
  const auto [left, right] = ui.ColumnsOf(panel.bLang->sceneObject());
  const float y = ui.CentreOf(panel.bLang->sceneObject()).y;
  ASSERT_LT(left, right) << "the row is drawn";
  std::vector<std::string> names;
  for (float x :
       {left + 0.1f * (right - left), (left + right) / 2, ui.CentreOf(panel.iLangFlag->sceneObject()).x}) {
    ui.TapAt({x, y});
    names.push_back(panel.tLangName->text);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Français", "Español", "Deutsch"}))
      << "each tap, wherever on the row, goes to the next language, named in itself";
  EXPECT_NE(flag(), english) << "the next language's flag";
  EXPECT_NE(panel.tReduceMotionState->sceneObject().GetComponent<Text>()->text, "On")
      << "the state words follow the language";

  ASSERT_TRUE(panel.bClose);
  ui.Tap(panel.bClose->sceneObject());
  EXPECT_FALSE(panel.sceneObject().activeSelf());
}

// A switch the build leaves out (no haptics back end ships, so no vibration) leaves no hole: the
// rows shown stand one step apart, as authored.
TEST(MainUi, TheSettingsRowsCloseUpOverASwitchTheBuildLeavesOut) {
  MainUi ui;
  KVManager* root = KVManager::instance.Get();
  ASSERT_TRUE(root && root->settingManager && root->settingManager->panelBts);
  SettingManager& panel = *root->settingManager;
  ui.Tap(MenuAs<MenuHome>(ui.game->menuHome)->bSetting->sceneObject());
  ui.world.Step();
  ASSERT_TRUE(panel.sceneObject().activeInHierarchy());
  std::vector<float> centres;
  for (const Button* b : {panel.bSoundEffect.Get(), panel.bSoundMusic.Get(), panel.bVibration.Get(),
                          panel.bReduceMotion.Get(), panel.bGhosts.Get(), panel.bLang.Get()}) {
    ASSERT_NE(b, nullptr);
    if (!b->sceneObject().activeInHierarchy()) continue;
    const auto [low, high] = ui.RowsOf(b->sceneObject());
    ASSERT_LT(low, high) << b->sceneObject().name << " is drawn";
    centres.push_back((low + high) / 2);
  }
  ASSERT_EQ(centres.size(), 5u) << "every row but vibration's";
  const float step = centres[0] - centres[1];
  EXPECT_GT(step, 0) << "top to bottom in the authored order";
  for (std::size_t i = 1; i + 1 < centres.size(); ++i)
    EXPECT_NEAR(centres[i] - centres[i + 1], step, 1.0f) << "no hole above row " << i + 1;
}

TEST(MainUi, EscapeInTheFrameOfATapOnThePanelGoesToThePanelNotTheHomeScreenBelow) {
  // The home screen's back press quits the game: it must see only presses the panel did not have.
  struct Case {
    const char* label;
    bool openFirst;  // the panel is open before the tap
    bool panelOpenAfter;
  };
  for (const Case& c :
       {Case{"the tap closes the panel", true, false}, Case{"the tap opens the panel", false, true}}) {
    SCOPED_TRACE(c.label);
    MainUi ui;
    KVManager* root = KVManager::instance.Get();
    ASSERT_TRUE(root && root->settingManager && MenuAs<MenuHome>(ui.game->menuHome)->bSetting);
    SettingManager& panel = *root->settingManager;
    if (c.openFirst) {
      ui.Tap(MenuAs<MenuHome>(ui.game->menuHome)->bSetting->sceneObject());
      ui.world.Step();
      ASSERT_TRUE(panel.sceneObject().activeInHierarchy());
    }
    const SceneObject& target = c.openFirst ? panel.bClose->sceneObject()
                                            : MenuAs<MenuHome>(ui.game->menuHome)->bSetting->sceneObject();
    const Vec2 p = ui.CentreOf(target);
    ASSERT_GE(p.x, 0);
    ui.world.PointerDown(p.x, p.y);
    ui.world.Step();
    ui.world.PointerUp(p.x, p.y);
    ui.world.Key(Key::Escape);
    ui.world.Step(3);
    EXPECT_FALSE(ui.world.scene().quitRequested());
    EXPECT_EQ(panel.sceneObject().activeInHierarchy(), c.panelOpenAfter);
    EXPECT_EQ(ui.game->state(), States::Home);
  }
}

TEST(MainUi, TheSettingsPanelsRoundedShapesKeepTheirSpritesProportions) {
  MainUi ui;
  KVManager* root = KVManager::instance.Get();
  ASSERT_TRUE(root && root->settingManager);
  int panels = 0;
  // The panel is still closed here and is searched without being opened: the shapes are taken from
  // the rectangles, not from what is drawn.
  for (Image* image : root->settingManager->sceneObject().GetComponentsInChildren<Image>(true)) {
    const Sprite* sprite = image->sprite.Get();
    if (!sprite || sprite->name.rfind("Panel", 0) != 0) continue;
    ++panels;
    const Rect r = RectTransform::Of(&image->transform())->rect();
    ASSERT_GT(r.height, 0) << image->sceneObject().name;
    EXPECT_NEAR((r.width / r.height) / (sprite->rect.width / sprite->rect.height), 1.0f, 0.12f)
        << image->sceneObject().name << " is drawn " << r.width << " x " << r.height << " with "
        << sprite->name;
  }
  // Guards against an empty search, as a renamed sprite would otherwise drop out of the check
  // unnoticed.
  EXPECT_GE(panels, 8) << "the window, the five rows, their state pills and the privacy button";
}

namespace {

/// The home screen's "Dinosaurs" button, the collection it opens and the roster.
struct CollectionUi : MainUi {
  CollectionButton* button = nullptr;
  MenuCollection* collection = nullptr;
  SummonManager* summon = nullptr;
  CollectionUi() {
    button = world.scene().FindComponent<CollectionButton>();
    collection = button ? button->collection.Get() : nullptr;
    summon = game ? game->summonManager.Get() : nullptr;
  }
  /// Summons roster entry `index` through the strand's burst, as the game conducts it.
  void Summon(int index) {
    Dna* strand = summon->currentDna.Get();
    ASSERT_NE(strand, nullptr);
    summon->forceDino = true;
    summon->summonIndex = index;
    strand->ShowDino();
    summon->forceDino = false;
  }
  const std::string& Count() const { return button->tCount->text; }
  std::string CardName(std::size_t i) const { return collection->cards()[i]->tName->text; }
  const Material* ModelMaterial(std::size_t i) const {
    const SceneObject* model = collection->models()[i].Get();
    const auto* body = model ? model->GetComponentInChildren<SkinnedMeshRenderer>() : nullptr;
    return body ? body->sharedMaterial() : nullptr;
  }
};

}  // namespace

// The collection fills as entries are summoned: found, a card names its entry and the entry's
// model turns in it in the skin it was seen in; not found, it shows a dark silhouette, the
// number and a hint. The home button counts the entries found.
TEST(MainUi, TheCollectionFillsAsEntriesAreSummoned) {
  CollectionUi ui;
  ASSERT_TRUE(ui.button && ui.collection && ui.summon);
  ASSERT_EQ(ui.summon->allDinos.size(), 15u);
  EXPECT_EQ(ui.Count(), "0 of 15");
  ui.Summon(4);  // Chomper
  ui.Summon(9);  // Skyfin
  ui.Summon(4);
  ui.Tap(ui.button->sceneObject());
  ASSERT_TRUE(ui.collection->sceneObject().activeInHierarchy());
  EXPECT_FALSE(ui.game->menuHome->sceneObject().activeSelf()) << "the home screen is put away";
  EXPECT_EQ(ui.collection->tCount->text, "2 of 15");
  ASSERT_EQ(ui.collection->cards().size(), 15u);
  ASSERT_EQ(ui.collection->models().size(), 15u);
  EXPECT_EQ(ui.CardName(4), "Chomper");
  EXPECT_EQ(ui.CardName(9), "Skyfin");
  EXPECT_EQ(ui.CardName(0), "???");
  EXPECT_EQ(ui.collection->cards()[0]->tNumber->text, "#1");
  EXPECT_TRUE(ui.collection->cards()[0]->tHint->sceneObject().activeSelf());
  EXPECT_NE(ui.collection->cards()[0]->tHint->text.find("Resistance"), std::string::npos);
  EXPECT_FALSE(ui.collection->cards()[4]->tHint->sceneObject().activeSelf());
  // The recipe on a found card: its colours' symbols in the bar's colours, with their counts.
  const CollectionCard& chomper = *ui.collection->cards()[4];
  ASSERT_TRUE(chomper.recipeSymbols[0]->sceneObject().activeSelf());
  EXPECT_EQ(chomper.recipeSymbols[0]->color, ui.world.scene().FindComponent<Player>()->availableColors[2]);
  EXPECT_EQ(chomper.recipeCounts[0]->text, "9");
  ASSERT_NE(ui.ModelMaterial(0), nullptr);
  ASSERT_NE(ui.ModelMaterial(4), nullptr);
  EXPECT_EQ(ui.ModelMaterial(0)->shader(), "Unlit/Color") << "a silhouette";
  EXPECT_EQ(ui.ModelMaterial(0)->mainTexture(), nullptr);
  EXPECT_NE(ui.ModelMaterial(4)->shader(), "Unlit/Color");
  EXPECT_NE(ui.ModelMaterial(4)->mainTexture(), nullptr) << "its skin";

  // Every model stands in its card's window, on screen.
  ui.world.Step();
  const Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  for (std::size_t i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const auto corners = ui.collection->cards()[i]->window->GetWorldCorners();
    const Vec3 at = camera->WorldToScreenPoint(ui.collection->models()[i]->transform().position());
    EXPECT_GT(at.x, std::min(corners[0].x, corners[2].x));
    EXPECT_LT(at.x, std::max(corners[0].x, corners[2].x));
    EXPECT_GT(at.y, std::min(corners[0].y, corners[2].y) - 1);
    EXPECT_LT(at.y, std::max(corners[0].y, corners[2].y));
  }

  // Closed, the home screen is back with the new count, and the models are gone.
  ui.Tap(ui.collection->bClose->sceneObject());
  ui.world.Step();
  EXPECT_FALSE(ui.collection->sceneObject().activeSelf());
  EXPECT_TRUE(ui.game->menuHome->sceneObject().activeSelf());
  EXPECT_TRUE(ui.collection->models().empty());
  EXPECT_EQ(ui.world.scene().Find("CollectionModels"), nullptr);
  EXPECT_EQ(ui.Count(), "2 of 15");
}

// The back key closes the collection and goes back home; it does not quit the game.
TEST(MainUi, TheBackKeyClosesTheCollection) {
  CollectionUi ui;
  ASSERT_TRUE(ui.button && ui.collection);
  ui.Tap(ui.button->sceneObject());
  ASSERT_TRUE(ui.collection->sceneObject().activeInHierarchy());
  ui.world.Step();
  ui.world.Key(Key::Escape);
  ui.world.Step(2);
  EXPECT_FALSE(ui.collection->sceneObject().activeSelf());
  EXPECT_TRUE(ui.game->menuHome->sceneObject().activeSelf());
  EXPECT_FALSE(ui.world.scene().quitRequested());
}

// Before painting, the banner shows the best time and the stars of a level won before, and
// nothing of the kind for a level never won.
TEST(MainUi, TheBannerShowsTheBestTimeAndStarsOfALevelWonBefore) {
  MainUi ui;
  auto* banner = ui.world.scene().FindComponent<BannerRecord>(true);
  ASSERT_TRUE(banner && banner->record && banner->tBest);
  ASSERT_EQ(banner->stars.size(), 3u);
  ui.Play();
  ASSERT_EQ(ui.game->state(), States::Playing);
  EXPECT_FALSE(banner->record->activeInHierarchy()) << "a level never won";

  auto* data = ui.world.scene().FindComponent<DataManager>();
  ASSERT_NE(data, nullptr);
  data->RecordWin("Map0", 12.44f, 0.0f);   // no par: one star
  data->RecordWin("Map0", 20.0f, 100.0f);  // slower, three stars: the best time stays
  ui.game->SetState(States::Home);
  ui.world.Step();
  ui.Play();
  ASSERT_TRUE(banner->record->activeInHierarchy());
  EXPECT_EQ(banner->tBest->text, "Best  12.4 s");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(banner->stars[i]->sprite.Get(), banner->starFull.Get()) << i;
  EXPECT_NE(ui.CentreOf(banner->stars[2]->sceneObject()).x, -1) << "drawn";
}

// A found model turns in its card; with reduced motion it stands still, side on.
TEST(MainUi, TheCollectionsFoundModelsTurnUnlessMotionIsReduced) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    CollectionUi ui;
    ASSERT_TRUE(ui.button && ui.collection);
    if (reduced) KVManager::instance->dataManager->ToggleReduceMotion();
    ui.Summon(4);
    // Home again, its camera settled on the strand's view, as after a level.
    ui.game->SetState(States::None);
    ui.game->SetState(States::Home);
    ui.world.Step(240);
    ui.Tap(ui.button->sceneObject());
    ASSERT_EQ(ui.collection->models().size(), 15u);
    // As seen from the camera, which the models stand in front of wherever it looks.
    auto seen = [&](std::size_t i) {
      return glm::inverse(Camera::main()->transform().rotation()) *
             ui.collection->models()[i]->transform().rotation();
    };
    const Quat found = seen(4), unfound = seen(0);
    ui.world.Step(30);
    const float turnedFound = glm::abs(glm::dot(found, seen(4)));
    const float turnedUnfound = glm::abs(glm::dot(unfound, seen(0)));
    EXPECT_NEAR(turnedUnfound, 1.0f, 1e-5f) << "a silhouette stands still";
    if (reduced)
      EXPECT_NEAR(turnedFound, 1.0f, 1e-5f);
    else
      EXPECT_LT(turnedFound, 0.999f) << "half a second at 40 degrees a second";
  }
}
