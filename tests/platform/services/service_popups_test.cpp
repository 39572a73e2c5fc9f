/*
 * Drives the advert, rating and consent cards through their buttons and checks that the services
 * behind them change. A service is opened first, the next world step brings its card up, and a
 * press goes straight to the service, while the card is hidden by the step after. Cards belong to
 * windowed runs, so the fixture switches headless mode off; the last test leaves it on and expects
 * no popups object at all.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A world whose services act as if there were a window, with local adverts started on short times.
// The world is declared before the services reference because members are initialised in that
// order.
struct WindowedServices {
  TestWorld world;
  Services& services = world.scene().System<Services>();
  WindowedServices() {
    services.SetHeadless(false);
    AdvertSettings s;
    s.sdkKey = "key";
    s.interstitialUnitId = "i";
    s.rewardedUnitId = "r";
    s.loadSeconds = 0.1f;
    s.countdownSeconds = 2.0f;
    services.localAdverts().Start(s);
  }
  std::string TextUnder(SceneObject* o, const char* name) {
    SceneObject* child = o->Find(name);
    Text* t = child ? child->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
};

}  // namespace

TEST(ServicePopups, AdvertCardCountsDownThenOffersItsCloseControl) {
  WindowedServices w;
  LocalAdvertNetwork& net = w.services.localAdverts();
  net.Load(AdvertKind::Rewarded);
  // Loading takes 0.1 s, so the advert is ready before Show is called.
  w.world.StepSeconds(0.3f);
  net.Show(AdvertKind::Rewarded, 0);
  w.world.Step(2);
  ServicePopups* popups = w.services.popups();
  ASSERT_NE(popups, nullptr);
  ASSERT_NE(popups->advertCard(), nullptr);
  EXPECT_TRUE(popups->advertCard()->activeSelf());
  EXPECT_EQ(w.TextUnder(popups->advertCard(), "Title"), "Advertisement");
  EXPECT_EQ(w.TextUnder(popups->advertCard(), "Countdown"), "2");
  EXPECT_FALSE(popups->advertCloseButton()->sceneObject().activeSelf())
      << "no close control during the countdown";
  // Runs past the 2 s countdown. The advert must stay up afterwards, with its reward earned, until
  // the close button is pressed.
  w.world.StepSeconds(2.2f);
  EXPECT_TRUE(net.showing(AdvertKind::Rewarded)) << "a window waits for the player";
  EXPECT_TRUE(popups->advertCloseButton()->sceneObject().activeSelf());
  EXPECT_EQ(w.TextUnder(popups->advertCard(), "Countdown"), "Reward earned");
  popups->advertCloseButton()->Press();
  w.world.Step();
  EXPECT_FALSE(net.showing(AdvertKind::Rewarded));
  EXPECT_FALSE(popups->advertCard()->activeSelf());
}

TEST(ServicePopups, RatingPopupAnswersFromItsButtons) {
  WindowedServices w;
  RatingPopup& popup = w.services.ratingPopup();
  popup.ShowNow();
  w.world.Step();
  ServicePopups* popups = w.services.popups();
  ASSERT_NE(popups->ratingCard(), nullptr);
  EXPECT_TRUE(popups->ratingCard()->activeSelf());
  popups->ratingButton(5)->Press();  // "Not now"
  EXPECT_EQ(popup.state(), RatingState::Postponed);
  w.world.Step();
  EXPECT_FALSE(popups->ratingCard()->activeSelf());
  popup.ShowNow();
  w.world.Step();
  // Star buttons count from zero, so index 3 gives four stars; index 5, after the five stars,
  // postpones.
  popups->ratingButton(3)->Press();  // the fourth star
  EXPECT_EQ(popup.lastStars(), 4);
  EXPECT_EQ(popup.state(), RatingState::Never);
}

TEST(ServicePopups, ConsentPopupStoresTheAnswerAndHeadlessRunsShowNoCards) {
  WindowedServices w;
  // Starts as true so that the false seen later proves the callback ran.
  bool answer = true;
  w.services.consentScreen().Open([&](bool g) { answer = g; });
  w.world.Step();
  ASSERT_NE(w.services.popups()->consentCard(), nullptr);
  w.services.popups()->consentButton(1)->Press();
  EXPECT_FALSE(answer);
  // Passing true does not override the stored refusal.
  EXPECT_FALSE(w.services.consentScreen().granted(true));

  TestWorld headless;
  Services& services = headless.scene().System<Services>();
  services.ratingPopup().ShowNow();
  headless.Step(3);
  EXPECT_EQ(services.popups(), nullptr);
}
