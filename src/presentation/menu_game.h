#pragma once
// MenuGame: the screen of a level in play. It resets the level's interface when shown, holds the
// colour bar and its highlight markers, offers the create and race buttons, and shows the fly
// hint at the start of a flyer's run.

#include <vector>

#include "base/kv_behaviour.h"
#include "base/level_screen.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Button;
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

class DnaElementBt;
class Dino;
class Joystick;

class MenuGame : public AMenu, public LevelScreen {
 public:
  static constexpr const char* kTypeName = "MenuGame";

  bool hideJoystick = false;
  platform::Ref<platform::Button> bBack;
  platform::Ref<Joystick> joystick;
  platform::Ref<platform::SceneObject> tutoFly;
  platform::Ref<platform::Button> bCreateDino;
  platform::Ref<platform::Button> bRace;
  platform::Ref<platform::Transform> buttonsBannerHolder;
  platform::Ref<platform::SceneObject> highlightHolder;
  std::vector<platform::Ref<platform::SceneObject>> allHighlightHolders;
  platform::Ref<platform::Transform> highlightHoldersParent;
  std::vector<platform::Ref<DnaElementBt>> dnaElementsBt;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  /// Escape (the back button) does what the back button on screen does, while it is shown.
  void OnUpdate() override;
  void Display() override;

  void ShowCreateDinoButton() override;
  void ShowRaceButton() override;
  void HideBt(platform::Button& bt);
  void ScaleUp(platform::Button& bt, platform::Vec3 scale);
  void ShowButtonBanner();
  void HideButtonsBanner();
  void DeActivateAllHighlighters();
  void ActivateHighlighter(int index) override;
  void UnHighlightAllSelection() override;
  Joystick* RaceStick() const override;

 private:
  /// Summons the dinosaur from the painted strand: folds the bar, hides the button, spins the
  /// strand up.
  void OnCreateDino();
  /// Starts the race with the summoned dinosaur, once per summon.
  void OnRace();
  void HideJoystickImages();

  /// The summon whose race has been started: a second press, or a press after that dinosaur's
  /// death, must not start it again. Cleared with each new level.
  platform::Ref<Dino> _racedDino;
  static constexpr float TUTO_FLY_DURATION = 3.0f;
  static constexpr float SCALE_UP_DURATION = 0.15f;
  static constexpr float BANNER_FOLD_DURATION = 0.5f;
};

}  // namespace game
