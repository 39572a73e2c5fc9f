#pragma once
// AdsManager: the advert gate. It decides whether an interstitial or rewarded advert may show,
// hands the request to the advert network, freezes the game (time scale 0) while the advert is on
// screen and runs the caller's continuation when it closes. It also opens the consent screen or
// the privacy page.
//
// Frame order: network events arrive in the Animate phase (platform/services/services.h); the
// interstitial quiet time counts down in OnUpdate by the game's frame time.

#include <functional>
#include <string>

#include "platform/core/scene_object.h"
#include "platform/services/advert_network.h"
#include "publisher/base_manager.h"

namespace game {

class AdsManager : public BaseManager, private platform::AdvertListener {
 public:
  static constexpr const char* kTypeName = "AdsManager";
  /// Real seconds before a failed load is tried again.
  static constexpr float LOAD_RETRY_SECONDS = 2.0f;

  /// The cover shown from an accepted interstitial request (with `delai` 0 or more) until that
  /// advert closes (content).
  platform::Ref<platform::SceneObject> iInterstitial;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;

  bool rewardedVisible() const { return _rewardedVisible; }
  bool interstitialVisible() const { return _interstitialVisible; }
  bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }
  /// From an accepted request until its advert closes (or fails to show): longer than visible,
  /// since the network shows an advert a little after the request. The menus act on no press
  /// meanwhile, for the advert's close will run the continuation of the press that asked for it.
  bool IsInterstitialOrRewardedPending() const {
    return AdvertPending() || IsInterstitialOrRewardedVisible();
  }

  /// Shows an interstitial when the gate allows it (see the .cpp); otherwise runs `action` at
  /// once and returns false. The first request of a run only arms the gate. While any advert is
  /// pending or on screen the request is refused the same way.
  bool ShowInterstitial(std::function<void()> action, float delai = -1, bool force = false);
  /// Shows a rewarded advert when one is ready; `action` receives whether the reward was earned.
  /// Without an advert, or while any advert is pending or on screen, it runs `action(false)` at
  /// once and returns false; the pending request keeps its continuation.
  bool ShowRewarded(std::function<void(bool)> action);
  /// The consent screen where consent rules apply, else the privacy page in the browser: the
  /// configured address, or else the page shipped with the content in the current language.
  void DisplayGDPR();

  float delayInterstitial() const { return _delayInterstitial; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void OnAdvertLoaded(platform::AdvertKind kind) override;
  void OnAdvertLoadFailed(platform::AdvertKind kind, const std::string& reason) override;
  void OnAdvertDisplayed(platform::AdvertKind kind) override;
  void OnAdvertDisplayFailed(platform::AdvertKind kind, const std::string& reason) override;
  void OnAdvertRewardGranted(platform::AdvertKind kind) override;
  void OnAdvertClosed(platform::AdvertKind kind) override;

  platform::AdvertNetwork& Network();
  /// The file:// address of the shipped privacy page in the current language (English where it
  /// has none); "" with one log line when neither is there.
  std::string ShippedPrivacyPage(const std::string& folder);
  void Freeze();
  void Unfreeze();
  void PauseMusic();
  void ResumeMusic();
  void SetCover(bool visible);
  void MediationLog(const std::string& line);
  /// An accepted request whose advert has not closed (or failed to show) yet.
  bool AdvertPending() const { return _interstitialPending || _rewardedPending; }

  // The design's names of the pending continuations, kept without the underscore of private state.
  // NOLINTNEXTLINE(readability-identifier-naming): the design spells it so.
  std::function<void(bool)> aRewarded;
  // NOLINTNEXTLINE(readability-identifier-naming): the design spells it so.
  std::function<void()> aInterstitial;
  bool _rewardedVisible = false;
  bool _interstitialVisible = false;
  // From an accepted request until its advert closes or fails to show: longer than on screen,
  // since the network shows an advert a little after the request (or after `delai`).
  bool _interstitialPending = false;
  bool _rewardedPending = false;
  bool _finishRewarded = false;
  float _delayInterstitial = 0;
  bool _isEnableRewarded = false;
  bool _isEnableInterstitial = false;
  bool _canDisplayInterstitial = false;
  float _onDisplayTimeScale = 1;
  bool _frozen = false;
  platform::AdvertNetwork* _network = nullptr;
};

}  // namespace game
