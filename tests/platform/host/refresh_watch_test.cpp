#include "platform/host/refresh_watch.h"

#include <gtest/gtest.h>

#include <vector>

using platform::RefreshWatch;
using namespace std::chrono;

TEST(RefreshWatch, TellsAWaitingSwapFromOneThatReturnsAtOnce) {
  const auto refresh = microseconds(16667);
  struct Case {
    const char* what;
    std::vector<microseconds> intervals;  // repeated until 90 presents are seen
    bool waits;
  } cases[] = {
      {"every present a refresh apart", {refresh}, true},
      {"a missed refresh, then a frame queued ahead", {2 * refresh, microseconds(500)}, true},
      {"slightly early presents of a busy display", {microseconds(15000)}, true},
      {"swaps that return at once", {microseconds(3000)}, false},
      {"unpaced but busy frames", {microseconds(11000)}, false},
  };
  for (const Case& c : cases) {
    RefreshWatch watch(refresh);
    auto now = RefreshWatch::Clock::time_point{} + seconds(100);
    for (int i = 0; i < 90; ++i) {
      watch.Presented(now);
      now += c.intervals[static_cast<std::size_t>(i) % c.intervals.size()];
    }
    EXPECT_EQ(watch.waits(), c.waits) << c.what;
  }
}

TEST(RefreshWatch, JudgesOnlyWholeGroupsAndKeepsItsVerdict) {
  const auto refresh = microseconds(16667);
  RefreshWatch watch(refresh);
  auto now = RefreshWatch::Clock::time_point{} + seconds(100);
  // A short burst of fast frames (a loading hitch catching up) is less than a group.
  for (int i = 0; i < RefreshWatch::kGroup; ++i, now += microseconds(1000)) watch.Presented(now);
  EXPECT_TRUE(watch.waits());
  for (int i = 0; i < 2 * RefreshWatch::kGroup; ++i, now += microseconds(1000)) watch.Presented(now);
  EXPECT_FALSE(watch.waits());
  // Slow frames later (a busy machine) do not turn the clock's pacing off again.
  for (int i = 0; i < 2 * RefreshWatch::kGroup; ++i, now += 3 * refresh) watch.Presented(now);
  EXPECT_FALSE(watch.waits());
}
