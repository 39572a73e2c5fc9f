/*
 * Runs the root of the publisher services: it claims the single instance slot, looks up its child
 * services, builds the configuration in effect, counts the launch, and then takes the level
 * reports. A level start stores its level and game time, and the matching end turns them into an
 * analytics record, so the two calls must alternate. Counters go through saturating arithmetic
 * into the preference store, which is checkpointed at each accepted level end. The static helpers
 * accept a null root, so callers need no root of their own to ask for a text or a setting.
 */
#include "publisher/kv_manager.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "platform/content/content_checks.h"
#include "platform/content/resource_store.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/host/preferences.h"
#include "platform/services/services.h"
#include "platform/services/web_address.h"
#include "publisher/ab_testing_manager.h"
#include "publisher/ads_manager.h"
#include "publisher/i18n_manager.h"
#include "publisher/kv_data_manager.h"
#include "publisher/no_internet_manager.h"
#include "publisher/rate_manager.h"
#include "publisher/settings_panel.h"
#include "publisher/sound_manager.h"
#include "publisher/vibration_manager.h"

namespace game {

void KVManager::Reflect(platform::FieldVisitor& v) {
  BaseManager::Reflect(v);
  Field(v, "kvConfig", kvConfig);
}

void KVManager::CheckContent(platform::ContentChecks& checks) const {
  // A missing asset or an empty address is accepted, since both simply mean that no page is set.
  // WebAddressProblem answers with an empty string for a usable address; otherwise its text ends
  // up in the report, filed against the asset's JSON: a path "A/B" is shown as Resources/A/B.json.
  const KVConfig* asset = kvConfig.Get();
  if (!asset || asset->privacyPolicyUrl.empty()) return;
  const std::string problem = platform::WebAddressProblem(asset->privacyPolicyUrl);
  if (problem.empty()) return;
  platform::ResourceStore& store = checks.store();
  store.Report({store.Display(std::filesystem::path("Resources") / (asset->path + ".json")),
                "/privacyPolicyUrl", "\"" + asset->privacyPolicyUrl + "\" is not opened: " + problem});
}

void KVManager::OnCreate() {
  if (KVManager* first = instance.Get(); first && first != this) {
    // One root per run: the statics keep pointing at the first one.
    platform::Log::Line("[GameUtils] KVManager : a second root destroys itself");
    // Deactivated first, so that none of its services is created and takes over a shared service.
    sceneObject().SetActive(false);
    scene().Destroy(&sceneObject());
    // Leaving here keeps the launch from being counted twice and leaves the first root's instance
    // untouched.
    return;
  }
  instance = this;
  FindRoot();
  // The scene never changes in this game, so surviving scene loads needs nothing more.
  FillServices();
  // The asset is copied because ApplyBuildRules below changes the configuration; working on the
  // copy leaves the loaded asset as it was. SetDevelopmentBuild has to come before this hook, as
  // the rules are applied once, here.
  if (kvConfig)
    _config = std::make_shared<KVConfig>(*kvConfig.Get());
  else
    platform::Log::Line("[GameUtils] KVManager : no kvConfig set, the defaults apply");
  CountLaunch();
  _config->ApplyBuildRules(_developmentBuild);
  platform::Log::Line("[GameUtils] KVManager : Initialize !");
}

// A service that is not found leaves its reference null, which is why users test Get() before
// calling it.
void KVManager::FillServices() {
  platform::SceneObject& o = sceneObject();
  dataManager = o.GetComponentInChildren<KVDataManager>();
  abTestingManager = o.GetComponentInChildren<ABTestingManager>();
  adsManager = o.GetComponentInChildren<AdsManager>();
  i18nManager = o.GetComponentInChildren<I18nManager>();
  noInternetManager = o.GetComponentInChildren<NoInternetManager>();
  rateManager = o.GetComponentInChildren<RateManager>();
  soundManager = o.GetComponentInChildren<SoundManager>();
  vibrationManager = o.GetComponentInChildren<VibrationManager>();
  // The panel's type is the menus' own; the reference's typed reads check it where it is used.
  settingManager.SetObject(o.GetComponentInChildren<SettingsPanel>(true));
}

void KVManager::CountLaunch() {
  platform::PreferenceStore& store = scene().System<platform::Services>().preferences();
  const int launches = platform::SaturatingAdd(store.GetInt(PLAYER_LAUNCH_COUNT, 0), 1);
  store.SetInt(PLAYER_LAUNCH_COUNT, launches);
  // Attribution's retention day: whole days since the first launch.
  using namespace std::chrono;
  const int today = static_cast<int>(duration_cast<days>(system_clock::now().time_since_epoch()).count());
  // Written before the subtraction below, so a first launch yields 0. Days are counted from the
  // clock's epoch and change at midnight UTC, not 24 hours after the launch: first day 20000 and
  // today 20003 give 3.
  if (!store.HasKey(PLAYER_FIRST_DAY)) store.SetInt(PLAYER_FIRST_DAY, today);
  store.SetInt(PLAYER_RETENTION_D, platform::SaturatingSub(today, store.GetInt(PLAYER_FIRST_DAY, today)));
}

void KVManager::OnGameStarted(int level) {
  // A repeated start must not move the stored level or start time, or the playtime would be cut
  // short.
  if (_hasGameStarted) return;
  _hasGameStarted = true;
  auto& services = scene().System<platform::Services>();
  if (_recordOpen) {
    services.analytics().LevelFinished(
        {_recordLevel, "ABANDONED", std::llround((platform::Time::time() - _recordStart) * 1000.0), 0});
  }
  _recordOpen = true;
  _recordLevel = level;
  _recordStart = platform::Time::time();
  ++_starts;
  platform::PreferenceStore& store = services.preferences();
  store.SetInt(PLAYER_GAME_COUNT, platform::SaturatingAdd(store.GetInt(PLAYER_GAME_COUNT, 0), 1));
}

void KVManager::OnGameFinished(bool levelComplete, float score) {
  if (!_hasGameStarted) return;
  _hasGameStarted = false;
  auto& services = scene().System<platform::Services>();
  // Milliseconds of game clock with the fraction cut off: 12.3456 seconds become 12345.
  const auto playtime = static_cast<long long>((platform::Time::time() - _recordStart) * 1000.0);
  services.analytics().LevelFinished({_recordLevel, levelComplete ? "WIN" : "LOSE", playtime, score});
  _recordOpen = false;
  ++(levelComplete ? _wins : _losses);
  if (KVDataManager* data = dataManager.Get()) {
    const int played = data->AddLevelPlayed();
    // Wins and losses both count here. The test is for equality, so the fifth level sends
    // "5_level_played" and the sixth sends nothing.
    if (played == 1 || played == 5 || played == 10 || played == 20 || played == 50)
      services.analytics().AttributionEvent(std::to_string(played) + "_level_played");
  }
  // The rating popup counts won levels toward its display conditions.
  if (RateManager* rate = rateManager.Get()) rate->OnGameFinished(levelComplete);
  // A level's end is a natural point to store what ticks in memory (play time).
  scene().System<platform::Preferences>().Checkpoint();
}

std::string KVManager::Text(const KVManager* root, const std::string& key) {
  I18nManager* languages = root ? root->i18nManager.Get() : nullptr;
  return languages ? languages->GetText(key) : key;
}

bool KVManager::MotionReduced(const KVManager* root) {
  KVDataManager* data = root ? root->dataManager.Get() : nullptr;
  return data && data->GetReduceMotion();
}

}  // namespace game
