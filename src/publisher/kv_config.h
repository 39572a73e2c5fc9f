#pragma once
// KVConfig: the publisher layer's per-build switches and the settings of the outside services,
// one content asset (JSON, "Config/KVConfig"). Fields absent from the file keep the defaults below.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/services/advert_network.h"
#include "platform/services/rating_popup.h"

namespace game {

class KVConfig : public platform::Asset {
 public:
  static constexpr const char* kTypeName = "KVConfig";
  /// The services layer version, shown in the settings panel.
  static constexpr const char* VERSION = "1.27.1";

  bool SoundEffect = false;
  bool SoundMusic = false;
  bool Vibration = false;
  bool RateBoxShow = false;
  /// Seconds of quiet after interstitials are enabled and after each closed interstitial.
  float InterstitialInterval = 20.0f;
  int ABVersion = 1;
  std::vector<std::string> ABSamples;
  std::string ABForcedSample;
  bool ABDebugLog = true;
  /// KVLogCategories flags: 1 resource loading, 2 network requests, 4 mediation service.
  int activeLogs = 0;
  std::string appleId;

  // ---- the outside services' settings ----
  platform::AdvertSettings adverts;
  platform::RatingSettings rating;
  /// Opened in the system browser where consent rules do not apply; only https:// addresses.
  std::string privacyPolicyUrl;
};

/// Parses the JSON text of a configuration asset; on an error returns nullptr and sets `error`.
std::shared_ptr<KVConfig> ParseKVConfig(const std::string& text, std::string& error);

/// Registers the loader of KVConfig assets (".json") with Resources.
void RegisterKVConfigLoader();

}  // namespace game
