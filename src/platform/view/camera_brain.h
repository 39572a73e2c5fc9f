#pragma once
// CameraBrain: sits on the scene camera's object and places it where the live virtual camera
// is. The live camera is the enabled one with the highest priority; on equal priorities, the one
// raised last (enabled, or given a new priority, most recently). When the live camera changes
// the brain blends from the view on screen to the new camera over `blendTime` seconds of game
// time, easing in and out (a half cosine: slow, faster, slow); a change during a blend starts a
// new blend from where the view is.
// The first live camera is taken at once.
//
// Frame order: the CameraBrainSystem runs in the LateUpdate phase, after every OnLateUpdate,
// so every target has moved for the frame: it updates each enabled virtual camera once (body,
// aim, noise), then every brain chooses, blends and writes its camera's transform.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_system.h"
#include "platform/view/virtual_camera.h"

namespace platform {

class CameraBrain : public Component {
 public:
  static constexpr const char* kTypeName = "CameraBrain";

  /// Seconds from one live camera to the next; 0 cuts.
  float blendTime = 1;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "blendTime", blendTime);
  }
  void OnEnable() override;
  void OnDisable() override;

  /// The virtual camera now in charge (nullptr before there is one).
  VirtualCamera* liveCamera() const { return live_.Get(); }
  bool isBlending() const { return blending_; }
  /// Fraction of the way through a blend at `t` of its time: (1 - cos(pi t)) / 2.
  static float BlendCurve(float t);
  /// The state the brain wrote last.
  const CameraState& output() const { return output_; }

  /// The projection of the Camera on this object (defaults when there is none).
  Lens CurrentLens() const;
  /// One step of `deltaTime` game seconds over the given candidates (called by the system).
  void Step(float deltaTime, const std::vector<VirtualCamera*>& cameras);

 private:
  Ref<VirtualCamera> live_;
  Ref<VirtualCamera> from_;  // the outgoing camera of a blend, followed while it lives
  CameraState fromState_;    // its last state, or the view when a blend was interrupted
  bool fromFrozen_ = false;
  bool blending_ = false;
  float blendElapsed_ = 0;
  bool hasOutput_ = false;  // a first live camera is cut to, later ones blended
  CameraState output_;
};

class CameraBrainSystem final : public SceneSystem {
 public:
  explicit CameraBrainSystem(Scene& scene) : SceneSystem(scene) {}
  int order() const override { return system_order::kCameraBrain; }
  void LateUpdate() override;

  void Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);
  void Add(CameraBrain& brain);
  void Remove(CameraBrain& brain);
  /// The next number of the raise order.
  std::uint64_t NextRaise() { return ++raises_; }

 private:
  std::vector<Ref<VirtualCamera>> cameras_;
  std::vector<Ref<CameraBrain>> brains_;
  std::uint64_t raises_ = 0;
};

}  // namespace platform
