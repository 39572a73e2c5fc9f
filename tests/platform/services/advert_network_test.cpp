/*
 * Steps a local advert network through loading, showing, countdown and closing with time fed in by
 * hand, and compares the events it sends as lines of text. Load, Show and Close are requests, and
 * the tests look for their outcome after Update has run. The usual order is Start, SetListener,
 * Load, enough Update calls to pass the load time, then Show. EventLog keeps the events in order
 * of arrival, so a comparison covers both which events came and their sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/advert_network.h"

using namespace platform;

namespace {

/// Collects the events as "<kind>.<event>" lines.
struct EventLog : AdvertListener {
  // The error texts of failures are dropped, so the tests settle which step failed, not the
  // wording.
  std::vector<std::string> lines;
  void Add(AdvertKind k, const char* e) { lines.push_back(std::string(AdvertKindName(k)) + "." + e); }
  void OnAdvertLoaded(AdvertKind k) override { Add(k, "loaded"); }
  void OnAdvertLoadFailed(AdvertKind k, const std::string&) override { Add(k, "loadFailed"); }
  void OnAdvertDisplayed(AdvertKind k) override { Add(k, "displayed"); }
  void OnAdvertDisplayFailed(AdvertKind k, const std::string&) override { Add(k, "displayFailed"); }
  void OnAdvertRewardGranted(AdvertKind k) override { Add(k, "rewardGranted"); }
  void OnAdvertClosed(AdvertKind k) override { Add(k, "closed"); }
};

// Complete settings from which a test clears or changes one field. The times used below are chosen
// around its load time of 1 s and countdown of 3 s.
AdvertSettings Configured() {
  AdvertSettings s;
  s.sdkKey = "test-key";
  s.interstitialUnitId = "inter-unit";
  s.rewardedUnitId = "reward-unit";
  s.loadSeconds = 1.0f;
  s.countdownSeconds = 3.0f;
  return s;
}

void Advance(LocalAdvertNetwork& n, float seconds, float step = 0.1f) {
  // Adding 0.5 rounds to the nearest step count: a quotient such as 8.9999 would otherwise be cut
  // to 8. Time moves in whole steps, so 0.9 s is nine updates.
  const int steps = static_cast<int>(seconds / step + 0.5f);
  for (int i = 0; i < steps; ++i) n.Update(step);
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(LocalAdvertNetwork, DoesNotStartWithoutCredentials) {
  LocalAdvertNetwork n;
  AdvertSettings s = Configured();
  s.sdkKey.clear();
  EXPECT_FALSE(n.Start(s));
  EventLog log;
  n.SetListener(&log);
  // Even a network that refused to start answers a load with an event, so a caller waiting for one
  // is not left hanging.
  n.Load(AdvertKind::Interstitial);
  n.Update(0.1f);
  EXPECT_EQ(log.lines, Lines{"interstitial.loadFailed"});
}

TEST(LocalAdvertNetwork, ReadyOnlyAfterTheLoadTimeWithTheEventFromUpdate) {
  LocalAdvertNetwork n;
  ASSERT_TRUE(n.Start(Configured()));
  EventLog log;
  n.SetListener(&log);
  n.Load(AdvertKind::Interstitial);
  // Stops one step before the 1 s load time, and the next call ends one step after it. This margin
  // keeps rounding in the summed steps from deciding the result.
  Advance(n, 0.9f);
  EXPECT_FALSE(n.IsReady(AdvertKind::Interstitial));
  EXPECT_TRUE(log.lines.empty());
  Advance(n, 0.2f);
  EXPECT_TRUE(n.IsReady(AdvertKind::Interstitial));
  EXPECT_FALSE(n.IsReady(AdvertKind::Rewarded)) << "kinds load separately";
  EXPECT_EQ(log.lines, Lines{"interstitial.loaded"});
}

TEST(LocalAdvertNetwork, UnconfiguredKindFailsToLoad) {
  LocalAdvertNetwork n;
  AdvertSettings s = Configured();
  // Start still has a key and the other unit, so the failure belongs to this kind alone.
  s.rewardedUnitId.clear();
  n.Start(s);
  EventLog log;
  n.SetListener(&log);
  n.Load(AdvertKind::Rewarded);
  Advance(n, 2);
  EXPECT_FALSE(n.IsReady(AdvertKind::Rewarded));
  EXPECT_EQ(log.lines, Lines{"rewarded.loadFailed"});
}

TEST(LocalAdvertNetwork, InjectedLoadAndDisplayFailures) {
  {
    LocalAdvertNetwork n;
    AdvertSettings s = Configured();
    s.failLoad = true;
    n.Start(s);
    EventLog log;
    n.SetListener(&log);
    n.Load(AdvertKind::Interstitial);
    // Well past the load time, so the single line expected also shows that the failed load is not
    // repeated by itself.
    Advance(n, 1.5f);
    EXPECT_EQ(log.lines, Lines{"interstitial.loadFailed"});
    EXPECT_FALSE(n.IsReady(AdvertKind::Interstitial));
  }
  {
    LocalAdvertNetwork n;
    AdvertSettings s = Configured();
    // Loading still succeeds here; the failure comes at the Show.
    s.failDisplay = true;
    n.Start(s);
    EventLog log;
    n.SetListener(&log);
    n.Load(AdvertKind::Interstitial);
    Advance(n, 1.5f);
    n.Show(AdvertKind::Interstitial, 0);
    Advance(n, 0.2f);
    EXPECT_EQ(log.lines, (Lines{"interstitial.loaded", "interstitial.displayFailed"}));
    EXPECT_FALSE(n.IsReady(AdvertKind::Interstitial)) << "a failed display uses the advert up";
    EXPECT_FALSE(n.showing(AdvertKind::Interstitial));
  }
}

TEST(LocalAdvertNetwork, ShowWithoutALoadedAdvertFailsOnTheNextUpdate) {
  LocalAdvertNetwork n;
  n.Start(Configured());
  EventLog log;
  n.SetListener(&log);
  // Nothing was loaded, and the delay of 0 lets the very next Update report the failure.
  n.Show(AdvertKind::Rewarded, 0);
  EXPECT_TRUE(log.lines.empty()) << "never inside the request";
  n.Update(0.1f);
  EXPECT_EQ(log.lines, Lines{"rewarded.displayFailed"});
}

TEST(LocalAdvertNetwork, DelayedShowThenAutoCloseAfterTheCountdown) {
  LocalAdvertNetwork n;
  n.Start(Configured());
  EventLog log;
  n.SetListener(&log);
  n.Load(AdvertKind::Interstitial);
  Advance(n, 1.1f);
  // Drops the loaded event so that the final comparison covers the show alone.
  log.lines.clear();
  // After 1.9 s the delay of 2 s still runs; at 2.1 s the advert is up. At 4.9 s about 2.9 s of
  // the countdown have passed, and at 5.2 s it is over.
  n.Show(AdvertKind::Interstitial, 2.0f);
  Advance(n, 1.9f);
  EXPECT_FALSE(n.showing(AdvertKind::Interstitial));
  Advance(n, 0.2f);
  EXPECT_TRUE(n.showing(AdvertKind::Interstitial));
  Advance(n, 2.8f);
  EXPECT_TRUE(n.showing(AdvertKind::Interstitial)) << "runs its countdown of 3 s";
  Advance(n, 0.3f);
  EXPECT_FALSE(n.showing(AdvertKind::Interstitial));
  EXPECT_EQ(log.lines, (Lines{"interstitial.displayed", "interstitial.closed"}));
}

TEST(LocalAdvertNetwork, RewardedGrantsAtTheCountdownEndAndNotWhenClosedEarly) {
  for (bool closeEarly : {false, true}) {
    LocalAdvertNetwork n;
    n.SetAutoClose(false);  // a window: the card waits for its close control
    n.Start(Configured());
    EventLog log;
    n.SetListener(&log);
    n.Load(AdvertKind::Rewarded);
    Advance(n, 1.1f);
    n.Show(AdvertKind::Rewarded, 0);
    // 1 s falls inside the 3 s countdown and 3.5 s beyond it. With auto-close off the advert is
    // still up in both cases.
    Advance(n, closeEarly ? 1.0f : 3.5f);
    EXPECT_EQ(n.closable(AdvertKind::Rewarded), !closeEarly);
    // Close works during the countdown too, when closable is still false; the price is the reward.
    n.Close(AdvertKind::Rewarded);
    n.Update(0.1f);
    // The reward comes before the close, so a listener knows by the closed event whether it was
    // earned.
    const Lines expected = closeEarly ? Lines{"rewarded.loaded", "rewarded.displayed", "rewarded.closed"}
                                      : Lines{"rewarded.loaded", "rewarded.displayed",
                                              "rewarded.rewardGranted", "rewarded.closed"};
    EXPECT_EQ(log.lines, expected) << (closeEarly ? "closed early" : "closed after the countdown");
    EXPECT_FALSE(n.showing(AdvertKind::Rewarded));
    EXPECT_FALSE(n.IsReady(AdvertKind::Rewarded)) << "the next one must be loaded";
  }
}
