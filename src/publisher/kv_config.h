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

/// Whether this binary is a development build (the debug and asan presets turn it on). Code that
/// follows a build rule takes the kind of build as a value, so both rules can be tested anywhere.
#if defined(STRANDSAUR_DEVELOPMENT_BUILD) && STRANDSAUR_DEVELOPMENT_BUILD
inline constexpr bool DEVELOPMENT_BUILD = true;
#else
inline constexpr bool DEVELOPMENT_BUILD = false;
#endif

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
  /// Without an address: the resource folder of the privacy pages shipped with the content, one
  /// "<language code>.html" a language ("Privacy/EN.html"), English where one is missing.
  std::string privacyPages;

  /// The rules of a shipping build (`developmentBuild` false): the log selection and the A/B
  /// debug line are silenced. A development build keeps the values as authored.
  void ApplyBuildRules(bool developmentBuild);
};

/// Parses the JSON text of a configuration asset; on an error returns nullptr and sets `error`.
std::shared_ptr<KVConfig> ParseKVConfig(const std::string& text, std::string& error);

/// Registers the loader of KVConfig assets (".json") with Resources.
void RegisterKVConfigLoader();

}  // namespace game
