/*
 * Runs one consent question from Open to Answer and vets the page addresses meant for the browser.
 * Answer stores the choice before the callback runs, and Update reaches the same path through a
 * timer when headless. PageAddressAllowed and FileUrl share one set of plain bytes, so the check
 * follows what the writer produces.
 */
#include "platform/services/consent.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "platform/core/log.h"
#include "platform/services/web_address.h"

namespace platform {

void ConsentScreen::Open(std::function<void(bool)> onClosed) {
  onScreen_ = true;
  openSeconds_ = 0;
  onClosed_ = std::move(onClosed);
  Log::Line("[Consent] consent screen shown");
}

void ConsentScreen::Answer(bool granted) {
  if (!onScreen_) return;
  store_.SetInt(kConsentKey, granted ? 1 : 0);
  onScreen_ = false;
  LogLine("[Consent] consent ", granted ? "granted" : "declined");
  // The callback is moved out before it runs, so it may call Open again and its new callback is
  // kept.
  if (auto done = std::exchange(onClosed_, nullptr)) done(granted);
}

void ConsentScreen::Update(float dt, bool headless) {
  if (!onScreen_ || !headless) return;
  openSeconds_ += dt;
  // With nothing stored, granted() is false, so the timeout records a decline and answered() turns
  // true.
  if (openSeconds_ >= headlessAnswerSeconds) Answer(granted());
}

namespace {

// The bytes a file:// address carries as they are; FileUrl percent-encodes every other one.
bool PlainInFileUrl(unsigned char ch) {
  return std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '/';
}

}  // namespace

bool PageAddressAllowed(const std::string& url) {
  // A page shipped with the content: an absolute file:// address as FileUrl writes it, every
  // other byte percent-encoded.
  static constexpr std::string_view kFile = "file:///";
  if (url.starts_with(kFile)) {
    if (url.size() == kFile.size()) return false;
    for (unsigned char ch : std::string_view(url).substr(kFile.size()))
      if (!PlainInFileUrl(ch) && ch != '%') return false;
    return true;
  }
  return WebAddressProblem(url).empty();
}

std::string FileUrl(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char ch : file.generic_string()) {
    if (PlainInFileUrl(ch)) {
      url += static_cast<char>(ch);
    } else {
      url += '%';
      // The high four bits come first: a space, 0x20, becomes "%20".
      url += kHex[ch >> 4];
      url += kHex[ch & 0xF];
    }
  }
  return url;
}

}  // namespace platform
