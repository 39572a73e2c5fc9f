/*
 * Builds the advert, rating and consent cards from panels, labels and buttons and keeps them in
 * step with their services. Sync is the driver: when a service first has something to show, it
 * calls the matching Build method, and afterwards it only toggles and updates the finished card.
 * Clicks travel the other way, straight into the service, so a card reacts to its own button when
 * the next Sync reads the changed state. The cards hang under one shared canvas from Overlay, and
 * an empty Ref is what tells Sync or Overlay to build.
 */
#include "platform/services/service_popups.h"

#include <cmath>
#include <string>

#include "platform/core/scene.h"
#include "platform/services/advert_network.h"
#include "platform/services/consent.h"
#include "platform/services/rating_popup.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

// Above every canvas of the game.
constexpr int kOverlaySortingOrder = 1000;
// Used both as the overlay's own size and as the scaler's reference resolution, so the two must
// stay equal. The font sizes below are relative to it.
constexpr Vec2 kReference{1248, 2688};

// The last two layout arguments are zero, so the rectangle spans exactly the area between its
// anchors and scales with its parent. Anchors {0.1, 0.6} to {0.9, 0.7}, for example, cover the
// middle 80 % of the width and a tenth of the height. A null parent makes a root object.
SceneObject* Rect(Scene& scene, const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax) {
  SceneObject* o = scene.CreateObjectWith<RectTransform>(name, parent ? &parent->transform() : nullptr);
  static_cast<RectTransform&>(o->transform()).SetLayout(anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
  return o;
}

Image* Panel(Scene& scene, const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax,
             Color color) {
  auto* image = Rect(scene, name, parent, anchorMin, anchorMax)->AddComponent<Image>();
  image->color = color;
  return image;
}

Text* Label(Scene& scene, const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax,
            const std::string& text, int size) {
  auto* label = Rect(scene, name, parent, anchorMin, anchorMax)->AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->alignment = TextAlignment::MiddleCenter;
  label->color = Color::White();
  return label;
}

// The face image and the button sit on the same object, while the caption is a child stretched
// over the whole face, so hiding the button's object hides its caption too.
Button* MakeButton(Scene& scene, const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                   Color color, const std::string& text) {
  Image* face = Panel(scene, name, parent, anchorMin, anchorMax, color);
  auto* button = face->sceneObject().AddComponent<Button>();
  // Label hands back white text, which would be hard to read on the light button faces used here.
  Label(scene, "Label", &face->sceneObject(), {0, 0}, {1, 1}, text, 56)->color = Color::Black();
  return button;
}

}  // namespace

// Null until Sync has built the card. A hidden card is still returned, so a non-null result does
// not mean that it is on screen.
SceneObject* ServicePopups::advertCard() const {
  return advertCard_.Get();
}
SceneObject* ServicePopups::ratingCard() const {
  return ratingCard_.Get();
}
SceneObject* ServicePopups::consentCard() const {
  return consentCard_.Get();
}
Button* ServicePopups::advertCloseButton() const {
  return advertClose_.Get();
}

// An index outside 0 to 5 gives nullptr, and so does a valid one before the rating card is built.
Button* ServicePopups::ratingButton(int index) const {
  return index >= 0 && index < 6 ? ratingButtons_[index].Get() : nullptr;
}

Button* ServicePopups::consentButton(int index) const {
  return index >= 0 && index < 2 ? consentButtons_[index].Get() : nullptr;
}

// Created on first use and then reused, so a scene in which no service shows anything gets no
// extra canvas.
SceneObject* ServicePopups::Overlay() {
  if (SceneObject* o = overlay_.Get()) return o;
  SceneObject* o = scene_.CreateObjectWith<RectTransform>("ServicePopups");
  static_cast<RectTransform&>(o->transform()).SetLayout({0, 0}, {0, 0}, {0, 0}, {0, 0}, kReference);
  auto* canvas = o->AddComponent<Canvas>();
  canvas->sortingOrder = kOverlaySortingOrder;
  auto* scaler = o->AddComponent<CanvasScaler>();
  scaler->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = kReference;
  // Weighs the width and the height equally when the screen's proportions differ from the
  // reference.
  scaler->matchWidthOrHeight = 0.5f;
  overlay_ = o;
  return o;
}

// The panel is fully opaque and hides the game, unlike the other two cards, whose backdrop only
// dims it. The countdown starts empty because Sync fills it in the same call.
void ServicePopups::BuildAdvertCard(LocalAdvertNetwork& adverts) {
  Image* card = Panel(scene_, "AdvertCard", Overlay(), {0, 0}, {1, 1}, {0.08f, 0.09f, 0.12f, 1});
  SceneObject* o = &card->sceneObject();
  advertCard_ = o;
  advertTitle_ = Label(scene_, "Title", o, {0.1f, 0.6f}, {0.9f, 0.7f}, "Advertisement", 96);
  advertCountdown_ = Label(scene_, "Countdown", o, {0.3f, 0.42f}, {0.7f, 0.55f}, "", 160);
  Button* close = MakeButton(scene_, "Close", o, {0.78f, 0.9f}, {0.95f, 0.96f}, Color::White(), "X");
  // The listener keeps this raw pointer, so the network has to live for as long as the button can
  // be clicked.
  LocalAdvertNetwork* network = &adverts;
  // One card serves both kinds of advert and is built once, so the listener asks at click time
  // which kind is showing instead of remembering the one it was built for.
  close->onClick.AddListener([network] {
    for (AdvertKind kind : {AdvertKind::Interstitial, AdvertKind::Rewarded})
      if (network->showing(kind)) network->Close(kind);
  });
  advertClose_ = close;
}

