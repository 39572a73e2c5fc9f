#pragma once
// ServicePopups: what the local stand-ins show in a window, drawn with the interface layer on an
// overlay canvas above the game: the advert card ("Advertisement", a countdown, then a close
// control), the rating popup (five stars and "Not now") and the consent popup ("Accept",
// "Decline"). Each card follows the state of its service once a frame; the buttons answer the
// service. Headless runs show none of them (the services answer themselves).

#include "platform/core/object.h"

namespace platform {

class Scene;
class SceneObject;
class Text;
class Button;
class LocalAdvertNetwork;
class RatingPopup;
class ConsentScreen;

class ServicePopups {
 public:
  explicit ServicePopups(Scene& scene) : scene_(scene) {}

  /// Shows, updates or hides each card. Absent services (nullptr) have no card.
  void Sync(LocalAdvertNetwork* adverts, RatingPopup* rating, ConsentScreen* consent);

  SceneObject* advertCard() const;
  SceneObject* ratingCard() const;
  SceneObject* consentCard() const;
  Button* advertCloseButton() const;
  /// Star buttons 1 to 5 are indices 0 to 4; index 5 is "Not now".
  Button* ratingButton(int index) const;
  /// 0 "Accept", 1 "Decline".
  Button* consentButton(int index) const;

 private:
  SceneObject* Overlay();
  void BuildAdvertCard(LocalAdvertNetwork& adverts);
  void BuildRatingCard(RatingPopup& rating);
  void BuildConsentCard(ConsentScreen& consent);

  Scene& scene_;
  Ref<SceneObject> overlay_;
  Ref<SceneObject> advertCard_;
  Ref<Text> advertTitle_;
  Ref<Text> advertCountdown_;
  Ref<Button> advertClose_;
  Ref<SceneObject> ratingCard_;
  Ref<Button> ratingButtons_[6];
  Ref<SceneObject> consentCard_;
  Ref<Button> consentButtons_[2];
};

}  // namespace platform
