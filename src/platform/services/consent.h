#pragma once
// Consent and privacy: a small consent popup for users under consent rules, and the privacy
// page opened in the system browser for everyone else.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/preference_store.h"

namespace platform {

/// The consent popup: "Accept" or "Decline". The answer is kept in the preference store under
/// kConsentKey (1 granted, 0 declined) so that the next launch applies it again.
class ConsentScreen {
 public:
  static constexpr const char* kConsentKey = "CONSENT_STATUS";

  explicit ConsentScreen(PreferenceStore& store) : store_(store) {}

  /// The stored answer, `fallback` before the first answer.
  bool granted(bool fallback = false) const { return store_.GetInt(kConsentKey, fallback ? 1 : 0) == 1; }
  bool answered() const { return store_.HasKey(kConsentKey); }

  /// Shows the popup; `onClosed` receives the answer when it closes.
  void Open(std::function<void(bool granted)> onClosed);
  bool onScreen() const { return onScreen_; }
  void Answer(bool granted);
  /// Without a window nobody can answer: the popup closes after this many real seconds,
  /// keeping the previous answer.
  void Update(float realDeltaSeconds, bool headless);
  float headlessAnswerSeconds = 3;

 private:
  PreferenceStore& store_;
  bool onScreen_ = false;
  float openSeconds_ = 0;
  std::function<void(bool)> onClosed_;
};

/// Whether `url` may be handed to the system's browser: a plain https:// address, or a file://
/// address (a page shipped with the content); no spaces and no control characters in either.
bool PageAddressAllowed(const std::string& url);

/// The file:// address of the absolute path `file`, every byte but letters, digits, "-._~" and
/// "/" percent-encoded.
std::string FileUrl(const std::filesystem::path& file);

}  // namespace platform
