#pragma once
// RefreshWatch: tells from the times of successive presents whether presenting really waits for
// the display's refresh. A granted swap interval is no promise: SDL's offscreen driver and some
// virtual displays return from every swap at once, and a game that trusts them runs unpaced,
// burning every core it can get.

#include <chrono>

namespace platform {

class RefreshWatch {
 public:
  using Clock = std::chrono::steady_clock;
  /// Presents looked at together: a swap that waits cannot run a whole group this much faster
  /// than the refresh, even with buffers queued ahead of the display.
  static constexpr int kGroup = 30;

  /// `refresh`: the display's refresh period.
  explicit RefreshWatch(Clock::duration refresh) : refresh_(refresh) {}

  /// Called after each present. Once a group of presents came in well under the refresh
  /// period, presenting is taken as not waiting for the rest of the run.
  void Presented(Clock::time_point when);
  /// False once presents were seen to run faster than the display refreshes.
  bool waits() const { return waits_; }

 private:
  Clock::duration refresh_;
  Clock::time_point groupStart_{};
  int presents_ = -1;  // -1: no present seen yet
  bool waits_ = true;
};

}  // namespace platform
