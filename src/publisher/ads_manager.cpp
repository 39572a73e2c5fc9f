/*
 * Stands between the game and the advert network. A show request either runs the caller's action
 * at once, when no advert can be shown, or stores it, pauses the music and asks the network. The
 * network then reports back through the OnAdvert methods, which freeze the game clock while an
 * advert is on screen and, on close or display failure, undo the preparations, load the next
 * advert and run the stored action. The pending flags allow one request at a time across both
 * kinds. OnCreate has to run first, as it registers the listener and decides which kinds are
 * enabled.
 */
#include "publisher/ads_manager.h"

#include <filesystem>
#include <utility>

#include "platform/content/content_checks.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/consent.h"
#include "platform/services/services.h"
#include "publisher/a_resources_manager.h"
#include "publisher/i18n_manager.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/rate_manager.h"
#include "publisher/sound_manager.h"

namespace game {

using platform::AdvertKind;

void AdsManager::Reflect(platform::FieldVisitor& v) {
  BaseManager::Reflect(v);
  Field(v, "iInterstitial", iInterstitial);
}

void AdsManager::CheckContent(platform::ContentChecks& checks) const {
  if (!iInterstitial)
    checks.Error("iInterstitial", "not set: nothing covers the screen while an advert is on its way");
}

// Looked up on first use and kept. OnDestroy reads the pointer directly, so a manager that never
// used the network does not look it up while being torn down.
platform::AdvertNetwork& AdsManager::Network() {
  if (!_network) _network = &scene().System<platform::Services>().adverts();
  return *_network;
}

void AdsManager::OnCreate() {
  BaseManager::OnCreate();
  SetCover(false);
  KVManager* root = kvManager().Get();
  const KVConfig defaults;
  const KVConfig& config = root ? root->config() : defaults;
  auto& services = scene().System<platform::Services>();
  platform::AdvertNetwork& network = Network();
  // Registered before Start and Load, so that no report from either is missed.
  network.SetListener(this);
  // A network that is already running is not started a second time; only a failed start turns
  // adverts off here.
  if (!network.started() && !network.Start(config.adverts)) {
    platform::Log::Line("[GameUtils - Ads] the advert network has no credentials: adverts are off");
    return;
  }
  // Passed on before the first Load, and only once the player has answered; until then the network
  // is told nothing.
  if (services.consentScreen().answered()) network.SetConsent(services.consentScreen().granted());
  _isEnableInterstitial = !network.settings().interstitialUnitId.empty();
  _isEnableRewarded = !network.settings().rewardedUnitId.empty();
  if (_isEnableInterstitial) {
    // The first interstitial waits a full interval too: with an interval of 30, unforced requests
    // are refused until 30 seconds have been counted down.
    _delayInterstitial = config.InterstitialInterval;
    network.Load(AdvertKind::Interstitial);
  }
  if (_isEnableRewarded) network.Load(AdvertKind::Rewarded);
}

void AdsManager::OnDestroy() {
  // Cleared only while it is still this object, so a listener registered later by someone else is
  // left in place.
  if (_network && _network->listener() == this) _network->SetListener(nullptr);
  BaseManager::OnDestroy();
}

void AdsManager::OnUpdate() {
  // May end slightly below zero: 0.01 left and a step of 0.02 give -0.01, which the `<= 0` test in
  // ShowInterstitial accepts.
  if (_delayInterstitial > 0) _delayInterstitial -= platform::Time::deltaTime();
}

// Returns true when an advert was requested, and `action` then runs after it closes or fails to
// display. On false, `action` has already run before the return, so the caller must not go on a
// second time.
bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
  // Tested in this order; the rating popup is asked only when the earlier conditions hold.
  auto ratingOnScreen = [this] {
    KVManager* root = kvManager().Get();
    RateManager* rate = root ? root->rateManager.Get() : nullptr;
    return rate && rate->IsShow();
  };
  // One advert at a time: a request while one is pending or on screen goes on at once, and the
  // waiting continuation stays the one its advert's close will run.
  if (AdvertPending()) {
    if (action) action();
    return false;
  }
  // `force` skips the interval and nothing else: the advert must still be enabled, ready and clear
  // of the rating popup.
  const bool may = _canDisplayInterstitial && _isEnableInterstitial && (_delayInterstitial <= 0 || force) &&
                   !ratingOnScreen() && Network().IsReady(AdvertKind::Interstitial);
  if (!may) {
    // A refusal sets the flag again, so a false value holds back one request and not the following
    // ones.
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
  }
  // A negative `delai` means no cover and no delay; 0 shows the cover with no delay; 2 shows it
  // and passes 2 on to the network.
  SetCover(delai >= 0);
  PauseMusic();
  // The action and the pending flag are set before Show, so a failure reported from inside that
  // call would find them.
  aInterstitial = std::move(action);
  _interstitialPending = true;
  Network().Show(AdvertKind::Interstitial, delai > 0 ? delai : 0);
  return true;
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
  // Checked before anything is stored: a second press while an advert starts must not take the
  // place of the first request, whose player is about to watch it.
  if (!AdvertPending() && _isEnableRewarded && Network().IsReady(AdvertKind::Rewarded)) {
    aRewarded = std::move(action);
    _rewardedPending = true;
    PauseMusic();
    // Cleared for each request, so a reward earned in an earlier advert cannot count for this one.
    _finishRewarded = false;
    Network().Show(AdvertKind::Rewarded, 0);
    return true;
  }
  if (action) action(false);
  return false;
}

