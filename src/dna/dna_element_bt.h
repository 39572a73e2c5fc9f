#pragma once
// DnaElementBt: one colour element of the in-game colour bar. Pressing it makes its palette
// colour the painting colour and marks it selected; a locked skill shows a lock and an advert
// button, and a rewarded advert unlocks it for good.

#include <string>

#include "base/kv_behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Button;
class RectTransform;
class SceneObject;
class Text;
}  // namespace platform

namespace game {

class DnaElementBt : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "DnaElementBt";
  /// The floating text's rise, in the canvas's layout units, and its seconds of game time.
  static inline const platform::Vec2 FLOAT_FROM{0, 150};
  static inline const platform::Vec2 FLOAT_TO{0, 280};
  static constexpr float FLOAT_DURATION = 1;

  /// Palette slot of the element's colour, and number of its highlighter.
  std::int32_t index = 0;
  platform::Ref<platform::Button> bElement;
  bool baseSkill = false;
  platform::Ref<platform::SceneObject> lockSprite;
  platform::Ref<platform::SceneObject> highlightRing;
  platform::Ref<platform::Button> bAds;
  std::string unlockLabel;
  /// What the floating label shows at a press; empty keeps the label's own (translated) text.
  std::string textToFloat;
  platform::Ref<platform::Text> tFloatingText;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;

  void FloatText();
  void UnhighlightSelection();
  void Highlight();
  void CheckSkillStatus();
  void SetUILockedMode(bool state);
  void UnlockSkill();

 private:
  /// The click on the element: float the text, select this colour.
  void Choose();
  /// The click on the advert button: a rewarded advert, whose reward unlocks the skill.
  void AskRewarded();

  platform::Color _color;
  platform::Ref<platform::RectTransform> _rectFloatingText;
};

}  // namespace game
