#include "platform/services/device_facts.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cctype>
#include <cstdlib>

#ifndef STRANDSAUR_VERSION
#define STRANDSAUR_VERSION "0.0.0"
#endif
#ifndef STRANDSAUR_APP_ID
#define STRANDSAUR_APP_ID "unknown"
#endif

namespace platform {

bool SystemDeviceFacts::NetworkReachable() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next)
    up = (a->ifa_flags & IFF_UP) && !(a->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return up;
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

std::string SystemDeviceFacts::ApplicationVersion() const { return STRANDSAUR_VERSION; }
std::string SystemDeviceFacts::ApplicationIdentifier() const { return STRANDSAUR_APP_ID; }

}  // namespace platform
