/*
 * Gives each test a fresh scene over process-wide clocks, input, random seed and log, which
 * construction resets and destruction partly restores.
 */
#include "support/test_world.h"

#include "platform/core/random.h"

namespace testing_support {

TestWorld::TestWorld() {
  platform::Time::Reset();
  platform::Input::Reset();
  platform::Random::Seed(12345);
  platform::Log::SetQuiet(true);
  sink_ = platform::Log::AddSink([this](std::string_view line) { log_.emplace_back(line); });
  scene_ = std::make_unique<platform::Scene>();
}

TestWorld::~TestWorld() {
  // Goes before the sink is removed, so lines logged during scene teardown still reach a live
  // log_.
  scene_.reset();
  platform::Log::RemoveSink(sink_);
  platform::Time::Reset();
  platform::Input::Reset();
}

void TestWorld::Step(int frames, float delta) {
  for (int i = 0; i < frames; ++i) scene_->Frame(delta);
}

void TestWorld::StepSeconds(float seconds, float delta) {
  // The tiny slack keeps rounding from adding a frame; 0.6 seconds at 0.25 runs three whole
  // frames, overshooting.
  const double end = platform::Time::unscaledTime() + seconds - 1e-9;
  while (platform::Time::unscaledTime() < end) scene_->Frame(delta);
}

bool TestWorld::Logged(const std::string& text) const {
  for (const auto& l : log_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace testing_support