// Where consent applies the player gets the consent screen. Elsewhere a page is opened: the
// configured address first, the shipped page only when that is empty.
void AdsManager::DisplayGDPR() {
  auto& services = scene().System<platform::Services>();
  if (Network().consentApplies()) {
    // No banner adverts in this game: nothing to hide or restore around the screen.
    platform::Ref<AdsManager> self(this);
    // The answer may come after this manager is destroyed, so the callback holds a Ref and tests
    // it instead of capturing `this`.
    services.consentScreen().Open([self](bool granted) {
      if (AdsManager* ads = self.Get()) ads->Network().SetConsent(granted);
    });
    return;
  }
  KVManager* root = kvManager().Get();
  const KVConfig defaults;
  const KVConfig& config = root ? root->config() : defaults;
  std::string url = config.privacyPolicyUrl;
  if (url.empty() && !config.privacyPages.empty()) url = ShippedPrivacyPage(config.privacyPages);
  if (url.empty()) {
    // Logged only when no folder is configured either; a page not found in a configured folder was
    // already logged by ShippedPrivacyPage.
    if (config.privacyPages.empty())
      platform::Log::Line("[GameUtils - Ads] no privacy policy address configured");
    return;
  }
  // A run without a window (tests, the bot) has no one to read the page: each press would only
  // start another browser.
  if (services.headless() && platform::PageAddressAllowed(url)) {
    platform::LogLine("[Browser] headless run: not opening ", url);
    return;
  }
  services.OpenPage(url);
}

// Returns a file address, or an empty string when neither page exists. With the language at "FR"
// and only EN.html shipped, the second pass finds the English page.
std::string AdsManager::ShippedPrivacyPage(const std::string& folder) {
  KVManager* root = kvManager().Get();
  I18nManager* i18n = root ? root->i18nManager.Get() : nullptr;
  const std::string language = i18n ? i18n->CurrentLanguage() : std::string("EN");
  const std::filesystem::path pages = platform::Resources::contentRoot() / "Resources" / folder;
  for (const std::string& code : {language, std::string("EN")}) {
    // The error-code overloads make a file system failure count as a page not found instead of
    // throwing.
    std::error_code ec;
    const std::filesystem::path page = std::filesystem::absolute(pages / (code + ".html"), ec);
    if (!ec && std::filesystem::is_regular_file(page, ec)) return platform::FileUrl(page.lexically_normal());
  }
  platform::LogLine("[GameUtils - Ads] no privacy page ", folder, "/", language, ".html or ", folder,
                    "/EN.html in the content");
  return {};
}

// ---- network events ------------------------------------------------------------------------

void AdsManager::OnAdvertLoaded(AdvertKind kind) {
  MediationLog(std::string(AdvertKindName(kind)) + " loaded");
}

void AdsManager::OnAdvertLoadFailed(AdvertKind kind, const std::string& reason) {
  MediationLog(std::string(AdvertKindName(kind)) + " load failed: " + reason + ", retrying");
  // Real time: the retry must not wait for a frozen game clock.
  InvokeDelayed(
      LOAD_RETRY_SECONDS, [this, kind] { Network().Load(kind); }, true);
}

