#include "platform/services/services.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {

Services::Services(Scene& scene) : SceneSystem(scene) {
  // The rating popup's play time ticks in memory and reaches the store at the natural points.
  // The two systems may go in either order when the scene is torn down: the token says whether
  // this one is still there.
  scene.System<Preferences>().AddCounterSource(
      [alive = std::weak_ptr<int>(alive_)] { return !alive.expired(); },
      [this] {
        if (rating_) rating_->StorePlayTime();
      });
}
Services::~Services() = default;

void Services::SetHeadless(bool headless) {
  headless_ = headless;
  localAdverts_.SetAutoClose(headless && !localAdvertsForced_);
}

void Services::UseLocalAdverts() {
  localAdvertsForced_ = true;
  localAdverts_.SetServeUnconfigured(true);
  localAdverts_.SetAutoClose(false);
}

PreferenceStore& Services::preferences() {
  return scene().System<Preferences>();
}

RatingPopup& Services::ratingPopup() {
  if (!rating_) rating_ = std::make_unique<RatingPopup>(preferences());
  return *rating_;
}

bool Services::OpenPage(const std::string& url) {
  if (!PageAddressAllowed(url)) {
    LogLine("[Browser] refused to open \"", url, "\": only https:// and file:// addresses are opened");
    return false;
  }
  if (!pageOpener_) {
    LogLine("[Browser] no browser in this run: not opening ", url);
    return false;
  }
  std::string error;
  if (!pageOpener_(url, error)) {
    LogLine("[Browser] cannot open ", url, ": ", error.empty() ? "the system gave no reason" : error);
    return false;
  }
  LogLine("[Browser] opening ", url);
  return true;
}

ConsentScreen& Services::consentScreen() {
  if (!consent_) consent_ = std::make_unique<ConsentScreen>(preferences());
  return *consent_;
}

void Services::Animate(float deltaTime, float unscaledDeltaTime) {
  adverts_->Update(unscaledDeltaTime);
  if (rating_) {
    const bool advertOnScreen =
        adverts_->showing(AdvertKind::Interstitial) || adverts_->showing(AdvertKind::Rewarded);
    rating_->Update(playing_ && !advertOnScreen ? deltaTime : 0.0f, unscaledDeltaTime, headless_);
  }
  if (consent_) consent_->Update(unscaledDeltaTime, headless_);
  if (headless_ && !localAdvertsForced_) return;
  if (!popups_) popups_ = std::make_unique<ServicePopups>(scene());
  // A real advert network draws its own adverts; only the local one needs the card. Headless,
  // the rating and consent popups keep answering themselves, without a card.
  popups_->Sync(adverts_ == &localAdverts_ ? &localAdverts_ : nullptr, headless_ ? nullptr : rating_.get(),
                headless_ ? nullptr : consent_.get());
}

}  // namespace platform
