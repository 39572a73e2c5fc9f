/*
 * Gives tests a content root and builds the publisher services and the game object over it in
 * code. ContentRoot moves Resources to a temporary folder while it lives and back to the shipped
 * content when it goes. Templates have to be written before GameWorld::Build, which already checks
 * the catalogue numbers against them. Build assembles each tree inactive and activates it when
 * complete, and leaves raw pointers to the components for the tests.
 */
#include "frame/game_world_fixture.h"

#include <fstream>

#include "dna/dna_components.h"
#include "frame/registration.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/fx/fx_module.h"
#include "platform/physics/register_physics.h"
#include "platform/render/gl/lighting_components.h"
#include "platform/render/render_module.h"
#include "platform/ui/ui_components.h"
#include "platform/view/view_module.h"
#include "presentation/presentation_components.h"
#include "publisher/registration.h"
#include "run/run_components.h"
#include "summon/summon_components.h"

namespace game_test {

void UseShippedContent() {
  using namespace platform;
  // The functions are only handed over here; unlike the ContentRoot constructor, this does not
  // call RegisterAllComponents.
  for (RegistrationFn fn :
       {&RegisterUiComponents, &RegisterRenderComponents, &RegisterAnimComponents, &RegisterAudioComponents,
        &RegisterFxComponents, &RegisterViewComponents, &RegisterLightingComponents,
        &RegisterPhysicsComponents, &game::RegisterFrameComponents, &game::RegisterPublisherComponents,
        &game::RegisterPresentationComponents, &game::RegisterRunComponents, &game::RegisterDnaComponents,
        &game::RegisterSummonComponents})
    AddComponentRegistration(fn);
  Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
}

ContentRoot::ContentRoot() {
  platform::AddComponentRegistration(&game::RegisterFrameComponents);
  platform::AddComponentRegistration(&game::RegisterPublisherComponents);
  platform::AddComponentRegistration(&platform::RegisterAudioComponents);
  platform::RegisterAllComponents();
  // Makes the folder exist even when a test writes no resource at all.
  std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "Resources");
  platform::Resources::SetContentRoot(dir_.path());
}

// The body runs before dir_ is destroyed, so Resources has left the folder by then. The root
// always becomes the shipped content, not whichever root was current before.
ContentRoot::~ContentRoot() {
  platform::Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
}

// Creates missing parent folders and replaces an existing file. The temporary stream closes at the
// end of its statement, so the text can be read back on return.
void ContentRoot::Write(const std::string& relative, const std::string& text) const {
  const auto path = std::filesystem::path(dir_.path()) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A count of 2 writes Map0 with child Level0 and Map1 with child Level1; 0 writes nothing. The Map
// has no kind, which the content checker reports, so checker tests write their own templates.
void ContentRoot::WriteMaps(int count) const {
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    Write("Resources/Maps/Map" + n + ".json",
          R"({"name": "Map)" + n + R"(", "components": [{"type": "Map"}], "children": [{"name": "Level)" + n +
              R"("}]})");
  }
}

GameWorld::GameWorld() = default;

platform::AdvertSettings GameWorld::ConfiguredAdverts() {
  platform::AdvertSettings s;
  s.sdkKey = "test-sdk-key";
  s.interstitialUnitId = "test-interstitial";
  s.rewardedUnitId = "test-rewarded";
  s.loadSeconds = 0.5f;
  s.countdownSeconds = 1.0f;
  return s;
}

// Set config and developmentBuild before the call, since they are applied here. The catalogue
// numbers may be clamped: with two templates written, Build(true, 5, 7) leaves numberMaps 2 and
// ignoreFirstMapRandom 1.
void GameWorld::Build(bool withGame, int numberMaps, int ignoreFirstMapRandom) {
  using platform::SceneObject;
  servicesObject = world.Create("KVManager");
  servicesObject->SetActive(false);  // creation hooks run once the whole tree is there
  kv = servicesObject->AddComponent<game::KVManager>();
  kv->kvConfig = config;
  kv->SetDevelopmentBuild(developmentBuild);
  // Children hang under the inactive root, so they too wait for its activation.
  auto child = [&](const char* name) { return world.Create(name, &servicesObject->transform()); };
  kvData = child("DataManager")->AddComponent<game::KVDataManager>();
  ab = child("ABTesting")->AddComponent<game::ABTestingManager>();
  ads = child("Ads")->AddComponent<game::AdsManager>();
  i18n = child("I18n")->AddComponent<game::I18nManager>();
  noInternet = child("NoInternet")->AddComponent<game::NoInternetManager>();
  rate = child("Rate")->AddComponent<game::RateManager>();
  sound = child("Sound")->AddComponent<game::SoundManager>();
  vibration = child("Vibration")->AddComponent<game::VibrationManager>();
  servicesObject->SetActive(true);
  // From here on gameObject, data, resources and game stay null when no game is asked for.
  if (!withGame) return;
  gameObject = world.Create("Game");
  gameObject->SetActive(false);
  data = gameObject->AddComponent<game::DataManager>();
  resources = gameObject->AddComponent<game::ResourcesManager>();
  // Both numbers must be in place before the activation below, or the manager would start with its
  // defaults.
  resources->numberMaps = numberMaps;
  resources->ignoreFirstMapRandom = ignoreFirstMapRandom;
  game = gameObject->AddComponent<game::Game>();
  gameObject->SetActive(true);
}

}  // namespace game_test
