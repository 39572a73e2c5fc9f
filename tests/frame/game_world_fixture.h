#pragma once
// GameWorld: the frame's singletons and the publisher services built in code in the order the
// main scene creates them (services root first, then the game object), over a throwaway
// content root whose level templates the test writes.

#include <filesystem>
#include <memory>
#include <string>

#include "base/data_manager.h"
#include "frame/game.h"
#include "frame/resources_manager.h"
#include "platform/host/preferences.h"
#include "platform/services/services.h"
#include "publisher/ab_testing_manager.h"
#include "publisher/ads_manager.h"
#include "publisher/i18n_manager.h"
#include "publisher/kv_config.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/no_internet_manager.h"
#include "publisher/rate_manager.h"
#include "publisher/sound_manager.h"
#include "publisher/vibration_manager.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace game_test {

/// Registers every component type and asset loader the main scene names, as the app does, and
/// points the resources at the shipped content: for the tests that load the main scene.
void UseShippedContent();

/// A content root in a temporary folder, made current for Resources while it lives.
class ContentRoot {
 public:
  ContentRoot();
  ~ContentRoot();
  void Write(const std::string& relative, const std::string& text) const;
  /// Maps/Map<i>.json for i < count: a Map on the root and a child named "Level<i>".
  void WriteMaps(int count) const;
  const std::string& path() const { return dir_.path(); }

 private:
  testing_support::TempDir dir_;
};

struct GameWorld {
  GameWorld();

  /// Builds the services root (with `config`) and then, when asked, the game object with its
  /// DataManager, ResourcesManager (`numberMaps`, `ignoreFirstMapRandom`) and Game.
  void Build(bool withGame = true, int numberMaps = 1, int ignoreFirstMapRandom = 0);

  platform::Scene& scene() { return world.scene(); }
  platform::PreferenceStore& prefs() { return scene().System<platform::Preferences>(); }
  platform::Services& services() { return scene().System<platform::Services>(); }
  /// Advert settings that start the stand-in network with both kinds configured.
  static platform::AdvertSettings ConfiguredAdverts();

  testing_support::TestWorld world;
  ContentRoot content;
  std::shared_ptr<game::KVConfig> config = std::make_shared<game::KVConfig>();
  /// Which build's rules the services root applies; this binary's own unless a test asks.
  bool developmentBuild = game::DEVELOPMENT_BUILD;

  platform::SceneObject* servicesObject = nullptr;
  game::KVManager* kv = nullptr;
  game::KVDataManager* kvData = nullptr;
  game::AdsManager* ads = nullptr;
  game::RateManager* rate = nullptr;
  game::SoundManager* sound = nullptr;
  game::VibrationManager* vibration = nullptr;
  game::ABTestingManager* ab = nullptr;
  game::I18nManager* i18n = nullptr;
  game::NoInternetManager* noInternet = nullptr;

  platform::SceneObject* gameObject = nullptr;
  game::Game* game = nullptr;
  game::DataManager* data = nullptr;
  game::ResourcesManager* resources = nullptr;
};

}  // namespace game_test
