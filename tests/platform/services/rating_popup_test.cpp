/*
 * Exercises when the rating popup may appear, what each way of closing it leaves behind, and how
 * play time is counted and saved. The popup keeps its progress in a preference store, so building
 * another popup on the same store stands for the next launch of the game. The first tests use a
 * bare store and a clock supplied as a function, which lets time jump without waiting. The last
 * two run the popup inside a stepped world, where file writes, pauses and adverts come into play.
 */
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/host/preference_store.h"
#include "platform/services/rating_popup.h"
#include "platform/services/services.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;

namespace {
// Sets the two counts and leaves the other conditions at their defaults.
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
    // The block ends this popup at once, so only what it put in the store reaches the second one.
    // The lambda reads now by reference, so changing the variable moves the clock.
    RatingPopup p(store, [&] { return now; });
  }
  now = 5000;
  RatingPopup p(store, [&] { return now; });
  EXPECT_EQ(p.launches(), 2);
  // The second launch at 5000 must not replace the time noted by the first.
  EXPECT_EQ(store.GetString(RatingPopup::kSinceKey), "1000");
}

TEST(RatingPopup, FirstShowWaitsForLaunchesAndEventsThenPostponementRestartsTheCount) {
  PreferenceStore store;
  RatingPopup p(store, [] { return 0.0; });
  // Construction has already counted one launch, so the launch condition holds from the start and
  // the two events decide.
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
  // The event condition of 1 is met here, so the refusal comes from the launches: 0 of 2 since the
  // postponement.
  p.AddEvent();
  EXPECT_FALSE(p.ShowIfConditionsHold()) << "postponement needs two launches since then";
  // The first of the two launches needed; it still falls short although it adds an event.
  RatingPopup nextLaunch(store, [] { return 0.0; });
  nextLaunch.settings().postpone = Only(2, 1);
  nextLaunch.AddEvent();
  EXPECT_FALSE(nextLaunch.ShowIfConditionsHold());
  // The second launch since the postponement. It adds no event itself, so it can show only because
  // the event count was carried over in the store.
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
  // Nine stars are brought down to the maximum of five.
  EXPECT_EQ(p.lastStars(), 5);
  EXPECT_EQ(p.state(), RatingState::Never);
  // The state is stored as a number, so renumbering the states would change the meaning of files
  // already saved.
  EXPECT_EQ(store.GetInt(RatingPopup::kStateKey), 3);
  EXPECT_FALSE(p.ShowIfConditionsHold());
  p.ShowNow();
  EXPECT_TRUE(p.onScreen());
}

TEST(RatingPopup, RealTimeConditionAndHeadlessAnswer) {
  PreferenceStore store;
  double now = 100;
  RatingPopup p(store, [&] { return now; });
  // Flags and amounts alternate, and only the last pair is switched on: 60 seconds of real time.
  // The reference is 100, so nothing has passed at first, and at 161 the 61 seconds elapsed are
  // enough.
  p.settings().first = RatingConditions{false, 0, false, 0, false, 0, true, 60};
  EXPECT_FALSE(p.ShowIfConditionsHold());
  now = 161;
  ASSERT_TRUE(p.ShowIfConditionsHold());
  p.Update(0.0f, 1.0f, false);
  EXPECT_TRUE(p.onScreen()) << "a window waits for the player";
  p.Update(0.0f, p.settings().headlessAnswerSeconds, true);
  EXPECT_FALSE(p.onScreen());
  // Closing without a player counts as "not now", not as a rating.
  EXPECT_EQ(p.state(), RatingState::Postponed);
}

