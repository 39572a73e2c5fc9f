/*
 * Turns the publisher layer's JSON settings into a KVConfig and silences its logs for shipping
 * builds. The registered loader passes a file's text to ParseKVConfig; neither applies the build
 * rules, so whoever loads the asset must call ApplyBuildRules on it.
 */
#include "publisher/kv_config.h"

#include <nlohmann/json.hpp>

#include "platform/content/json_typed.h"
#include "platform/content/resources.h"

namespace platform {
// These conversions stand in `platform` because nlohmann finds them by argument-dependent lookup,
// in the namespace of the type.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(AdvertSettings, sdkKey, interstitialUnitId, rewardedUnitId,
                                                loadSeconds, countdownSeconds, consentApplies, failLoad,
                                                failDisplay)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RatingConditions, useLaunches, launches, useEvents, events,
                                                usePlaySeconds, playSeconds, useRealSeconds, realSeconds)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RatingSettings, iosStoreId, androidPackageId, first, postpone,
                                                headlessAnswerSeconds)
}  // namespace platform

namespace game {

// A field added to KVConfig must be listed here too, or its value in the file is never read and
// the default stays.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(KVConfig, SoundEffect, SoundMusic, Vibration, RateBoxShow,
                                                InterstitialInterval, ABVersion, ABSamples, ABForcedSample,
                                                ABDebugLog, activeLogs, appleId, adverts, rating,
                                                privacyPolicyUrl, privacyPages)

std::shared_ptr<KVConfig> ParseKVConfig(const std::string& text, std::string& error) {
  platform::content_json::Json checked;
  if (!platform::content_json::Parse(text, checked, error)) return nullptr;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  auto config = std::make_shared<KVConfig>();
  // A failed conversion drops the half-filled config, so callers get a complete one or nullptr.
  if (!platform::content_json::ReadTyped(doc, *config, error)) return nullptr;
  return config;
}

void RegisterKVConfigLoader() {
  platform::Resources::RegisterLoader<KVConfig>(
      {".json"}, [](const platform::AssetFile& file, std::string& error) -> std::shared_ptr<KVConfig> {
        auto text = file.ReadAll();
        if (!text) {
          error = "cannot be read";
          return nullptr;
        }
        return ParseKVConfig(*text, error);
      });
}

// ABDebugLog defaults to true, so a file that omits it would leave the debug line on in a shipping
// build without this step.
void KVConfig::ApplyBuildRules(bool developmentBuild) {
  if (developmentBuild) return;
  activeLogs = 0;
  ABDebugLog = false;
}

}  // namespace game
