#pragma once
// ElementLift: the chosen colour of the bar stands out. On the element's own object, it lifts the
// element above the bar while its selection ring shows, with a soft glow of the element's colour
// behind it (a sibling drawn before the elements), and lowers it again when another colour is
// chosen. With reduced motion the element stays in its place and only the glow shows.

#include "base/kv_behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Image;
class RectTransform;
}  // namespace platform

namespace game {

class DnaElementBt;

class ElementLift : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "ElementLift";

  platform::Ref<DnaElementBt> element;
  platform::Ref<platform::Image> glow;
  /// Layout units the chosen element rises, and the seconds it takes.
  float lift = 22;
  float seconds = 0.14f;
  float glowAlpha = 0.8f;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  /// How far up the element is, 0 (in the bar) to 1 (lifted).
  float raised() const { return _raised; }

 private:
  bool Chosen() const;
  void Place();

  platform::Vec2 _rest{0, 0};
  platform::Vec2 _glowRest{0, 0};
  float _raised = 0;
};

}  // namespace game
