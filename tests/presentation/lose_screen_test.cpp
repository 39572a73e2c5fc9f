// The shipped main scene's lose screen says what ended the run, in the player's language.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "presentation/menu_end.h"
#include "presentation/menu_home.h"
#include "publisher/i18n_manager.h"
#include "run/dino_behavior_controller.h"
#include "run/hazard.h"
#include "run/player.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

// Runs the main scene in a test world and takes it through a run, a loss and a retry. A test calls
// Race, causes a death, then calls ToLose, and may go round again after Retry. The helpers look
// their objects up on each call, so the struct keeps no pointer across steps.
struct ShippedLose {
  testing_support::TestWorld world;

  ShippedLose() {
    // The content has to be chosen before LoadScene reads the scene.
    game_test::UseShippedContent();
    EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
    world.Step(3);
  }
  Game* game() const { return KVBehaviour::GAME.Get(); }
  Player* player() const { return KVBehaviour::PLAYER.Get(); }
  I18nManager* languages() { return world.scene().FindComponent<I18nManager>(); }
  const Text* subtitle() {
    const SceneObject* o = world.scene().Find("UI/MenuLose/Subtitle");
    return o ? o->GetComponent<Text>() : nullptr;
  }
  /// Home's play button and the run started, as the race button starts it.
  bool Race() {
    // Each link is tested before it is used, so a scene lacking one yields false and the caller's
    // ASSERT_TRUE ends the test.
    Game* g = game();
    if (!g || !g->menuHome || !MenuAs<MenuHome>(g->menuHome)->bPlay || !player()) return false;
    MenuAs<MenuHome>(g->menuHome)->bPlay->Press();
    if (g->state() != States::Playing) return false;
    player()->SetPlayerAlive();
    return player()->isAlive;
  }
  /// Steps until the lose screen is up (the loss comes a moment after the death).
  bool ToLose() {
    // Takes at most 180 steps, so a loss that never comes ends in false rather than a hang. The
    // extra step below gives the screen a frame after the state change before its text is read.
    for (int frame = 0; frame < 180 && game()->state() != States::Lose; ++frame) world.Step();
    world.Step();
    return game()->state() == States::Lose;
  }
  /// Back home through the retry button, the advert's interstitial closing on its own.
  void Retry() {
    MenuLose* lose = world.scene().FindComponent<MenuLose>();
    ASSERT_TRUE(lose && lose->bRetry);
    lose->bRetry->Press();
    for (int frame = 0; frame < 600 && game()->state() != States::Home; ++frame) world.Step();
    ASSERT_EQ(game()->state(), States::Home);
  }
};

// One way to die and the translation key whose text the subtitle must show. The name becomes part
// of the test's name, so it must be unique and free of spaces.
struct LoseCase {
  const char* name;
  /// The death, through the component that decides it.
  std::function<void(ShippedLose&)> die;
  const char* key;
};
// GoogleTest finds this by its name and argument type, and prints the case name instead of the
// object's bytes.
void PrintTo(const LoseCase& c, std::ostream* os) {
  *os << c.name;
}

/// The player meets the first deadly collider of the level (as loaded with it) whose cause of
/// death is `cause`: the volume under its course, or one of the bounds around it.
void MeetLevelHazard(ShippedLose& g, DeathCause cause) {
  Collider* deadly = nullptr;
  // The first match is kept, since deadly is null only until then.
  for (Collider* c : g.world.scene().FindComponents<Collider>())
    if (!deadly && c->isActiveAndEnabled() && c->CompareTag("Obstacle") &&
        DeathCauseOf(c->sceneObject()) == cause)
      deadly = c;
  ASSERT_NE(deadly, nullptr) << "the level has a deadly collider of that cause";
  ASSERT_TRUE(g.player()->dinoBehaviorController);
  g.player()->dinoBehaviorController->OnTriggerEnter(*deadly);
}

