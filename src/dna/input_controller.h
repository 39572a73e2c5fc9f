#pragma once
// InputController: turns a finger (or mouse) drag into painted DNA balls. While the game is
// Playing, every movement of the drag casts a ray from the game camera and paints the frontmost
// ball under it; whether a drag is down is read by the strand to slow its spin.

#include <memory>

#include "base/kv_behaviour.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/physics/layer_mask.h"

namespace platform {
class Gesture;
class PanGesture;
}  // namespace platform

namespace game {

class InputController : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "InputController";

  platform::LayerMask collidables;
  bool canClick = false;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  void CheckContent(platform::ContentChecks& checks) const override;

  void InitPan();
  /// `fingerPos` in screen pixels.
  void Interact(platform::Vec2 fingerPos);
  /// A drag has begun and not yet ended.
  bool panDown() const { return _panDown; }

 private:
  void OnPanState(platform::Gesture& gesture);

  bool _panDown = false;
  std::shared_ptr<platform::PanGesture> _pan;
};

}  // namespace game