TEST(RatingPopup, AMinuteOfPlayWritesNothingUntilANaturalPoint) {
  testing_support::TempDir dir;
  const std::string path = dir / "prefs.json";
  testing_support::TestWorld world;
  auto& prefs = world.scene().System<Preferences>();
  ASSERT_TRUE(prefs.Open(path));
  RatingPopup& popup = world.scene().System<Services>().ratingPopup();
  world.scene().System<Services>().SetPlaying(true);
  world.Step();  // the launch count goes out
  // The baseline for the checks below: play time by itself must add no write to it.
  const auto writes = prefs.writeCount();
  EXPECT_EQ(writes, 1u);

  world.StepSeconds(60);
  EXPECT_EQ(prefs.writeCount(), writes) << "play time alone rewrote the preference file";
  EXPECT_NEAR(popup.playSeconds(), 60, 0.1) << "it is counted in memory";

  // Opens a separate store on the same path, so it sees what is on disk and not what the running
  // game holds in memory. The fallback of -1 tells a missing key from a stored zero.
  auto storedPlay = [&] {
    PreferenceStore s;
    s.Open(path);
    return s.GetFloat(RatingPopup::kPlaySecondsKey, -1);
  };
  prefs.Checkpoint();  // a level ended
  EXPECT_NEAR(storedPlay(), 60, 0.1);
  world.StepSeconds(5);
  prefs.Suspend();  // paused, or the focus went
  EXPECT_NEAR(storedPlay(), 65, 0.1);
  world.StepSeconds(3);
  world.scene().Quit();
  EXPECT_NEAR(storedPlay(), 68, 0.1);
  // At most one write for each of the three saving points: the checkpoint, the suspension and the
  // quit.
  EXPECT_LE(prefs.writeCount(), writes + 3);

  PreferenceStore next;
  next.Open(path);
  EXPECT_NEAR(RatingPopup(next).playSeconds(), 68, 0.1) << "the next launch goes on from there";
}

// Play time is time in a level: not the menus, not a pause, not an advert over the game.
TEST(RatingPopup, PlayTimeCountsOnlyWhilePlayingOnTheGameClockWithoutAdverts) {
  testing_support::TestWorld world;
  auto& services = world.scene().System<Services>();
  RatingPopup& popup = services.ratingPopup();
  AdvertSettings adverts;
  adverts.sdkKey = "test-key";
  adverts.rewardedUnitId = "reward-unit";
  // Half a second of loading fits within the one second step further down, and the countdown of 4
  // seconds outlasts the 3 second step, so the advert is still up when that is checked.
  adverts.loadSeconds = 0.5f;
  adverts.countdownSeconds = 4.0f;
  ASSERT_TRUE(services.localAdverts().Start(adverts));
  services.localAdverts().SetAutoClose(true);

  world.StepSeconds(10);
  EXPECT_NEAR(popup.playSeconds(), 0, 0.01) << "the home screen is no play";
  services.SetPlaying(true);
  world.StepSeconds(10);
  EXPECT_NEAR(popup.playSeconds(), 10, 0.1);
  Time::SetTimeScale(0);
  world.StepSeconds(5);
  // The scale is set through a static call and not through the world, so it is put back before the
  // check.
  Time::SetTimeScale(1);
  EXPECT_NEAR(popup.playSeconds(), 10, 0.1) << "a pause stops the game clock";
  // Loading in the background does not interrupt play: this second counts, taking the total from
  // 10 to 11.
  services.localAdverts().Load(AdvertKind::Rewarded);
  world.StepSeconds(1);
  EXPECT_NEAR(popup.playSeconds(), 11, 0.1);
  ASSERT_TRUE(services.localAdverts().IsReady(AdvertKind::Rewarded));
  services.localAdverts().Show(AdvertKind::Rewarded, 0);
  world.StepSeconds(3);
  EXPECT_TRUE(services.localAdverts().showing(AdvertKind::Rewarded));
  EXPECT_NEAR(popup.playSeconds(), 11, 0.1) << "an advert on screen is no play";
  // Play is switched off before the countdown runs out, so no time is added even if the advert
  // closes during these 5 seconds.
  services.SetPlaying(false);
  world.StepSeconds(5);
  EXPECT_NEAR(popup.playSeconds(), 11, 0.1);
}
