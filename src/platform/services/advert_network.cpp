/*
 * Plays the part of an advert service with one small state machine for each advert kind. Load and
 * Show set a timer in the kind's slot, and Update counts it down and moves the slot on. Outcomes
 * are queued, not reported on the spot; Update ends by delivering them to the listener in the
 * order they arose. A closed advert or a failed display returns the slot to idle, so the kind must
 * be loaded again.
 */
#include "platform/services/advert_network.h"

namespace platform {

const char* AdvertKindName(AdvertKind kind) {
  return kind == AdvertKind::Interstitial ? "interstitial" : "rewarded";
}

bool LocalAdvertNetwork::Start(const AdvertSettings& settings) {
  settings_ = settings;
  // Fills only the blanks, in this object's own copy, so configured values and timings stay.
  if (serveUnconfigured_) {
    if (settings_.sdkKey.empty()) settings_.sdkKey = "local-development";
    if (settings_.interstitialUnitId.empty()) settings_.interstitialUnitId = "local-interstitial";
    if (settings_.rewardedUnitId.empty()) settings_.rewardedUnitId = "local-rewarded";
  }
  started_ = !settings_.sdkKey.empty();
  return started_;
}

const std::string& LocalAdvertNetwork::unitId(AdvertKind kind) const {
  return kind == AdvertKind::Interstitial ? settings_.interstitialUnitId : settings_.rewardedUnitId;
}

void LocalAdvertNetwork::Queue(EventType type, AdvertKind kind, std::string reason) {
  events_.push_back({type, kind, std::move(reason)});
}

void LocalAdvertNetwork::Load(AdvertKind kind) {
  if (!started_ || unitId(kind).empty()) {
    // A refused load leaves the slot untouched, and the listener hears of it at the next Update.
    Queue(EventType::LoadFailed, kind, started_ ? "no ad unit configured" : "service not started");
    return;
  }
  Slot& s = slot(kind);
  if (s.phase != Phase::Idle) return;  // already loading, loaded or on screen
  s.phase = Phase::Loading;
  s.timer = settings_.loadSeconds;
}

bool LocalAdvertNetwork::IsReady(AdvertKind kind) const {
  return slot(kind).phase == Phase::Ready;
}

void LocalAdvertNetwork::Show(AdvertKind kind, float delaySeconds) {
  Slot& s = slot(kind);
  if (s.phase != Phase::Ready) {
    Queue(EventType::DisplayFailed, kind, "no advert loaded");
    return;
  }
  // Leaving Ready makes IsReady false, so a second Show fails rather than restarting the delay.
  s.phase = Phase::Waiting;
  // Even with no delay the advert appears at the next Update, not inside this call.
  s.timer = delaySeconds > 0 ? delaySeconds : 0;
}

void LocalAdvertNetwork::Close(AdvertKind kind) {
  Slot& s = slot(kind);
  // Closing does nothing while an advert is loading, ready or waiting, so it cannot cancel a
  // delayed show.
  if (s.phase != Phase::Showing && s.phase != Phase::Closable) return;
  s.phase = Phase::Idle;
  Queue(EventType::Closed, kind);
}

bool LocalAdvertNetwork::showing(AdvertKind kind) const {
  const Phase p = slot(kind).phase;
  return p == Phase::Showing || p == Phase::Closable;
}

float LocalAdvertNetwork::countdownLeft(AdvertKind kind) const {
  const Slot& s = slot(kind);
  return s.phase == Phase::Showing ? s.timer : 0.0f;
}

bool LocalAdvertNetwork::closable(AdvertKind kind) const {
  return slot(kind).phase == Phase::Closable;
}

void LocalAdvertNetwork::Update(float dt) {
  for (AdvertKind kind : {AdvertKind::Interstitial, AdvertKind::Rewarded}) {
    Slot& s = slot(kind);
    switch (s.phase) {
      case Phase::Idle:
      case Phase::Ready:
      case Phase::Closable:
        break;
      case Phase::Loading:
        // Time beyond zero is dropped, not carried into the next phase.
        s.timer -= dt;
        if (s.timer > 0) break;
        if (settings_.failLoad) {
          s.phase = Phase::Idle;
          Queue(EventType::LoadFailed, kind, "load failure injected");
        } else {
          s.phase = Phase::Ready;
          Queue(EventType::Loaded, kind);
        }
        break;
      case Phase::Waiting:
        s.timer -= dt;
        if (s.timer > 0) break;
        if (settings_.failDisplay) {
          s.phase = Phase::Idle;  // the advert is used up: a new load is needed
          Queue(EventType::DisplayFailed, kind, "display failure injected");
        } else {
          s.phase = Phase::Showing;
          s.timer = settings_.countdownSeconds;
          Queue(EventType::Displayed, kind);
        }
        break;
      case Phase::Showing:
        s.timer -= dt;
        if (s.timer > 0) break;
        s.timer = 0;
        s.phase = Phase::Closable;
        // Granted only when the countdown runs out, so an earlier Close forfeits it. Queued ahead
        // of the closing event, so the listener hears of the reward first.
        if (kind == AdvertKind::Rewarded) Queue(EventType::RewardGranted, kind);
        if (autoClose_) Close(kind);
        break;
    }
  }
  Deliver();
}

void LocalAdvertNetwork::Deliver() {
  // Handlers may issue new requests, which queue further events: deliver those on the next update.
  std::vector<Event> events;
  // The swap also keeps the loop valid, since handlers add to events_ and not to the list being
  // walked.
  events.swap(events_);
  for (const Event& e : events) {
    // Tested for each event, as a handler may detach the listener midway. Events without a
    // listener are dropped, not kept.
    if (!listener_) continue;
    switch (e.type) {
      case EventType::Loaded:
        listener_->OnAdvertLoaded(e.kind);
        break;
      case EventType::LoadFailed:
        listener_->OnAdvertLoadFailed(e.kind, e.reason);
        break;
      case EventType::Displayed:
        listener_->OnAdvertDisplayed(e.kind);
        break;
      case EventType::DisplayFailed:
        listener_->OnAdvertDisplayFailed(e.kind, e.reason);
        break;
      case EventType::RewardGranted:
        listener_->OnAdvertRewardGranted(e.kind);
        break;
      case EventType::Closed:
        listener_->OnAdvertClosed(e.kind);
        break;
    }
  }
}

}  // namespace platform
