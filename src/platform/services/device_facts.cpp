#include "platform/services/device_facts.h"

#if !defined(__EMSCRIPTEN__)
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "platform/host/web_page.h"

#ifndef STRANDSAUR_VERSION
#define STRANDSAUR_VERSION "0.0.0"
#endif
#ifndef STRANDSAUR_APP_ID
#define STRANDSAUR_APP_ID "unknown"
#endif

namespace platform {

bool SystemDeviceFacts::NetworkReachable() const {
  using namespace std::chrono;
  const double now = duration<double>(steady_clock::now().time_since_epoch()).count();
  if (checkedAt_ >= 0 && now - checkedAt_ < 1.0) return reachable_;
  checkedAt_ = now;
#if defined(__EMSCRIPTEN__)
  // A page sees no network interfaces; the browser says whether it is connected.
  return reachable_ = web::BrowserOnline();
#else
  ifaddrs* list = nullptr;
  reachable_ = false;
  if (getifaddrs(&list) != 0) return false;
  for (ifaddrs* a = list; a && !reachable_; a = a->ifa_next)
    reachable_ = (a->ifa_flags & IFF_UP) && !(a->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return reachable_;
#endif
}

std::string LanguageOfLocale(const std::string& locale) {
  std::string code;
  for (char ch : locale) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  if (code.empty() || code == "c" || code == "posix" || code.size() > 3) return "en";
  return code;
}

std::string SystemDeviceFacts::SystemLanguage() const {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return LanguageOfLocale(value);
  }
  return "en";
}

std::string SystemDeviceFacts::ApplicationVersion() const {
  return STRANDSAUR_VERSION;
}
std::string SystemDeviceFacts::ApplicationIdentifier() const {
  return STRANDSAUR_APP_ID;
}

}  // namespace platform
