#pragma once
// UIShiny: sweeps a shine stripe across an interface element, once a second with a second's rest
// at its start, for as long as the element exists.

#include "base/kv_behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class RectTransform;
}  // namespace platform

namespace game {

class UIShiny : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "UIShiny";

  /// The moving element: this component's own rectangle, taken when it is created.
  platform::Ref<platform::RectTransform> startRect;
  /// The anchored position (x, y, 0) at creation, where every sweep starts.
  platform::Vec3 posStart{0, 0, 0};
  /// Content field; the sweep does not read it.
  float pauseTime = 3.0f;
  /// A sweep is running.
  bool isScrolled = false;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnCreate() override;
  void OnEnable() override;

  /// Starts one sweep; nothing while one runs.
  void ScrollUI();

  /// Anchored X the stripe travels to (an absolute position, not a distance).
  static constexpr float END_X = 1000.0f;
  static constexpr float SWEEP_DURATION = 1.0f;
  static constexpr float REST_DURATION = 1.0f;
};

}  // namespace game
