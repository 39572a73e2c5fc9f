#pragma once
// The clocks. Written by the frame loop only; read by everyone.

namespace platform {

namespace detail {
struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  float timeScale = 1;
  long frameCount = 0;
  bool inFixedStep = false;
};
}  // namespace detail

class Time {
 public:
  /// Scaled seconds since the last frame, capped at kMaximumDeltaTime; 0 while the time scale is 0.
  /// Inside OnFixedUpdate it reads fixedDeltaTime.
  static float deltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }
  /// Scaled seconds since the start (the game clock).
  static double time() { return s_.time; }
  /// Real seconds since the start.
  static double unscaledTime() { return s_.unscaledTime; }
  static float timeScale() { return s_.timeScale; }
  static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
  static long frameCount() { return s_.frameCount; }
  static bool inFixedStep() { return s_.inFixedStep; }

  static constexpr float kMaximumDeltaTime = 0.333f;
  static constexpr float kDefaultFixedDeltaTime = 0.02f;

  /// Back to the state of a fresh process (tests, new runs).
  static void Reset() { s_ = detail::TimeState{}; }

 private:
  friend class Scene;
  using State = detail::TimeState;
  static inline State s_{};
};

}  // namespace platform
