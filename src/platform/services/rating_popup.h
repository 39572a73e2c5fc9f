#pragma once
// RatingPopup: an in-game "rate this game" popup with five stars and a "Not now" button. It
// keeps its own counters (launches, custom events, play time, real time since the reference
// moment) and its state in the preference store under its own keys, and shows only when its
// display conditions hold: the first-show set until it has been seen, the postponement set after
// "Not now", never again once the player has rated.

#include <functional>
#include <string>

#include "platform/host/preference_store.h"

namespace platform {

/// One set of display conditions; each threshold counts only when switched on, and the set holds
/// when every switched-on threshold is reached (a set with none switched on always holds).
struct RatingConditions {
  bool useLaunches = true;
  int launches = 3;
  bool useEvents = true;
  int events = 2;  // custom events (the game counts won levels)
  bool usePlaySeconds = false;
  float playSeconds = 300;  // time spent playing levels (game time, adverts left out), across launches
  bool useRealSeconds = false;
  double realSeconds = 86400;  // wall-clock time since the reference moment
};

struct RatingSettings {
  std::string iosStoreId;
  std::string androidPackageId;
  RatingConditions first;
  RatingConditions postpone{true, 5, true, 3, false, 300, false, 86400};
  /// Without a window nobody can answer: the popup counts as "Not now" after this many real seconds.
  float headlessAnswerSeconds = 3;
};

enum class RatingState { Unseen = 0, Seen = 1, Postponed = 2, Never = 3 };

class RatingPopup {
 public:
  /// Preference keys of the popup's own record.
  static constexpr const char* kStateKey = "RATEPOPUP_STATE";
  static constexpr const char* kLaunchesKey = "RATEPOPUP_LAUNCHES";
  static constexpr const char* kEventsKey = "RATEPOPUP_EVENTS";
  static constexpr const char* kPlaySecondsKey = "RATEPOPUP_PLAY_SECONDS";
  static constexpr const char* kSinceKey = "RATEPOPUP_SINCE";  // seconds since the epoch, decimal

  using Clock = std::function<double()>;  // wall-clock seconds since the epoch

  /// Creating the popup counts one launch and notes the launch time (the reference moment on a
  /// first launch). `store` must outlive the popup.
  RatingPopup(PreferenceStore& store, Clock clock = {});

  RatingSettings& settings() { return settings_; }
  RatingState state() const;
  int launches() const;
  int events() const;
  float playSeconds() const;

  void AddEvent();
  /// Adds `playDeltaSeconds` of play time and runs the headless answer timer on real time;
  /// called once a frame. The play time is kept in memory: it ticks every frame, and a store
  /// write each time would rewrite the preference file every second.
  void Update(float playDeltaSeconds, float realDeltaSeconds, bool headless);
  /// Puts the play time counted in memory into the store; Services calls it at the natural
  /// points of play (a level's end, a pause, quit).
  void StorePlayTime();

  /// Shows the popup when the conditions of its state hold; false when it stays hidden.
  bool ShowIfConditionsHold(std::function<void()> onClosed = {});
  /// Shows it regardless of the conditions (not even a rated state holds it back).
  void ShowNow(std::function<void()> onClosed = {});
  bool onScreen() const { return onScreen_; }
  bool ConditionsHold() const;

  /// The answers: a star rating (1 to 5) closes it for good; "Not now" postpones it.
  void Rate(int stars);
  void NotNow();
  int lastStars() const { return lastStars_; }

 private:
  void Open(std::function<void()> onClosed);
  void Close();
  void ResetCounters();
  double Now() const;
  double Since() const;

  PreferenceStore& store_;
  Clock clock_;
  RatingSettings settings_;
  bool onScreen_ = false;
  float openSeconds_ = 0;
  float unsavedPlaySeconds_ = 0;
  int lastStars_ = 0;
  std::function<void()> onClosed_;
};

}  // namespace platform
