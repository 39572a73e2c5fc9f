#include "publisher/kv_config.h"

#include <nlohmann/json.hpp>

#include "platform/content/resources.h"

namespace platform {
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(AdvertSettings, sdkKey, interstitialUnitId, rewardedUnitId,
                                                loadSeconds, countdownSeconds, consentApplies, failLoad,
                                                failDisplay)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RatingConditions, useLaunches, launches, useEvents, events,
                                                usePlaySeconds, playSeconds, useRealSeconds, realSeconds)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RatingSettings, iosStoreId, androidPackageId, first, postpone,
                                                headlessAnswerSeconds)
}  // namespace platform

namespace game {

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(KVConfig, SoundEffect, SoundMusic, Vibration, RateBoxShow,
                                                InterstitialInterval, ABVersion, ABSamples, ABForcedSample,
                                                ABDebugLog, activeLogs, appleId, adverts, rating,
                                                privacyPolicyUrl)

std::shared_ptr<KVConfig> ParseKVConfig(const std::string& text, std::string& error) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return nullptr;
  }
  try {
    auto config = std::make_shared<KVConfig>();
    doc.get_to(*config);
    return config;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  // Name the field at fault: read the fields one at a time.
  if (doc.is_object()) {
    for (const auto& [key, value] : doc.items()) {
      try {
        KVConfig probe;
        nlohmann::json::object({{key, value}}).get_to(probe);
      } catch (const nlohmann::json::exception& e) {
        error = "field \"" + key + "\": " + e.what();
        break;
      }
    }
  }
  return nullptr;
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

void KVConfig::ApplyBuildRules(bool developmentBuild) {
  if (developmentBuild) return;
  activeLogs = 0;
  ABDebugLog = false;
}

}  // namespace game
