/*
 * Keeps headless frames to the clock when pacing is asked for: EndFrame sleeps until a deadline
 * that moves on by one step a call, so a slightly late frame is caught up, not added on.
 */
#include <chrono>
#include <thread>

#include "app/host.h"

namespace app {

void FramePacer::Wait() {
  const auto now = std::chrono::steady_clock::now();
  if (!next_ || now - *next_ > std::chrono::seconds(1)) next_ = now;  // start, or fell far behind
  *next_ += step_;
  if (*next_ > now) std::this_thread::sleep_until(*next_);
}

HeadlessHost::HeadlessHost(platform::Vec2 size, float frameDelta, bool paced)
    : size_(size),
      frameDelta_(frameDelta),
      paced_(paced),
      pacer_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(frameDelta))) {}

void HeadlessHost::EndFrame() {
  if (paced_) pacer_.Wait();
}

}  // namespace app
