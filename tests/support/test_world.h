#pragma once
// TestWorld: a live scene stepped with a fixed delta, with the log collected and the clocks,
// input and random generator reset, so that every test starts from a fresh process state.

#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace testing_support {

class TestWorld {
 public:
  TestWorld();
  ~TestWorld();

  platform::Scene& scene() { return *scene_; }
  platform::SceneObject* Create(const std::string& name, platform::Transform* parent = nullptr) {
    return scene_->CreateObject(name, parent);
  }

  /// Steps `frames` frames of `delta` real seconds each.
  void Step(int frames = 1, float delta = 1.0f / 60.0f);
  /// Steps until `seconds` of real time have passed.
  void StepSeconds(float seconds, float delta = 1.0f / 60.0f);

  /// Pointer and key events, through the same queue the host uses (screen pixels, bottom left).
  void PointerDown(float x, float y) { platform::Input::PushPointer({platform::PointerPhase::Down, {x, y}}); }
  void PointerMove(float x, float y) { platform::Input::PushPointer({platform::PointerPhase::Move, {x, y}}); }
  void PointerUp(float x, float y) { platform::Input::PushPointer({platform::PointerPhase::Up, {x, y}}); }
  void Key(platform::Key key) { platform::Input::PressKey(key); }

  const std::vector<std::string>& log() const { return log_; }
  /// True when some log line contains `text`.
  bool Logged(const std::string& text) const;
  void ClearLog() { log_.clear(); }

 private:
  std::unique_ptr<platform::Scene> scene_;
  std::vector<std::string> log_;
  int sink_ = 0;
};

/// Appends "<label>.<Hook>" to a shared list for every hook it receives: proves frame order.
class Recorder : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestRecorder";
  std::string label;
  std::vector<std::string>* out = nullptr;
  bool recordUpdates = true;

  void OnCreate() override { Add("OnCreate"); }
  void OnEnable() override { Add("OnEnable"); }
  void OnStart() override { Add("OnStart"); }
  void OnUpdate() override {
    if (recordUpdates) Add("OnUpdate");
  }
  void OnFixedUpdate() override {
    if (recordUpdates) Add("OnFixedUpdate");
  }
  void OnLateUpdate() override {
    if (recordUpdates) Add("OnLateUpdate");
  }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void OnQuit() override { Add("OnQuit"); }

  void Add(const std::string& hook) {
    if (!out) return;
    std::string entry = label;
    entry += '.';
    entry += hook;
    out->push_back(std::move(entry));
  }
};

}  // namespace testing_support
