#include <chrono>
#include <thread>

#include "app/host.h"

namespace app {

HeadlessHost::HeadlessHost(platform::Vec2 size, float frameDelta, bool paced)
    : size_(size), frameDelta_(frameDelta), paced_(paced) {}

void HeadlessHost::EndFrame() {
  if (!paced_) return;
  using Clock = std::chrono::steady_clock;
  const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  if (nextDeadline_ < 0 || now - nextDeadline_ > 1.0) nextDeadline_ = now;  // start, or fell far behind
  nextDeadline_ += frameDelta_;
  if (nextDeadline_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextDeadline_ - now));
}

}  // namespace app
