#include <gtest/gtest.h>

#include "platform/host/preference_store.h"
#include "platform/services/rating_popup.h"

using namespace platform;

namespace {
RatingConditions Only(int launches, int events) {
  RatingConditions c;
  c.launches = launches;
  c.events = events;
  return c;
}
}  // namespace

TEST(RatingPopup, CreationCountsALaunchAndNotesTheReferenceTimeOnce) {
  PreferenceStore store;
  double now = 1000;
  {
    RatingPopup p(store, [&] { return now; });
  }
  now = 5000;
  RatingPopup p(store, [&] { return now; });
  EXPECT_EQ(p.launches(), 2);
  EXPECT_EQ(store.GetString(RatingPopup::SINCE_KEY), "1000");
}

TEST(RatingPopup, FirstShowWaitsForLaunchesAndEventsThenPostponementRestartsTheCount) {
  PreferenceStore store;
  RatingPopup p(store, [] { return 0.0; });
  p.settings().first = Only(1, 2);
  p.settings().postpone = Only(2, 1);
  p.AddEvent();
  EXPECT_FALSE(p.ShowIfConditionsHold()) << "one won level of two";
  p.AddEvent();
  bool closed = false;
  ASSERT_TRUE(p.ShowIfConditionsHold([&] { closed = true; }));
  EXPECT_TRUE(p.onScreen());
  EXPECT_EQ(p.state(), RatingState::Seen);
  p.NotNow();
  EXPECT_TRUE(closed);
  EXPECT_EQ(p.state(), RatingState::Postponed);
  EXPECT_EQ(p.events(), 0);
  p.AddEvent();
  EXPECT_FALSE(p.ShowIfConditionsHold()) << "postponement needs two launches since then";
  RatingPopup nextLaunch(store, [] { return 0.0; });
  nextLaunch.settings().postpone = Only(2, 1);
  nextLaunch.AddEvent();
  EXPECT_FALSE(nextLaunch.ShowIfConditionsHold());
  RatingPopup third(store, [] { return 0.0; });
  third.settings().postpone = Only(2, 1);
  EXPECT_TRUE(third.ShowIfConditionsHold());
}

TEST(RatingPopup, ARatingEndsItForGoodButShowNowStillShows) {
  PreferenceStore store;
  RatingPopup p(store, [] { return 0.0; });
  p.settings().first = Only(0, 0);
  ASSERT_TRUE(p.ShowIfConditionsHold());
  p.Rate(9);
  EXPECT_EQ(p.lastStars(), 5);
  EXPECT_EQ(p.state(), RatingState::Never);
  EXPECT_EQ(store.GetInt(RatingPopup::STATE_KEY), 3);
  EXPECT_FALSE(p.ShowIfConditionsHold());
  p.ShowNow();
  EXPECT_TRUE(p.onScreen());
}

TEST(RatingPopup, RealTimeConditionAndHeadlessAnswer) {
  PreferenceStore store;
  double now = 100;
  RatingPopup p(store, [&] { return now; });
  p.settings().first = RatingConditions{false, 0, false, 0, false, 0, true, 60};
  EXPECT_FALSE(p.ShowIfConditionsHold());
  now = 161;
  ASSERT_TRUE(p.ShowIfConditionsHold());
  p.Update(1.0f, false);
  EXPECT_TRUE(p.onScreen()) << "a window waits for the player";
  p.Update(p.settings().headlessAnswerSeconds, true);
  EXPECT_FALSE(p.onScreen());
  EXPECT_EQ(p.state(), RatingState::Postponed);
}
