#pragma once
// Host: what stands between the frame loop and the outside world (a window or nothing).
// App::Run drives it once a frame:
//   PollEvents -> (script events) -> scene.Frame(NextFrameDelta()) -> EndFrame
// A windowed host turns window events into platform::Input calls in PollEvents and presents
// the picture in EndFrame; the headless host does neither.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace platform {
class Scene;
}

namespace app {

struct RunContext;

/// What the game does as a phone moves it between foreground and background (a desktop window
/// delivers the same for minimising where SDL reports it so). Each may be unset.
struct AppLifeHooks {
  std::function<void()> background;  // after the preferences were saved
  std::function<void()> foreground;
  std::function<void()> lowMemory;
  /// The game pauses / goes on while the app stays in the foreground: a desktop window minimised,
  /// hidden or out of focus, and back.
  std::function<void()> pause;
  std::function<void()> resume;
  /// True when, back from the background, the game should wait for a touch before going on.
  std::function<bool()> resumeNeedsTouch;
  /// True while the screen is one where nothing moves but the interface (home, win, lose and
  /// the settings over them): a window may then draw it at a low rate.
  std::function<bool()> stillScreen;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual std::string_view name() const = 0;
  /// Screen (window drawable) size in pixels.
  virtual platform::Vec2 screenSize() const = 0;
  /// Called once the scene exists, before the game's scene setup: the place to add the
  /// host's scene systems (renderer, audio device).
  virtual void Attach(platform::Scene& /*scene*/, const RunContext& /*context*/) {}
  /// Moves outside events into platform::Input. False when the outside asks to stop.
  virtual bool PollEvents() = 0;
  /// Real seconds the next frame covers.
  virtual float NextFrameDelta() = 0;
  /// The game's answers to the app's life events (after the game's scene setup).
  virtual void SetAppLife(AppLifeHooks /*hooks*/) {}
  /// After each frame: present the picture, keep the pace.
  virtual void EndFrame() {}
  /// After the scene has quit, before it is destroyed.
  virtual void Detach() {}
  /// The run's exit status as far as the host goes: non-zero when it could not do what the run
  /// asked of it (a screenshot it could not write).
  virtual int exitCode() const { return 0; }
};

/// Holds frames to the clock: each Wait sleeps until one `step` past the previous deadline. A
/// run that fell more than a second behind starts counting again from now.
class FramePacer {
 public:
  explicit FramePacer(std::chrono::steady_clock::duration step) : step_(step) {}
  void Wait();

 private:
  std::chrono::steady_clock::duration step_;
  std::optional<std::chrono::steady_clock::time_point> next_;
};

/// No window: fixed frame delta, nothing drawn. `paced` sleeps so that frames follow the clock
/// (the stand-in for a window when there is no display); unpaced runs as fast as it can.
class HeadlessHost final : public Host {
 public:
  HeadlessHost(platform::Vec2 size, float frameDelta, bool paced);
  std::string_view name() const override { return "headless"; }
  platform::Vec2 screenSize() const override { return size_; }
  bool PollEvents() override { return true; }
  float NextFrameDelta() override { return frameDelta_; }
  void EndFrame() override;

 private:
  platform::Vec2 size_;
  float frameDelta_;
  bool paced_;
  FramePacer pacer_;
};

}  // namespace app
