/*
 * Raises an element while its highlight ring is active and lowers it afterwards, moving a glow
 * along with it. OnUpdate steps _raised between 0 and 1 towards what Chosen reports, and Place
 * turns that value into positions and glow alpha. Both are offsets from the rest positions read in
 * OnEnable.
 */
#include "presentation/element_lift.h"

#include <algorithm>

#include "dna/dna_element_bt.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "presentation/setting_manager.h"
#include "publisher/kv_manager.h"

namespace game {

void ElementLift::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "element", element);
  Field(v, "glow", glow);
  Field(v, "lift", lift);
  Field(v, "seconds", seconds);
  Field(v, "glowAlpha", glowAlpha);
}

bool ElementLift::Chosen() const {
  const DnaElementBt* e = element.Get();
  const platform::SceneObject* ring = e ? e->highlightRing.Get() : nullptr;
  return ring && ring->activeSelf();
}

void ElementLift::OnEnable() {
  KVBehaviour::OnEnable();
  // The rest position is read anew at each enable. This relies on OnDisable having put the element
  // back, or a raised position would be taken as rest and the element would climb each time.
  if (platform::RectTransform* r = platform::RectTransform::Of(&transform())) _rest = r->anchoredPosition();
  if (platform::Image* g = glow.Get())
    if (platform::RectTransform* r = platform::RectTransform::Of(&g->transform()))
      _glowRest = r->anchoredPosition();
  // An element already chosen starts fully raised, without the movement.
  _raised = Chosen() ? 1.0f : 0.0f;
  Place();
}

void ElementLift::OnDisable() {
  _raised = 0;
  Place();
  KVBehaviour::OnDisable();
}

void ElementLift::OnUpdate() {
  const float target = Chosen() ? 1.0f : 0.0f;
  if (_raised == target) return;
  // Unscaled time keeps the movement going while the game's time is slowed or stopped. At 0.14
  // seconds, a frame of 0.014 moves _raised by 0.1; a duration of 0 finishes in one update.
  const float step = seconds > 0 ? platform::Time::unscaledDeltaTime() / seconds : 1.0f;
  // Clamping to the target lets the equality test above end the movement exactly.
  _raised = target > _raised ? std::min(target, _raised + step) : std::max(target, _raised - step);
  Place();
}

void ElementLift::Place() {
  const bool still = KVManager::MotionReduced(kvManager().Get());
  // Ease out on the way up and in on the way down: the same curve read both ways.
  const float eased = 1 - (1 - _raised) * (1 - _raised);
  // Halfway, _raised = 0.5 gives eased = 0.75, so a lift of 22 puts the element 16.5 up.
  const float up = still ? 0.0f : lift * eased;
  if (platform::RectTransform* r = platform::RectTransform::Of(&transform()))
    if (r->anchoredPosition() != _rest + platform::Vec2{0, up})
      r->SetAnchoredPosition(_rest + platform::Vec2{0, up});
  if (platform::Image* g = glow.Get()) {
    g->color.a = glowAlpha * eased;
    if (platform::RectTransform* r = platform::RectTransform::Of(&g->transform()))
      if (r->anchoredPosition() != _glowRest + platform::Vec2{0, up})
        r->SetAnchoredPosition(_glowRest + platform::Vec2{0, up});
  }
}

}  // namespace game
