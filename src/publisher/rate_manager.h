#pragma once
// RateManager: asks the player to rate the game through the rating popup, and tells the advert
// gate while the popup is on screen so that no interstitial covers it.

#include "publisher/base_manager.h"

namespace game {

class RateManager : public BaseManager {
 public:
  static constexpr const char* kTypeName = "RateManager";

  /// The popup is on screen. Asking creates the popup on first use (which counts a launch).
  bool IsShow();
  /// After a won level, with the rating switch on: counts the win and asks for the popup.
  void OnGameFinished(bool levelComplete);
  /// `force`: show at once; otherwise only when the popup's display conditions hold.
  void Show(bool force);

  void OnStart() override;
};

}  // namespace game
