/*
 * Checks the player's settings and the services that obey them: the stored switches, vibration,
 * the AB sample, the offline overlay, languages and the rating popup. Configuration, content files
 * and stored preferences are prepared before Build, since the services read them while they are
 * created. Device facts come from a fake that a test can change while it runs. Afterwards the
 * cases call the services directly and look at preferences, counters and log lines. Several write
 * a preference behind a service's back to show which value it reads at the time of use.
 */
#include <gtest/gtest.h>

#include "frame/game_world_fixture.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "publisher/i18n_text.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;

namespace {

// Stands in for the device through SetDevice, which takes a pointer, so the object stays with the
// test and its fields can be changed between calls. A case about the first-launch language
// installs it before Build.
class FakeDevice final : public DeviceFacts {
 public:
  bool online = true;
  std::string language = "en";
  bool NetworkReachable() const override { return online; }
  std::string SystemLanguage() const override { return language; }
  std::string ApplicationVersion() const override { return "9.9.9"; }
  std::string ApplicationIdentifier() const override { return "org.test.app"; }
};

// The order of the array is the order of the language cycle. DE is listed without texts so that
// looking one up there has to fall back to English.
constexpr const char* kThreeLanguages = R"({"languages": [
  {"code": "EN", "texts": {"PLAY": "Play"}},
  {"code": "FR", "texts": {"PLAY": "Jouer"}},
  {"code": "DE", "texts": {}}]})";

}  // namespace

TEST(KVDataManager, SwitchesDefaultOnToggleAndReadOnlyExactOneAsOn) {
  GameWorld w;
  w.Build(false);
  // Pairs a preference key with the two member functions that read and flip it, so the three
  // switches go through identical steps.
  struct Switch {
    const char* key;
    bool (KVDataManager::*get)();
    void (KVDataManager::*toggle)();
  };
  const Switch switches[] = {
      {"VIBRATION1", &KVDataManager::GetVibration, &KVDataManager::ToggleVibration},
      {"SOUNDEFFECT1", &KVDataManager::GetSoundEffect, &KVDataManager::ToggleSoundEffect},
      {"SOUNDMUSIC1", &KVDataManager::GetSoundMusic, &KVDataManager::ToggleSoundMusic}};
  for (const Switch& s : switches) {
    EXPECT_TRUE((w.kvData->*s.get)()) << s.key << " is on on a fresh install";
    (w.kvData->*s.toggle)();
    EXPECT_EQ(w.prefs().GetInt(s.key, -1), 0) << s.key;
    EXPECT_FALSE((w.kvData->*s.get)());
    (w.kvData->*s.toggle)();
    EXPECT_EQ(w.prefs().GetInt(s.key, -1), 1) << s.key;
    // Neither 0 nor 1, to show how other values are treated. Reading tests for exactly 1, so 2 is
    // off, and the toggle then writes 1 because the value read as off; arithmetic such as 1 - 2
    // would have stored -1.
    w.prefs().SetInt(s.key, 2);
    EXPECT_FALSE((w.kvData->*s.get)()) << s.key << " holding 2 reads off";
    (w.kvData->*s.toggle)();
    EXPECT_EQ(w.prefs().GetInt(s.key, -1), 1) << "toggling an off value turns it on";
  }
}

TEST(VibrationManager, PulsesOnlyWithBothSwitchesOnAndAtMostOncePerDeltaPerKey) {
  GameWorld w;
  w.config->Vibration = true;
  w.Build(false);
  LogHaptics& haptics = w.services().localHaptics();
  // Four calls at one moment: the second "wall" falls inside the 0.5 second window and is dropped,
  // while "other" has its own window, which makes two heavy pulses. The light pulse passes
  // although "wall" was just used for a heavy one.
  w.vibration->HeavyImpact(0.5f, "wall");
  w.vibration->HeavyImpact(0.5f, "wall");
  w.vibration->HeavyImpact(0.5f, "other");
  w.vibration->LightImpact(0.5f, "wall");  // its own throttle key
  EXPECT_EQ(haptics.heavyCount(), 2);
  EXPECT_EQ(haptics.lightCount(), 1);
  Time::SetTimeScale(0);
  // A full second of frames passes, twice the window, yet game time stands still and the window
  // stays closed.
  w.world.StepSeconds(1.0f);
  w.vibration->HeavyImpact(0.5f, "wall");
  EXPECT_EQ(haptics.heavyCount(), 2) << "the throttle runs on the game clock";
  Time::SetTimeScale(1);
  w.world.StepSeconds(0.6f);
  w.vibration->HeavyImpact(0.5f, "wall");
  EXPECT_EQ(haptics.heavyCount(), 3);
  EXPECT_TRUE(w.world.Logged("[Haptics] heavy pulse"));
  w.kvData->ToggleVibration();
  // Waits out the 0.6 seconds first, so the throttle cannot be what blocks the next pulse and the
  // player's switch must be.
  w.world.StepSeconds(0.6f);
  w.vibration->HeavyImpact(0.5f, "wall");
  EXPECT_EQ(haptics.heavyCount(), 3) << "the player's setting is off";

  // In this world the player's own switch is at its default of on, so the missing feature alone
  // stops the pulse.
  GameWorld off;
  off.Build(false);  // Vibration feature absent from the configuration
  off.vibration->LightImpact();
  EXPECT_EQ(off.services().localHaptics().lightCount(), 0);
}

