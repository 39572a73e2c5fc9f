#pragma once
// LevelScreen: what the conductor and the colour bar ask of the screen of a level in play (its
// create and race buttons, the bar's highlight, the race's stick), without the menu's own type.
// MenuGame implements it; GameFlow::InGameMenu() hands it out.

namespace game {

class Joystick;

class LevelScreen {
 public:
  virtual void ShowCreateDinoButton() = 0;
  virtual void ShowRaceButton() = 0;
  /// Only the marker of palette slot `index` shown.
  virtual void ActivateHighlighter(int index) = 0;
  /// Every element of the colour bar loses its selection ring.
  virtual void UnHighlightAllSelection() = 0;
  /// The on-screen stick the race steers with, or nullptr.
  virtual Joystick* RaceStick() const = 0;

 protected:
  LevelScreen() = default;
  LevelScreen(const LevelScreen&) = default;
  LevelScreen& operator=(const LevelScreen&) = default;
  ~LevelScreen() = default;
};

}  // namespace game