void ServicePopups::BuildRatingCard(RatingPopup& rating) {
  SceneObject* shade =
      &Panel(scene_, "RatingPopup", Overlay(), {0, 0}, {1, 1}, {0, 0, 0, 0.6f})->sceneObject();
  // The reference is to the full-screen shade, not the box: the box is its child, so one SetActive
  // switches the whole popup.
  ratingCard_ = shade;
  SceneObject* box =
      &Panel(scene_, "Box", shade, {0.08f, 0.36f}, {0.92f, 0.64f}, {0.97f, 0.97f, 0.95f, 1})->sceneObject();
  Label(scene_, "Title", box, {0.05f, 0.68f}, {0.95f, 0.92f}, "Enjoying the game? Rate it!", 64)->color =
      Color::Black();
  RatingPopup* popup = &rating;
  for (int star = 1; star <= 5; ++star) {
    // Each star is 0.16 wide with a 0.02 gap. Star 1 spans 0.06 to 0.22 and star 5 spans 0.78 to
    // 0.94, which leaves equal margins of 0.06 on both sides.
    const float x0 = 0.06f + 0.18f * static_cast<float>(star - 1);
    const std::string name = "Star" + std::to_string(star);
    Button* b = MakeButton(scene_, name.c_str(), box, {x0, 0.36f}, {x0 + 0.16f, 0.62f},
                           {1.0f, 0.78f, 0.1f, 1}, std::to_string(star));
    // The star number is captured by value, so each button keeps its own; a reference would dangle
    // once the loop ends.
    b->onClick.AddListener([popup, star] { popup->Rate(star); });
    ratingButtons_[star - 1] = b;
  }
  Button* later =
      MakeButton(scene_, "NotNow", box, {0.3f, 0.06f}, {0.7f, 0.26f}, {0.85f, 0.85f, 0.85f, 1}, "Not now");
  later->onClick.AddListener([popup] { popup->NotNow(); });
  ratingButtons_[5] = later;
}

void ServicePopups::BuildConsentCard(ConsentScreen& consent) {
  SceneObject* shade =
      &Panel(scene_, "ConsentPopup", Overlay(), {0, 0}, {1, 1}, {0, 0, 0, 0.6f})->sceneObject();
  consentCard_ = shade;
  SceneObject* box =
      &Panel(scene_, "Box", shade, {0.08f, 0.38f}, {0.92f, 0.62f}, {0.97f, 0.97f, 0.95f, 1})->sceneObject();
  Label(scene_, "Message", box, {0.05f, 0.45f}, {0.95f, 0.95f},
        "May our advert partners use data about this device to choose the adverts you see?", 52)
      ->color = Color::Black();
  ConsentScreen* screen = &consent;
  Button* accept =
      MakeButton(scene_, "Accept", box, {0.08f, 0.08f}, {0.46f, 0.34f}, {0.5f, 0.85f, 0.5f, 1}, "Accept");
  accept->onClick.AddListener([screen] { screen->Answer(true); });
  Button* decline =
      MakeButton(scene_, "Decline", box, {0.54f, 0.08f}, {0.92f, 0.34f}, {0.85f, 0.85f, 0.85f, 1}, "Decline");
  decline->onClick.AddListener([screen] { screen->Answer(false); });
  consentButtons_[0] = accept;
  consentButtons_[1] = decline;
}

// Each block first builds a card that is wanted but missing, then sets its visibility from the
// service. A service with nothing to show therefore never causes a card to be built.
void ServicePopups::Sync(LocalAdvertNetwork* adverts, RatingPopup* rating, ConsentScreen* consent) {
  if (adverts) {
    const bool rewarded = adverts->showing(AdvertKind::Rewarded);
    // If both kinds report showing at once, the rewarded one decides the countdown and the closing
    // text.
    const bool shown = rewarded || adverts->showing(AdvertKind::Interstitial);
    // Building comes before the lookup below, so a new card is activated and filled within this
    // same call.
    if (shown && !advertCard_) BuildAdvertCard(*adverts);
    if (SceneObject* card = advertCard_.Get()) {
      card->SetActive(shown);
      if (shown) {
        const AdvertKind kind = rewarded ? AdvertKind::Rewarded : AdvertKind::Interstitial;
        const bool closable = adverts->closable(kind);
        if (advertClose_) advertClose_->sceneObject().SetActive(closable);
        // Rounding up keeps the number from reaching 0 while time remains: 4.2 seconds left reads
        // "5" and 0.3 reads "1". Once closable, an interstitial clears the text.
        if (Text* t = advertCountdown_.Get())
          t->text = closable ? (rewarded ? "Reward earned" : "")
                             : std::to_string(static_cast<int>(std::ceil(adverts->countdownLeft(kind))));
      }
    }
  }
  if (rating) {
    if (rating->onScreen() && !ratingCard_) BuildRatingCard(*rating);
    if (SceneObject* card = ratingCard_.Get()) card->SetActive(rating->onScreen());
  }
  if (consent) {
    if (consent->onScreen() && !consentCard_) BuildConsentCard(*consent);
    if (SceneObject* card = consentCard_.Get()) card->SetActive(consent->onScreen());
  }
}

}  // namespace platform