TEST(ABTestingManager, NoSamplesGiveAnEmptySample) {
  GameWorld w;
  w.Build(false);
  EXPECT_EQ(w.ab->GetPlayerSample(), "");
  EXPECT_TRUE(w.prefs().HasKey("KV_PLAYER_SAMPLE"));
  // Asks with a different default, so a match proves the value was stored and not made up by the
  // lookup.
  EXPECT_EQ(w.prefs().GetString("KV_PLAYER_SAMPLE", "x"), "");
}

TEST(ABTestingManager, DrawsOnceAmongControlAndTheSamplesAndNeverAgain) {
  std::set<std::string> seen;
  // Thirty fixed seeds draw in thirty fresh worlds, which gives the same outcome on each run and
  // is enough for the three candidates to turn up.
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    GameWorld w;
    w.config->ABVersion = 3;
    w.config->ABSamples = {" fast ", "slow"};
    w.Build(false);
    // A candidate is the version, a dash and the trimmed name, with control first: version 3 and "
    // fast " give "3-fast".
    EXPECT_EQ(w.ab->Candidates(), (std::vector<std::string>{"3-control", "3-fast", "3-slow"}));
    // Seeded directly before the draw, so random numbers used during Build cannot shift the
    // result.
    Random::Seed(seed);
    const std::string sample = w.ab->GetPlayerSample();
    seen.insert(sample);
    EXPECT_EQ(w.prefs().GetString("KV_PLAYER_SAMPLE"), sample);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"3-control", "3-fast", "3-slow"}));

  GameWorld later;
  // This sample fits neither the current version nor the current list, and still wins over a new
  // draw.
  later.prefs().SetString("KV_PLAYER_SAMPLE", "1-old");
  later.config->ABSamples = {"new"};
  later.Build(false);
  EXPECT_EQ(later.ab->GetPlayerSample(), "1-old") << "a stored sample is never drawn again";
}

TEST(ABTestingManager, StartLineAndForcedSampleInDevelopmentBuildsOnly) {
  for (bool developmentBuild : {true, false}) {
    GameWorld w;
    w.developmentBuild = developmentBuild;
    w.config->ABSamples = {"a"};
    w.config->ABForcedSample = " forced ";
    // A stored sample is in place beforehand, so the shipping build has something to return and
    // the development build something it must leave untouched.
    w.prefs().SetString("KV_PLAYER_SAMPLE", "1-control");
    w.Build(false);
    // The debug line belongs to the start step, which has not necessarily run when Build returns.
    w.world.Step();
    const char* build = developmentBuild ? "development" : "shipping";
    EXPECT_EQ(w.ab->GetPlayerSample(), developmentBuild ? "1-forced" : "1-control") << build;
    EXPECT_EQ(w.world.Logged("[AB Testing] : 1-forced"), developmentBuild) << build;
    // Searches for the bare prefix, so a shipping build may not log the stored sample either.
    EXPECT_EQ(w.world.Logged("[AB Testing] : "), developmentBuild) << build << ": no debug line at all";
    EXPECT_EQ(w.prefs().GetString("KV_PLAYER_SAMPLE"), "1-control")
        << build << ": forcing never rewrites the stored sample";
  }
}

TEST(NoInternetManager, OverlayStartsHiddenAndFollowsReachability) {
  GameWorld w;
  FakeDevice device;
  w.services().SetDevice(&device);
  SceneObject* overlay = w.world.Create("NoInternetCanvas");
  w.Build(false);
  w.noInternet->canvas = overlay;
  w.noInternet->OnCreate();  // the content sets the overlay before creation; here it comes after
  EXPECT_FALSE(overlay->activeSelf());
  device.online = false;
  // Called directly so that the check happens at a known moment, right after the device's answer
  // has changed.
  w.noInternet->CheckInternet();
  EXPECT_TRUE(overlay->activeSelf());
  device.online = true;
  w.noInternet->CheckInternet();
  EXPECT_FALSE(overlay->activeSelf());
}

TEST(I18nManager, FirstLaunchStoresTheSystemLanguageMapped) {
  // Covers codes that keep their name, codes sent to a related language such as "uk" to RU, the
  // older codes IW and IN for Hebrew and Indonesian, and an unknown code that ends at EN.
  const std::pair<const char*, const char*> cases[] = {{"fr", "FR"}, {"uk", "RU"}, {"ca", "ES"},
                                                       {"he", "IW"}, {"id", "IN"}, {"nb", "NO"},
                                                       {"xx", "EN"}, {"en", "EN"}};
  for (auto [system, code] : cases) {
    GameWorld w;
    FakeDevice device;
    device.language = system;
    w.services().SetDevice(&device);
    w.Build(false);
    EXPECT_EQ(w.prefs().GetString("LANGUAGE1"), code) << system;
  }
  GameWorld stored;
  FakeDevice device;
  device.language = "fr";
  stored.services().SetDevice(&device);
  // Differs from both the device language and the EN fallback, so neither can be mistaken for the
  // stored choice.
  stored.prefs().SetString("LANGUAGE1", "DE");
  stored.Build(false);
  EXPECT_EQ(stored.prefs().GetString("LANGUAGE1"), "DE") << "a stored choice is kept";
}

