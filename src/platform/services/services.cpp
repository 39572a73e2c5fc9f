#include "platform/services/services.h"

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
  localAdverts_.SetAutoClose(headless);
}

PreferenceStore& Services::preferences() {
  return scene().System<Preferences>();
}

RatingPopup& Services::ratingPopup() {
  if (!rating_) rating_ = std::make_unique<RatingPopup>(preferences());
  return *rating_;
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
  if (headless_) return;
  if (!popups_) popups_ = std::make_unique<ServicePopups>(scene());
  // A real advert network draws its own adverts; only the local one needs the card.
  popups_->Sync(adverts_ == &localAdverts_ ? &localAdverts_ : nullptr, rating_.get(), consent_.get());
}

}  // namespace platform