void AdsManager::OnAdvertDisplayed(AdvertKind kind) {
  auto* root = kvManager().Get();
  KVDataManager* data = root ? root->dataManager.Get() : nullptr;
  auto& analytics = scene().System<platform::Services>().analytics();
  if (kind == AdvertKind::Interstitial) {
    _interstitialVisible = true;
    Freeze();
    if (data) {
      const int n = data->AddInterstitialDisplayed();
      // Tested for equality, so a milestone is reported as the count reaches it: 10 sends
      // "10_interstitials_watched", 11 sends nothing.
      if (n == 10 || n == 15 || n == 20)
        analytics.AttributionEvent(std::to_string(n) + "_interstitials_watched");
    }
  } else {
    _rewardedVisible = true;
    Freeze();
    if (data) {
      const int n = data->AddRewardedDisplayed();
      if (n == 2 || n == 5 || n == 7) analytics.AttributionEvent(std::to_string(n) + "_rewardeds_watched");
    }
  }
}

// The clock needs no unfreezing, because it is frozen only once an advert is displayed.
void AdsManager::OnAdvertDisplayFailed(AdvertKind kind, const std::string& reason) {
  MediationLog(std::string(AdvertKindName(kind)) + " display failed: " + reason);
  Network().Load(kind);
  // Nothing came on screen: lift what the request put up and let the game go on, as when no
  // advert is available.
  ResumeMusic();
  if (kind == AdvertKind::Interstitial) {
    _interstitialPending = false;
    SetCover(false);
    // The member is emptied before the call, so an action that requests another advert can store a
    // new continuation without losing it. The pending flag is cleared earlier for the same reason:
    // otherwise that request would be turned away.
    if (auto done = std::exchange(aInterstitial, nullptr)) done();
  } else {
    _rewardedPending = false;
    if (auto done = std::exchange(aRewarded, nullptr)) done(false);
  }
}

void AdsManager::OnAdvertRewardGranted(AdvertKind kind) {
  // Only noted here; the caller hears of it when the advert closes, so the grant has to be
  // reported before the close.
  if (kind == AdvertKind::Rewarded) _finishRewarded = true;
}

void AdsManager::OnAdvertClosed(AdvertKind kind) {
  if (kind == AdvertKind::Interstitial) {
    // Must come before Unfreeze, which leaves the clock stopped as long as an advert counts as
    // visible.
    _interstitialVisible = false;
    _interstitialPending = false;
    Unfreeze();
    Network().Load(kind);
    ResumeMusic();
    SetCover(false);
    if (auto done = std::exchange(aInterstitial, nullptr)) done();
    KVManager* root = kvManager().Get();
    // The interval counts from the close, so time spent watching does not shorten it. A forced
    // interstitial restarts it as well; a rewarded advert leaves it alone.
    _delayInterstitial = root ? root->config().InterstitialInterval : KVConfig().InterstitialInterval;
  } else {
    _rewardedVisible = false;
    _rewardedPending = false;
    Unfreeze();
    Network().Load(kind);
    ResumeMusic();
    // Passes true only if a grant arrived since the request; an advert closed early gives false.
    if (auto done = std::exchange(aRewarded, nullptr)) done(_finishRewarded);
  }
}

// ---- helpers -------------------------------------------------------------------------------

void AdsManager::Freeze() {
  if (_frozen) return;  // both kinds on screen at once: keep the scale saved first
  _frozen = true;
  // The scale is saved rather than assumed to be 1: a game slowed to 0.5 resumes at 0.5.
  _onDisplayTimeScale = platform::Time::timeScale();
  platform::Time::SetTimeScale(0);
}

void AdsManager::Unfreeze() {
  // Without a matching Freeze there is no saved scale to restore. With both kinds on screen,
  // closing one keeps the clock stopped until the other closes.
  if (!_frozen || IsInterstitialOrRewardedVisible()) return;
  _frozen = false;
  platform::Time::SetTimeScale(_onDisplayTimeScale);
}

void AdsManager::PauseMusic() {
  KVManager* root = kvManager().Get();
  if (SoundManager* sound = root ? root->soundManager.Get() : nullptr) sound->PauseMusic();
}

void AdsManager::ResumeMusic() {
  KVManager* root = kvManager().Get();
  if (SoundManager* sound = root ? root->soundManager.Get() : nullptr) sound->ResumeMusic();
}

void AdsManager::SetCover(bool visible) {
  if (platform::SceneObject* cover = iInterstitial.Get()) cover->SetActive(visible);
}

void AdsManager::MediationLog(const std::string& line) {
  KVManager* root = kvManager().Get();
  // `activeLogs` is a set of flags: 6 is requests (2) plus mediation (4) and passes this test,
  // while 3 does not.
  if (root && (root->config().activeLogs & KVLogMediation)) platform::LogLine("[GameUtils - Ads] ", line);
}

}  // namespace game
