#pragma once
// A scene system: an engine service that lives beside the scene's objects (physics world, tween
// runner, event system, camera brain, renderer) and takes part in the frame at fixed points.
// The frame order (phases as numbered in the Scene header):
//   2. FixedStep     after every OnFixedUpdate of the step (physics, then trigger events)
//   3. Input         pointer and key events (event system, gestures)
//   6. Animate       tweens, then animators, then particle systems (by order())
//   7. LateUpdate    after every OnLateUpdate (the virtual-camera brain)
//   8. Render        nothing in headless mode
//   9. EndFrame      after the deferred destruction

namespace platform {

class Scene;

class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  virtual ~SceneSystem() = default;
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;

  /// Lower runs first within a phase.
  virtual int order() const { return 0; }

  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  virtual void Input() {}
  /// `deltaTime` is scaled game time, `unscaledDeltaTime` real time.
  virtual void Animate(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
  virtual void LateUpdate() {}
  virtual void Render() {}
  virtual void EndFrame() {}

  Scene& scene() const { return scene_; }

 private:
  Scene& scene_;
};

/// Conventional order() values so that independent modules agree on the frame order.
namespace system_order {
inline constexpr int kPhysics = 100;
inline constexpr int kEventSystem = 100;
inline constexpr int kGestures = 200;
inline constexpr int kTweens = 100;
inline constexpr int kAnimators = 200;
inline constexpr int kParticles = 300;
inline constexpr int kAudio = 400;
inline constexpr int kCameraBrain = 100;
inline constexpr int kRenderer = 100;
}  // namespace system_order

}  // namespace platform