TEST(I18nManager, NextLanguagesCyclesInTableOrderAndRaisesOnChange) {
  GameWorld w;
  w.content.Write("Resources/I18n.json", kThreeLanguages);
  w.Build(false);
  int changes = 0;
  w.i18n->onChange.Subscribe([&] { ++changes; });
  EXPECT_EQ(w.i18n->CurrentLanguage(), "EN");
  EXPECT_EQ(w.i18n->GetText("PLAY"), "Play");
  std::vector<std::string> order;
  // Three steps from EN visit FR, then DE, and wrap round to EN, so the last entry leads back to
  // the first.
  for (int i = 0; i < 3; ++i) {
    w.i18n->NextLanguages();
    order.push_back(w.prefs().GetString("LANGUAGE1"));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"FR", "DE", "EN"}));
  EXPECT_EQ(changes, 3);
  // Writes the preference directly, past NextLanguages. The new text comes back at once, which
  // shows that the language is read from the store on the call and not kept in a copy.
  w.prefs().SetString("LANGUAGE1", "FR");
  EXPECT_EQ(w.i18n->GetText("PLAY"), "Jouer");
  w.prefs().SetString("LANGUAGE1", "DE");
  EXPECT_EQ(w.i18n->GetText("PLAY"), "Play") << "a missing text falls back to English";
  w.prefs().SetString("LANGUAGE1", "KO");
  EXPECT_EQ(w.i18n->CurrentLanguage(), "EN") << "a code absent from the tables reads as EN";
}

// With one entry the step wraps onto itself, so the index must survive a table of length one.
TEST(I18nManager, OneLanguageStoresTheSameCodeAgain) {
  GameWorld w;
  w.content.Write("Resources/I18n.json", R"({"languages": [{"code": "FR"}]})");
  w.Build(false);
  w.prefs().SetString("LANGUAGE1", "FR");
  w.i18n->NextLanguages();
  EXPECT_EQ(w.prefs().GetString("LANGUAGE1"), "FR");
}

TEST(RateManager, OnlyWonLevelsWithTheSwitchOnAskForThePopup) {
  {
    GameWorld w;
    w.Build(false);  // RateBoxShow off
    // With the switch off a won level is not even passed on as an event, so turning the popup on
    // later would not find a backlog.
    w.rate->OnGameFinished(true);
    EXPECT_FALSE(w.rate->IsShow());
    EXPECT_EQ(w.services().ratingPopup().events(), 0);
  }
  GameWorld w;
  w.config->RateBoxShow = true;
  w.config->appleId = "1234";
  // The values go in pairs of a switch and its threshold. The second pair asks for 2 events, and
  // the last two conditions are off.
  w.config->rating.first = RatingConditions{true, 1, true, 2, false, 0, false, 0};
  w.Build(false);
  w.world.Step();  // the start step writes the store identifiers
  EXPECT_EQ(w.services().ratingPopup().settings().iosStoreId, "1234");
  EXPECT_EQ(w.services().ratingPopup().settings().androidPackageId, "com.strandsaur.game");
  // Three losses exceed the threshold of two, so counting them as events would already open the
  // popup here or at the first win.
  for (int i = 0; i < 3; ++i) w.rate->OnGameFinished(false);
  EXPECT_FALSE(w.rate->IsShow()) << "lost levels never ask";
  w.rate->OnGameFinished(true);
  EXPECT_FALSE(w.rate->IsShow()) << "one won level of two";
  w.rate->OnGameFinished(true);
  EXPECT_TRUE(w.rate->IsShow());
}

TEST(I18nText, FollowsLanguageChangesUntilDestroyedDuringPlay) {
  GameWorld w;
  w.content.Write("Resources/I18n.json", kThreeLanguages);
  w.Build(false);
  SceneObject* label = w.world.Create("PlayLabel");
  // Held inactive until the text component and the key are both in place, because the creation
  // hook registers the label and fills in its text.
  label->SetActive(false);
  auto* text = label->AddComponent<Text>();
  label->AddComponent<I18nText>()->key = "PLAY";
  label->SetActive(true);
  EXPECT_EQ(text->text, "Play");
  w.i18n->NextLanguages();
  EXPECT_EQ(text->text, "Jouer");
  EXPECT_EQ(w.i18n->registeredCount(), 1u);
  w.scene().Destroy(label);
  // Destruction is carried out during the step, and the label leaves the manager's list with it. A
  // stale entry would be refreshed by the language change below.
  w.world.Step();
  EXPECT_EQ(w.i18n->registeredCount(), 0u) << "unregistered by its destruction hook";
  w.i18n->NextLanguages();  // nothing left to refresh
}
