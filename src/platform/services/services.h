#pragma once
// Services: the directory of outside services a scene talks to (advert network, analytics,
// haptics, rating popup, consent screen, device facts). The host sets the real ones once at
// start; whatever it leaves unset is a local stand-in owned here, so a scene in a test or a tool
// works without a host. Reached as scene.System<platform::Services>(). The popups keep their
// records in the scene's Preferences.
//
// Frame order: the advert network, the rating popup and the consent screen advance in the
// Animate phase by real time, so their events arrive after the updates of the same frame.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/assert.h"
#include "platform/core/scene_system.h"
#include "platform/host/preferences.h"
#include "platform/services/advert_network.h"
#include "platform/services/analytics.h"
#include "platform/services/consent.h"
#include "platform/services/device_facts.h"
#include "platform/services/haptics.h"
#include "platform/services/rating_popup.h"
#include "platform/services/service_popups.h"

namespace platform {

class Services final : public SceneSystem {
 public:
  explicit Services(Scene& scene);
  ~Services() override;

  /// Headless hosts: adverts close at the end of their countdown, popups answer themselves.
  void SetHeadless(bool headless);
  bool headless() const { return headless_; }
  /// Development: the local advert network serves both kinds even where the content configures
  /// none, and its card shows and waits for its close control in a headless run too, with the
  /// timing of a window; a bot or a test then meets the advert a player meets.
  void UseLocalAdverts();
  bool localAdvertsForced() const { return localAdvertsForced_; }

  /// Whether the player is in a level: the rating popup counts play time only then, on the game
  /// clock (a pause stops it) and not while an advert covers the game. The game says so at each
  /// change of its state.
  void SetPlaying(bool playing) { playing_ = playing; }
  bool playing() const { return playing_; }

  // ---- the host's services (not owned; each must outlive the scene) ----
  // Each must be a real service: a host without one leaves it unset, and the stand-in serves.
  void SetAdverts(AdvertNetwork* network) {
    STRANDSAUR_ASSERT(network != nullptr, "Services::SetAdverts: no advert network");
    adverts_ = network;
  }
  void SetAnalytics(AnalyticsSink* sink) {
    STRANDSAUR_ASSERT(sink != nullptr, "Services::SetAnalytics: no analytics sink");
    analytics_ = sink;
  }
  void SetHaptics(Haptics* haptics) {
    STRANDSAUR_ASSERT(haptics != nullptr, "Services::SetHaptics: no haptics");
    haptics_ = haptics;
  }
  void SetDevice(DeviceFacts* device) {
    STRANDSAUR_ASSERT(device != nullptr, "Services::SetDevice: no device facts");
    device_ = device;
  }

  PreferenceStore& preferences();
  AdvertNetwork& adverts() { return *adverts_; }
  AnalyticsSink& analytics() { return *analytics_; }
  Haptics& haptics() { return *haptics_; }
  DeviceFacts& device() { return *device_; }
  /// Created on first use, which counts one launch in its own record.
  RatingPopup& ratingPopup();
  bool hasRatingPopup() const { return rating_ != nullptr; }
  ConsentScreen& consentScreen();

  /// The stand-ins, for hosts and tests that configure them.
  LocalAdvertNetwork& localAdverts() { return localAdverts_; }
  JsonLinesAnalytics& localAnalytics() { return localAnalytics_; }
  LogHaptics& localHaptics() { return localHaptics_; }

  /// Opens an allowed address in the system's browser (set by a host with a window); false, with
  /// the reason in `error`, when it could not.
  using PageOpener = std::function<bool(const std::string& url, std::string& error)>;
  void SetPageOpener(PageOpener opener) { pageOpener_ = std::move(opener); }
  /// Opens `url` through the host's opener. False, with one log line, when the address is
  /// refused (PageAddressAllowed), when the run has no browser to open it in, or when opening fails.
  bool OpenPage(const std::string& url);

  /// The cards the stand-ins show in a window; nullptr in headless runs and before the first frame.
  ServicePopups* popups() { return popups_.get(); }

  void Animate(float deltaTime, float unscaledDeltaTime) override;

 private:
  LocalAdvertNetwork localAdverts_;
  JsonLinesAnalytics localAnalytics_;
  LogHaptics localHaptics_;
  SystemDeviceFacts systemDevice_;

  AdvertNetwork* adverts_ = &localAdverts_;
  AnalyticsSink* analytics_ = &localAnalytics_;
  Haptics* haptics_ = &localHaptics_;
  DeviceFacts* device_ = &systemDevice_;
  std::unique_ptr<RatingPopup> rating_;
  std::unique_ptr<ConsentScreen> consent_;
  std::unique_ptr<ServicePopups> popups_;
  bool headless_ = true;
  bool localAdvertsForced_ = false;
  PageOpener pageOpener_;
  bool playing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform
