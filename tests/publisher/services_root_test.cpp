/*
 * These tests check what the services root does when it starts, how level starts and ends move its
 * counters, and how bad configuration and content are reported. Where a test wants the start to
 * see something special, it writes the preferences, config or content files first and calls Build
 * afterwards, because the root reads them while it is being built. The parser tests need no world
 * and compare the returned config and error text directly. The content tests write JSON into the
 * world's content folder and compare the checker's messages word for word with the expected place
 * and reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "frame/game_world_fixture.h"
#include "platform/content/content_check.h"
#include "platform/core/scene.h"
#include "presentation/setting_manager.h"
#include "publisher/cross_promo.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;

namespace {
// Counts log lines, not occurrences: a line holding the text twice adds one. The search is for a
// substring, so a shorter text such as "_level_played" gathers the lines of several milestones.
int CountLines(const testing_support::TestWorld& world, const std::string& text) {
  return static_cast<int>(std::count_if(world.log().begin(), world.log().end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}
}  // namespace

// The stored count of 4 becomes 5 because building the root is one launch. The remaining checks
// compare the root's links with the very objects the fixture made, so a link to a second instance
// of a service would fail too.
TEST(KVManager, CountsOneLaunchFillsItsServicesAndAnnouncesItself) {
  GameWorld w;
  w.prefs().SetInt("KV_PLAYER_LAUNCH_COUNT", 4);
  w.Build(false);
  EXPECT_EQ(w.prefs().GetInt("KV_PLAYER_LAUNCH_COUNT"), 5);
  EXPECT_EQ(w.prefs().GetInt("KV_PLAYER_RETENTION_D"), 0);
  EXPECT_EQ(KVManager::instance.Get(), w.kv);
  EXPECT_EQ(w.kv->dataManager.Get(), w.kvData);
  EXPECT_EQ(w.kv->adsManager.Get(), w.ads);
  EXPECT_EQ(w.kv->rateManager.Get(), w.rate);
  EXPECT_EQ(w.kv->i18nManager.Get(), w.i18n);
  EXPECT_EQ(w.kv->vibrationManager.Get(), w.vibration);
  EXPECT_EQ(BaseManager::KVMANAGER.Get(), w.kv);
  EXPECT_TRUE(w.world.Logged("[GameUtils] KVManager : Initialize !"));
}

// Counters come back from a file the player can edit: one at the end of int's range stays there.
TEST(KVManager, CountersReadAtTheEndOfTheRangeStayThere) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  GameWorld w;
  w.prefs().SetInt("KV_PLAYER_LAUNCH_COUNT", kMax);
  w.prefs().SetInt("KV_PLAYER_GAME_COUNT", kMax);
  // Retention is a distance from the first day. With the first day at the lowest int, the distance
  // to day 0 is already 2147483648, one more than an int holds, so the expected result is the
  // upper limit and not a wrapped negative number.
  w.prefs().SetInt("KV_PLAYER_FIRST_DAY", kMin);
  w.prefs().SetInt(RatingPopup::kLaunchesKey, kMax);
  w.prefs().SetInt(RatingPopup::kEventsKey, kMax);
  w.Build(false);
  // This counter is set through the data manager, which is available once the world is built. The
  // start and end reported below would each push a full counter one further, which is the step
  // that must not wrap.
  w.kvData->SetInt(KVDataManager::LEVEL_PLAYED, kMax);
  w.services().ratingPopup().AddEvent();
  w.kv->OnGameStarted(1);
  w.kv->OnGameFinished(true, 0);
  const std::pair<const char*, int> stored[] = {{"KV_PLAYER_LAUNCH_COUNT", kMax},
                                                {"KV_PLAYER_GAME_COUNT", kMax},
                                                {"KV_PLAYER_RETENTION_D", kMax},
                                                {RatingPopup::kLaunchesKey, kMax},
                                                {RatingPopup::kEventsKey, kMax}};
  // The key is streamed into the message because all five expectations share this line and the
  // same expected value.
  for (const auto& [key, expected] : stored) EXPECT_EQ(w.prefs().GetInt(key), expected) << key;
  EXPECT_EQ(w.kvData->GetInt(KVDataManager::LEVEL_PLAYED, 0), kMax);
  EXPECT_EQ(w.kvData->AddInterstitialDisplayed(), 1) << "a counter below the end still counts";
}

// The panel sits below the root while the promotion is a separate object elsewhere in the scene,
// so both searches are covered. Both are inactive, and the root is activated last so that
// everything it looks for exists when it wakes.
TEST(KVManager, FindsTheSettingsPanelAndTheCrossPromotionAmongInactiveObjects) {
  testing_support::TestWorld world;
  SceneObject* promo = world.Create("CrossPromo");
  promo->SetActive(false);
  auto* crossPromo = promo->AddComponent<CrossPromo>();
  SceneObject* root = world.Create("KVManager");
  root->SetActive(false);
  auto* kv = root->AddComponent<KVManager>();
  SceneObject* panel = world.Create("Settings", &root->transform());
  panel->SetActive(false);
  auto* settings = panel->AddComponent<SettingManager>();
  root->SetActive(true);
  EXPECT_EQ(kv->settingManager.Get(), settings);
  EXPECT_EQ(BaseManager::CROSSPROMO.Get(), crossPromo);
}

// The second root brings an advert service of its own, so the test also shows that a duplicate's
// children do not take over what the first root's services listen to. If they did, the callback
// below would not run and the counter would stay at 0.
TEST(KVManager, ASecondRootDestroysItselfAndComponentsKeepTheFirst) {
  GameWorld w;
  w.config->adverts = GameWorld::ConfiguredAdverts();
  // With no interval between adverts, the second request below is not turned down for coming too
  // soon after the first.
  w.config->InterstitialInterval = 0;
  w.Build();
  SceneObject* second = w.world.Create("KVManager2");
  // Kept inactive while it is put together, so that the root and its advert service wake in one
  // go, as they would from a scene.
  second->SetActive(false);
  second->AddComponent<KVManager>();
  w.world.Create("Ads", &second->transform())->AddComponent<AdsManager>();
  second->SetActive(true);
  w.world.Step();
  w.ads->ShowInterstitial([] {});  // arms the gate
  w.world.StepSeconds(1);
  int ran = 0;
  ASSERT_TRUE(w.ads->ShowInterstitial([&] { ++ran; }));
  w.world.StepSeconds(1.5f);
  EXPECT_EQ(ran, 1) << "the first root's advert gate still hears the network";
  EXPECT_EQ(KVManager::instance.Get(), w.kv);
  EXPECT_EQ(w.scene().Find("KVManager2"), nullptr);
  EXPECT_EQ(w.prefs().GetInt("KV_PLAYER_LAUNCH_COUNT"), 1) << "the second root counts no launch";
  EXPECT_EQ(KVBehaviour::KVMANAGER.Get(), w.kv) << "game components took the root from its instance";
}

// Starts and ends are reported in a deliberately uneven order: an end alone, two starts, then two
// ends. Only the pair in the middle may count, giving one game, one win and one level played.
TEST(KVManager, LevelReportsPairStartsWithEndsAndCountMilestones) {
  GameWorld w;
  w.Build(false);
  w.kv->OnGameFinished(true, 0);
  EXPECT_EQ(w.kvData->GetInt(KVDataManager::LEVEL_PLAYED, 0), 0) << "an end without a start changes nothing";
  w.kv->OnGameStarted(1);
  w.kv->OnGameStarted(1);
  EXPECT_EQ(w.prefs().GetInt("KV_PLAYER_GAME_COUNT"), 1) << "two starts in a row count one game";
  w.world.StepSeconds(1.5f);
  w.kv->OnGameFinished(true, 0);
  w.kv->OnGameFinished(true, 0);
  EXPECT_EQ(w.prefs().GetInt("LEVEL_PLAYED1"), 1);
  EXPECT_EQ(w.kv->winsThisRun(), 1);
  EXPECT_EQ(CountLines(w.world, "[Attribution] 1_level_played"), 1);
  // Four more paired games, all lost, bring the levels played from 1 to 5. The counts 2, 3 and 4
  // must add no attribution line, so the log ends with two: one for 1 and one for 5.
  for (int i = 0; i < 4; ++i) {
    w.kv->OnGameStarted(2);
    w.kv->OnGameFinished(false, 0);
  }
  EXPECT_EQ(w.prefs().GetInt("LEVEL_PLAYED1"), 5);
  EXPECT_EQ(w.kv->lossesThisRun(), 4);
  EXPECT_EQ(CountLines(w.world, "_level_played"), 2);
  EXPECT_TRUE(w.world.Logged("[Attribution] 5_level_played"));
  // One win and four losses are five finished games, so the unpaired calls above have left no
  // record behind.
  EXPECT_EQ(w.services().localAnalytics().recordCount(), 5);
}

// The session is 4 s before the level, 10 s of play and 6 s on the lose screen. Only the middle
// part counts: 14 or 20 instead of 10 would mean that time outside the Playing state was added.
TEST(KVManager, ALevelEndStoresThePlayTimeTheRatingPopupCountsInMemory) {
  GameWorld w;
  w.Build();
  // Asked for before any time passes, so that the popup is present for the whole session,
  // including the seconds that must not count.
  w.services().ratingPopup();
  w.world.StepSeconds(4);
  w.game->SetState(States::Playing);
  w.world.StepSeconds(10);
  EXPECT_EQ(w.prefs().GetFloat(RatingPopup::kPlaySecondsKey, 0), 0) << "play time ticks in memory";
  w.game->SetState(States::Lose);
  EXPECT_NEAR(w.prefs().GetFloat(RatingPopup::kPlaySecondsKey, 0), 10, 0.1)
      << "a level end is a natural point, and only the level counts";
  w.world.StepSeconds(6);
  EXPECT_NEAR(w.services().ratingPopup().playSeconds(), 10, 0.1) << "the lose screen is no play";
}

TEST(BaseManager, AServiceCreatedLaterFindsTheRootByWalkingTheScene) {
  GameWorld w;
  w.Build(false);
  // Building the world has already filled this shared reference. Clearing it forces the new
  // component to search the scene instead of reusing the known root.
  BaseManager::KVMANAGER.Reset();
  SceneObject* late = w.world.Create("Elsewhere");
  auto* v = late->AddComponent<VibrationManager>();
  EXPECT_EQ(v->kvManager().Get(), w.kv);
  EXPECT_FALSE(BaseManager::IsInit()) << "without a cross-promotion component the walk is never complete";
}

TEST(KVManager, MissingConfigurationFallsBackToTheDefaults) {
  GameWorld w;
  // The config must be removed before Build, since the root chooses between the given settings and
  // the defaults as it starts.
  w.config = nullptr;
  w.Build(false);
  EXPECT_TRUE(w.world.Logged("[GameUtils] KVManager : no kvConfig set, the defaults apply"));
  EXPECT_FLOAT_EQ(w.kv->config().InterstitialInterval, 20.0f);
  EXPECT_FALSE(w.kv->config().Vibration);
}

// Partial objects are merged with the defaults at every depth: adverts names no loadSeconds and
// still has 1, and rating.first names only launches and still has useEvents on.
TEST(KVConfig, ParsesEveryFieldAndReportsBadTypes) {
  std::string error;
  auto c = ParseKVConfig(R"({"SoundEffect": true, "InterstitialInterval": 30, "ABSamples": ["a", " b "],
      "activeLogs": 5, "appleId": "123", "privacyPolicyUrl": "https://example.org/privacy",
      "adverts": {"sdkKey": "k", "interstitialUnitId": "i", "failDisplay": true},
      "rating": {"first": {"launches": 7}}})",
                         error);
  ASSERT_TRUE(c) << error;
  EXPECT_TRUE(c->SoundEffect);
  EXPECT_FALSE(c->SoundMusic);
  EXPECT_FLOAT_EQ(c->InterstitialInterval, 30);
  EXPECT_EQ(c->ABSamples.size(), 2u);
  EXPECT_EQ(c->activeLogs, 5);
  EXPECT_TRUE(c->ABDebugLog) << "absent fields keep their defaults";
  EXPECT_EQ(c->adverts.sdkKey, "k");
  EXPECT_TRUE(c->adverts.failDisplay);
  EXPECT_FLOAT_EQ(c->adverts.loadSeconds, 1.0f);
  EXPECT_EQ(c->rating.first.launches, 7);
  EXPECT_TRUE(c->rating.first.useEvents);
  EXPECT_FALSE(ParseKVConfig(R"({"Vibration": "yes"})", error));
  EXPECT_NE(error.find("Vibration"), std::string::npos) << error;
}

// The place is written as a JSON pointer, in which array elements are numbered from 0, so
// /ABSamples/1 is the second sample. A fault in the document's root has an empty pointer, and the
// message then starts directly with what was expected.
TEST(KVConfig, AValueOfTheWrongTypeIsNamedByItsPlaceAndWhatWasExpected) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"Vibration": "yes"})", R"(/Vibration: expected a boolean, got "yes")"},
      {R"({"SoundMusic": true, "InterstitialInterval": [20]})",
       "/InterstitialInterval: expected a number, got an array of 1"},
      {R"({"adverts": {"sdkKey": "k", "loadSeconds": "soon"}})",
       R"(/adverts/loadSeconds: expected a number, got "soon")"},
      {R"({"ABSamples": ["a", 3]})", "/ABSamples/1: expected a string, got 3"},
      {R"({"ABSamples": "a"})", R"(/ABSamples: expected an array, got "a")"},
      {R"({"rating": {"first": {"launches": "7"}}})",
       R"(/rating/first/launches: expected a number, got "7")"},
      {R"({"adverts": 3})", "/adverts: expected an object, got 3"},
      {"[1]", "expected an object, got an array of 1"},
      // Past a whole number's range a number cannot be cast into one without undefined behaviour.
      {R"({"ABVersion": 1e20})", "/ABVersion: expected a number from -2147483648 to 2147483647"},
      {R"({"rating": {"first": {"launches": -3e9}}})",
       "/rating/first/launches: expected a number from -2147483648 to 2147483647"},
  };
  // Each text must give both a null config and the exact message, so one bad field rejects the
  // whole document, including valid fields such as SoundMusic before it.
  for (auto [text, expected] : cases) {
    std::string error;
    EXPECT_EQ(ParseKVConfig(text, error), nullptr) << text;
    EXPECT_EQ(error, expected) << text;
  }
}

// The language tables are content: a value of the wrong type is reported at its place by the
// checker, and at run time leaves the defaults with one line naming the file.
TEST(I18nTables, AValueOfTheWrongTypeIsAContentErrorAtItsPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"languages": [{"code": 3}]})", "/languages/0/code: expected a string, got 3"},
      {R"({"languages": {"EN": {}}})", "/languages: expected an array, got an object"},
      {R"({"languages": [{"code": "EN"}, {"code": "FR", "texts": {"PLAY": 1}}]})",
       "/languages/1/texts/PLAY: expected a string, got 1"},
  };
  for (auto [text, expected] : cases) {
    SCOPED_TRACE(text);
    game_test::GameWorld w;
    // An empty scene keeps the checker's list down to the language table's own error, which the
    // comparison below needs because it allows no other entry.
    w.content.Write("scenes/Main.json", "[]");
    w.content.Write("Resources/I18n.json", text);
    // Messages name the file from the content folder's own name onwards, so the expected text is
    // built from the last part of the path.
    const std::string file =
        std::filesystem::path(w.content.path()).filename().string() + "/Resources/I18n.json";
    std::vector<std::string> errors;
    for (const auto& e : platform::CheckContent(w.content.path()).errors) errors.push_back(e.ToString());
    EXPECT_EQ(errors, std::vector<std::string>{file + ": " + expected});
    // The same folder is now started as a game, and the log must carry the checker's wording
    // behind a [JSON] prefix.
    w.Build(false);
    EXPECT_TRUE(w.world.Logged("[JSON]: " + file + ": " + expected));
  }
}

// The privacy page is opened in a browser: the checker holds the configured address to the rule
// the opener applies, so that content cannot ship one that the game would refuse, or worse.
TEST(KVConfig, ThePrivacyAddressMustBeOneTheGameOpens) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://strandsaur.example.org/privacy", ""},
      {"https://example.org/p?lang=en&x=1;y", ""},
      {"http://evil.example/x;rm -rf", "not an https:// address"},
      {"https://evil.example/x;rm -rf", "a space at character 26"},
      {"file:///etc/passwd", "not an https:// address"},
      {"https:///privacy", "no host after https://"},
      {"https://example.org/\"quoted\"", "a '\"' at character 21"},
  };
  for (auto [address, problem] : cases) {
    SCOPED_TRACE(address);
    game_test::GameWorld w;
    // The scene leads the checker to the config: kvConfig holds a path below Resources without the
    // .json ending, matching the file written next.
    w.content.Write(
        "scenes/Main.json",
        R"([{"name": "Services", "components": [{"type": "KVManager", "kvConfig": "Config/KVConfig"}]}])");
    // Building the JSON through the library escapes the quotes in the last address. Pasted in as
    // plain text they would end the string early, and the test would meet a syntax error instead
    // of the address rule.
    w.content.Write("Resources/Config/KVConfig.json", nlohmann::json{{"privacyPolicyUrl", address}}.dump());
    const std::string file =
        std::filesystem::path(w.content.path()).filename().string() + "/Resources/Config/KVConfig.json";
    std::vector<std::string> errors;
    for (const auto& e : platform::CheckContent(w.content.path()).errors) errors.push_back(e.ToString());
    if (*problem == '\0') {
      EXPECT_EQ(errors, std::vector<std::string>{});
    } else {
      // The address appears in the message as it was decoded, with its quotes unescaped, so the
      // raw string is joined in here.
      EXPECT_EQ(errors, std::vector<std::string>{file + ": /privacyPolicyUrl: \"" + std::string(address) +
                                                 "\" is not opened: " + problem});
    }
  }
}
