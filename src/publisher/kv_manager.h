#pragma once
// KVManager: the root of the publisher services, placed in the scene content with its service
// components under it. The first root of a run stays; a later one destroys itself. It counts
// launches, holds the configuration, and pairs the game's level-start and level-end reports.

#include <memory>
#include <string>

#include "base/kv_behaviour.h"
#include "platform/core/asset.h"
#include "publisher/base_manager.h"
#include "publisher/kv_config.h"

namespace game {

class KVDataManager;
class ABTestingManager;
class AdsManager;
class I18nManager;
class NoInternetManager;
class RateManager;
class SettingManager;
class SoundManager;
class VibrationManager;

class KVManager : public BaseManager {
 public:
  static constexpr const char* kTypeName = "KVManager";
  static constexpr const char* PLAYER_LAUNCH_COUNT = "KV_PLAYER_LAUNCH_COUNT";
  static constexpr const char* PLAYER_GAME_COUNT = "KV_PLAYER_GAME_COUNT";
  static constexpr const char* PLAYER_FIRST_DAY = "KV_PLAYER_FIRST_DAY";
  static constexpr const char* PLAYER_RETENTION_D = "KV_PLAYER_RETENTION_D";
  static constexpr const char* VERSION = "0.1.0";
  /// The single live root of the run; game components copy it in their creation hook.
  static inline platform::Ref<KVManager>& instance = KVBehaviour::KVMANAGER_INSTANCE;

  /// The configuration asset (content). Without one the defaults of KVConfig apply.
  platform::AssetRef<KVConfig> kvConfig;

  void Reflect(platform::FieldVisitor& v) override;
  /// The configuration's privacy page must be an address the game opens (https, nothing a browser
  /// launcher would read as more than the address).
  void CheckContent(platform::ContentChecks& checks) const override;

  /// The configuration in effect (the asset, with the rules of this kind of build applied).
  KVConfig& config() { return *_config; }
  /// Which build's rules the root applies (KVConfig::ApplyBuildRules, the forced A/B sample):
  /// this binary's own, unless set otherwise before the root is created (tests of both rules).
  bool developmentBuild() const { return _developmentBuild; }
  void SetDevelopmentBuild(bool developmentBuild) { _developmentBuild = developmentBuild; }

  bool HasGameStarted() const { return _hasGameStarted; }

  /// Whether the player asked for reduced motion (the settings panel's switch), read from the
  /// settings store under `root`; false without a root or a store.
  static bool MotionReduced(const KVManager* root);
  /// The text of `key` in the current language of the language service under `root`; the key
  /// itself without a root or a service.
  static std::string Text(const KVManager* root, const std::string& key);

  // ---- child services, filled when the root is created ----
  platform::Ref<KVDataManager> dataManager;
  platform::Ref<ABTestingManager> abTestingManager;
  platform::Ref<AdsManager> adsManager;
  platform::Ref<I18nManager> i18nManager;
  platform::Ref<NoInternetManager> noInternetManager;
  platform::Ref<RateManager> rateManager;
  /// Found among inactive objects too: the panel starts hidden.
  platform::Ref<SettingManager> settingManager;
  platform::Ref<SoundManager> soundManager;
  platform::Ref<VibrationManager> vibrationManager;

  /// The level-start report (Game, on entering Playing); a second start without an end is dropped.
  void OnGameStarted(int level);
  /// The level-end report (Game, on Win and Lose); dropped without a start.
  void OnGameFinished(bool levelComplete, float score);

  void OnCreate() override;

  /// Counters of this run's analytics record.
  int startsThisRun() const { return _starts; }
  int winsThisRun() const { return _wins; }
  int lossesThisRun() const { return _losses; }

 private:
  void FillServices();
  void CountLaunch();

  std::shared_ptr<KVConfig> _config = std::make_shared<KVConfig>();
  bool _developmentBuild = DEVELOPMENT_BUILD;
  bool _hasGameStarted = false;
  // The open level record: level and start time on the game clock.
  bool _recordOpen = false;
  int _recordLevel = 0;
  double _recordStart = 0;
  int _starts = 0, _wins = 0, _losses = 0;
};

}  // namespace game