// The first two deaths go through colliders of the level, the others call Die directly. Die
// without a cause has to fall back to the general LOSE_SUBTITLE text.
const LoseCase kLoseCases[] = {
    {"FellOffTheLevelsCourse", [](ShippedLose& g) { MeetLevelHazard(g, DeathCause::FellOff); },
     "LOSE_FELL_OFF"},
    {"FlewOffTheLevelsCourse", [](ShippedLose& g) { MeetLevelHazard(g, DeathCause::OffCourse); },
     "LOSE_OFF_COURSE"},
    {"Burnt", [](ShippedLose& g) { g.player()->Die(DeathCause::Burnt); }, "LOSE_BURNT"},
    {"Drowned", [](ShippedLose& g) { g.player()->Die(DeathCause::Drowned); }, "LOSE_DROWNED"},
    {"NoReasonGiven", [](ShippedLose& g) { g.player()->Die(); }, "LOSE_SUBTITLE"},
};

class LoseScreen : public ::testing::TestWithParam<LoseCase> {};

TEST_P(LoseScreen, TheSubtitleTellsTheCauseInTheCurrentLanguage) {
  const LoseCase& c = GetParam();
  ShippedLose g;
  ASSERT_TRUE(g.Race());
  c.die(g);
  ASSERT_TRUE(g.ToLose());
  I18nManager* languages = g.languages();
  ASSERT_TRUE(languages && g.subtitle());
  // Copied in the language the scene started with, to be compared after the switch.
  const std::string english = languages->GetText(c.key);
  EXPECT_FALSE(english.empty());
  EXPECT_EQ(g.subtitle()->text, english);
  languages->NextLanguages();
  g.world.Step();
  EXPECT_EQ(g.subtitle()->text, languages->GetText(c.key));
  // Without this, the check above would also pass if the language had not changed at all.
  EXPECT_NE(g.subtitle()->text, english) << "followed the language change";
}

INSTANTIATE_TEST_SUITE_P(Causes, LoseScreen, ::testing::ValuesIn(kLoseCases),
                         [](const ::testing::TestParamInfo<LoseCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(LoseScreenAgain, ASecondLossWithoutAReasonDoesNotRepeatTheFirstCause) {
  ShippedLose g;
  ASSERT_TRUE(g.Race());
  g.player()->Die(DeathCause::Burnt);
  ASSERT_TRUE(g.ToLose());
  const std::string burnt = g.subtitle()->text;
  g.Retry();
  ASSERT_TRUE(g.Race());
  EXPECT_EQ(g.player()->deathCause(), DeathCause::None) << "a new run has no cause yet";
  g.player()->Die();
  ASSERT_TRUE(g.ToLose());
  EXPECT_EQ(g.subtitle()->text, g.languages()->GetText("LOSE_SUBTITLE"));
  EXPECT_NE(g.subtitle()->text, burnt);
}

TEST(LoseScreenAgain, EveryCauseHasItsOwnTextInEveryLanguage) {
  ShippedLose g;
  I18nManager* languages = g.languages();
  ASSERT_NE(languages, nullptr);
  // Listed by hand, so a new DeathCause is covered only once it is added here.
  const DeathCause causes[] = {DeathCause::None,     DeathCause::Drowned,     DeathCause::HitWall,
                               DeathCause::FellOff,  DeathCause::HitObstacle, DeathCause::Burnt,
                               DeathCause::OffCourse};
  ASSERT_NE(languages->i18NResourcesManager.Get(), nullptr);
  for (const std::string& code : languages->i18NResourcesManager->Codes()) {
    // A new set for each language: two causes may not share a text within one language, while two
    // languages may agree.
    std::set<std::string> seen;
    for (DeathCause cause : causes) {
      const std::string text = languages->i18NResourcesManager->Text(code, DeathCauseKey(cause));
      // A text equal to its own key counts as missing.
      EXPECT_NE(text, DeathCauseKey(cause)) << code << ": no text";
      EXPECT_TRUE(seen.insert(text).second) << code << ": two causes read the same: " << text;
    }
  }
}

}  // namespace
