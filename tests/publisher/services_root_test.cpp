#include <gtest/gtest.h>

#include <algorithm>

#include "frame/game_world_fixture.h"
#include "platform/core/scene.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;

namespace {
/// Stand-ins for the menus' settings panel and the cross-promotion component, which the services
/// know only by their registered type names.
class SettingPanel : public Component {
 public:
  static constexpr const char* kTypeName = "SettingManager";
};
class CrossPromoStandIn : public Component {
 public:
  static constexpr const char* kTypeName = "CrossPromo";
};

int CountLines(const testing_support::TestWorld& world, const std::string& text) {
  return static_cast<int>(std::count_if(world.log().begin(), world.log().end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}
}  // namespace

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

TEST(KVManager, FindsTheSettingsPanelAndTheCrossPromotionByTypeNameAmongInactiveObjects) {
  testing_support::TestWorld world;
  SceneObject* promo = world.Create("CrossPromo");
  promo->SetActive(false);
  auto* crossPromo = promo->AddComponent<CrossPromoStandIn>();
  SceneObject* root = world.Create("KVManager");
  root->SetActive(false);
  auto* kv = root->AddComponent<KVManager>();
  SceneObject* panel = world.Create("Settings", &root->transform());
  panel->SetActive(false);
  auto* settings = panel->AddComponent<SettingPanel>();
  root->SetActive(true);
  EXPECT_EQ(kv->settingManager.Get(), settings);
  EXPECT_EQ(BaseManager::CROSSPROMO.Get(), crossPromo);
}

TEST(KVManager, ASecondRootDestroysItselfAndComponentsKeepTheFirst) {
  GameWorld w;
  w.config->adverts = GameWorld::ConfiguredAdverts();
  w.config->InterstitialInterval = 0;
  w.Build();
  SceneObject* second = w.world.Create("KVManager2");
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
  for (int i = 0; i < 4; ++i) {
    w.kv->OnGameStarted(2);
    w.kv->OnGameFinished(false, 0);
  }
  EXPECT_EQ(w.prefs().GetInt("LEVEL_PLAYED1"), 5);
  EXPECT_EQ(w.kv->lossesThisRun(), 4);
  EXPECT_EQ(CountLines(w.world, "_level_played"), 2);
  EXPECT_TRUE(w.world.Logged("[Attribution] 5_level_played"));
  EXPECT_EQ(w.services().localAnalytics().recordCount(), 5);
}

TEST(KVManager, ALevelEndStoresThePlayTimeTheRatingPopupCountsInMemory) {
  GameWorld w;
  w.Build(false);
  w.services().ratingPopup();
  w.kv->OnGameStarted(1);
  w.world.StepSeconds(10);
  EXPECT_EQ(w.prefs().GetFloat(RatingPopup::PLAY_SECONDS_KEY, 0), 0) << "play time ticks in memory";
  w.kv->OnGameFinished(false, 0);
  EXPECT_NEAR(w.prefs().GetFloat(RatingPopup::PLAY_SECONDS_KEY, 0), 10, 0.1)
      << "a level end is a natural point";
}

TEST(BaseManager, AServiceCreatedLaterFindsTheRootByWalkingTheScene) {
  GameWorld w;
  w.Build(false);
  BaseManager::KVMANAGER.Reset();
  SceneObject* late = w.world.Create("Elsewhere");
  auto* v = late->AddComponent<VibrationManager>();
  EXPECT_EQ(v->kvManager().Get(), w.kv);
  EXPECT_FALSE(BaseManager::IsInit()) << "without a cross-promotion component the walk is never complete";
}

TEST(KVManager, MissingConfigurationFallsBackToTheDefaults) {
  GameWorld w;
  w.config = nullptr;
  w.Build(false);
  EXPECT_TRUE(w.world.Logged("[GameUtils] KVManager : no kvConfig set, the defaults apply"));
  EXPECT_FLOAT_EQ(w.kv->config().InterstitialInterval, 20.0f);
  EXPECT_FALSE(w.kv->config().Vibration);
}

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
