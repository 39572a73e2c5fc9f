/*
 * Counts launches, events and play time, and uses them to decide when the rating popup may show.
 * The stored state picks which thresholds apply; Open, Rate and NotNow move that state on, and
 * both answers end in Close. Play time lives in two parts, stored and not yet stored, which
 * playSeconds() adds up and StorePlayTime merges.
 */
#include "platform/services/rating_popup.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/saturating.h"

namespace platform {

RatingPopup::RatingPopup(PreferenceStore& store, Clock clock) : store_(store), clock_(std::move(clock)) {
  store_.SetInt(kLaunchesKey, SaturatingAdd(launches(), 1));
  // Written only when absent, so later launches keep measuring from the same moment.
  if (!store_.HasKey(kSinceKey)) store_.SetString(kSinceKey, std::to_string(static_cast<long long>(Now())));
}

double RatingPopup::Now() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double RatingPopup::Since() const {
  const std::string text = store_.GetString(kSinceKey, "");
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str()) return Now();  // unreadable: count from now
  return v;
}

RatingState RatingPopup::state() const {
  const int s = store_.GetInt(kStateKey, 0);
  // A stored number outside the enum is treated as Unseen, so the first-show thresholds apply.
  return s >= 0 && s <= 3 ? static_cast<RatingState>(s) : RatingState::Unseen;
}
int RatingPopup::launches() const {
  return store_.GetInt(kLaunchesKey, 0);
}
int RatingPopup::events() const {
  return store_.GetInt(kEventsKey, 0);
}
float RatingPopup::playSeconds() const {
  return store_.GetFloat(kPlaySecondsKey, 0) + unsavedPlaySeconds_;
}

void RatingPopup::AddEvent() {
  store_.SetInt(kEventsKey, SaturatingAdd(events(), 1));
}

void RatingPopup::Update(float playDeltaSeconds, float realDeltaSeconds, bool headless) {
  unsavedPlaySeconds_ += playDeltaSeconds;
  if (onScreen_ && headless) {
    openSeconds_ += realDeltaSeconds;
    if (openSeconds_ >= settings_.headlessAnswerSeconds) NotNow();
  }
}

void RatingPopup::StorePlayTime() {
  if (unsavedPlaySeconds_ <= 0) return;
  store_.SetFloat(kPlaySecondsKey, store_.GetFloat(kPlaySecondsKey, 0) + unsavedPlaySeconds_);
  // Without this the same seconds would count twice, in the store and in memory.
  unsavedPlaySeconds_ = 0;
}

bool RatingPopup::ConditionsHold() const {
  const RatingState s = state();
  if (s == RatingState::Never) return false;
  // Seen shares the postponement set. With the default settings, 3 launches and 2 events show an
  // Unseen popup; left unanswered, it then needs 5 and 3, counted on from those totals because
  // only NotNow resets them.
  const RatingConditions& c = s == RatingState::Unseen ? settings_.first : settings_.postpone;
  if (c.useLaunches && launches() < c.launches) return false;
  if (c.useEvents && events() < c.events) return false;
  if (c.usePlaySeconds && playSeconds() < c.playSeconds) return false;
  if (c.useRealSeconds && Now() - Since() < c.realSeconds) return false;
  return true;
}

bool RatingPopup::ShowIfConditionsHold(std::function<void()> onClosed) {
  if (onScreen_ || !ConditionsHold()) return false;
  Open(std::move(onClosed));
  return true;
}

void RatingPopup::ShowNow(std::function<void()> onClosed) {
  if (onScreen_) return;
  Open(std::move(onClosed));
}

void RatingPopup::Open(std::function<void()> onClosed) {
  onScreen_ = true;
  openSeconds_ = 0;
  onClosed_ = std::move(onClosed);
  // Only Unseen advances, so ShowNow on a rated popup leaves it at Never.
  if (state() == RatingState::Unseen) store_.SetInt(kStateKey, static_cast<int>(RatingState::Seen));
  Log::Line("[RatingPopup] shown");
}

void RatingPopup::ResetCounters() {
  store_.SetInt(kLaunchesKey, 0);
  store_.SetInt(kEventsKey, 0);
  store_.SetFloat(kPlaySecondsKey, 0);
  // The part in memory must go too, or the next StorePlayTime would bring back time from before
  // the reset.
  unsavedPlaySeconds_ = 0;
  store_.SetString(kSinceKey, std::to_string(static_cast<long long>(Now())));
}

void RatingPopup::Rate(int stars) {
  if (!onScreen_) return;
  // Out-of-range input is clamped: 0 becomes 1 and 9 becomes 5.
  lastStars_ = stars < 1 ? 1 : (stars > 5 ? 5 : stars);
  store_.SetInt(kStateKey, static_cast<int>(RatingState::Never));
  LogLine("[RatingPopup] rated ", lastStars_, " stars");
  Close();
}

void RatingPopup::NotNow() {
  if (!onScreen_) return;
  store_.SetInt(kStateKey, static_cast<int>(RatingState::Postponed));
  // The current launch is wiped as well, so a threshold of 5 launches needs five further ones.
  ResetCounters();
  Log::Line("[RatingPopup] postponed");
  Close();
}

void RatingPopup::Close() {
  onScreen_ = false;
  // State and screen flag are settled before the callback runs, and it is moved out first, so it
  // may show the popup again with a callback of its own.
  if (auto done = std::exchange(onClosed_, nullptr)) done();
}

}  // namespace platform
