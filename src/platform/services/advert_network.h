#pragma once
// AdvertNetwork: an advert mediation service with interstitial (between screens) and rewarded
// (watch to earn) adverts. Requests return at once; results arrive later as events, always on
// the main thread, from Update.

#include <string>
#include <vector>

namespace platform {

enum class AdvertKind { Interstitial, Rewarded };
const char* AdvertKindName(AdvertKind kind);

/// Configuration values (content), never constants in code.
struct AdvertSettings {
  std::string sdkKey;              // credentials; the service does not start without them
  std::string interstitialUnitId;  // empty: interstitials are not configured
  std::string rewardedUnitId;      // empty: rewarded adverts are not configured
  float loadSeconds = 1.0f;        // real seconds from a load request to readiness
  float countdownSeconds = 5.0f;   // real seconds an advert runs before it may be closed
  bool consentApplies = false;     // the user falls under consent rules
  bool failLoad = false;           // failure injection: every load fails
  bool failDisplay = false;        // failure injection: every display fails
};

class AdvertListener {
 public:
  virtual ~AdvertListener() = default;
  virtual void OnAdvertLoaded(AdvertKind) {}
  virtual void OnAdvertLoadFailed(AdvertKind, const std::string& /*reason*/) {}
  virtual void OnAdvertDisplayed(AdvertKind) {}
  virtual void OnAdvertDisplayFailed(AdvertKind, const std::string& /*reason*/) {}
  virtual void OnAdvertRewardGranted(AdvertKind) {}
  virtual void OnAdvertClosed(AdvertKind) {}
};

class AdvertNetwork {
 public:
  virtual ~AdvertNetwork() = default;
  /// Starts the service; false (and not started) when the credentials are missing.
  virtual bool Start(const AdvertSettings& settings) = 0;
  virtual bool started() const = 0;
  virtual const AdvertSettings& settings() const = 0;
  /// The listener receives every event; nullptr detaches it. Not owned.
  virtual void SetListener(AdvertListener* listener) = 0;
  virtual AdvertListener* listener() const = 0;
  /// Whether consent rules apply to this user, as the service found at start-up.
  virtual bool consentApplies() const = 0;
  virtual void SetConsent(bool granted) = 0;
  virtual bool consent() const = 0;

  virtual void Load(AdvertKind kind) = 0;
  virtual bool IsReady(AdvertKind kind) const = 0;
  /// Shows the loaded advert after `delaySeconds` real seconds (at once for 0 or less).
  virtual void Show(AdvertKind kind, float delaySeconds) = 0;
  /// The close control. A rewarded advert closed before its countdown ends grants nothing.
  virtual void Close(AdvertKind kind) = 0;
  /// Whether an advert of that kind is on screen.
  virtual bool showing(AdvertKind kind) const = 0;
  /// Advances load times, show delays and countdowns by real seconds and delivers the events.
  virtual void Update(float realDeltaSeconds) = 0;
};

/// A local stand-in for a mediation service: adverts become ready `loadSeconds` after a load
/// request and run for `countdownSeconds`; a rewarded one grants its reward when its countdown
/// ends. With auto-close (headless hosts) an advert closes itself when its countdown ends;
/// otherwise it waits for Close (the card's close control).
class LocalAdvertNetwork final : public AdvertNetwork {
 public:
  bool Start(const AdvertSettings& settings) override;
  bool started() const override { return started_; }
  const AdvertSettings& settings() const override { return settings_; }
  void SetListener(AdvertListener* listener) override { listener_ = listener; }
  AdvertListener* listener() const override { return listener_; }
  bool consentApplies() const override { return settings_.consentApplies; }
  void SetConsent(bool granted) override { consent_ = granted; }
  bool consent() const override { return consent_; }

  void Load(AdvertKind kind) override;
  bool IsReady(AdvertKind kind) const override;
  void Show(AdvertKind kind, float delaySeconds) override;
  void Close(AdvertKind kind) override;
  bool showing(AdvertKind kind) const override;
  void Update(float realDeltaSeconds) override;

  void SetAutoClose(bool autoClose) { autoClose_ = autoClose; }
  bool autoClose() const { return autoClose_; }
  /// Development: Start serves both kinds even where the settings name no credentials or ad
  /// units (their timings still apply), so that a build without a network can be played with one.
  void SetServeUnconfigured(bool serve) { serveUnconfigured_ = serve; }
  /// Failure injection at run time (tests); also read from the settings at Start.
  void SetFailLoad(bool fail) { settings_.failLoad = fail; }
  void SetFailDisplay(bool fail) { settings_.failDisplay = fail; }

  /// What a card on screen should show: real seconds left of the countdown (0 once closable).
  float countdownLeft(AdvertKind kind) const;
  bool closable(AdvertKind kind) const;

 private:
  enum class Phase { Idle, Loading, Ready, Waiting, Showing, Closable };
  struct Slot {
    Phase phase = Phase::Idle;
    float timer = 0;
  };
  enum class EventType { Loaded, LoadFailed, Displayed, DisplayFailed, RewardGranted, Closed };
  struct Event {
    EventType type;
    AdvertKind kind;
    std::string reason;
  };

  Slot& slot(AdvertKind kind) { return slots_[static_cast<int>(kind)]; }
  const Slot& slot(AdvertKind kind) const { return slots_[static_cast<int>(kind)]; }
  const std::string& unitId(AdvertKind kind) const;
  void Queue(EventType type, AdvertKind kind, std::string reason = {});
  void Deliver();

  AdvertSettings settings_;
  bool started_ = false;
  bool consent_ = false;
  bool autoClose_ = true;
  bool serveUnconfigured_ = false;
  AdvertListener* listener_ = nullptr;
  Slot slots_[2];
  std::vector<Event> events_;
};

}  // namespace platform
