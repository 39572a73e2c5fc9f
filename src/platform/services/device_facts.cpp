/*
 * Reports network reachability, the user's language and the build's version and identifier. On a
 * desktop, reachability is the overlap of two sets: interfaces that are running with an address,
 * and interfaces that the kernel's route text gives a default route. In a browser build the page's
 * own online flag decides instead. Either result is kept for a second in mutable members, which
 * lets the const query reuse it.
 */
#include "platform/services/device_facts.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef STRANDSAUR_VERSION
#define STRANDSAUR_VERSION "0.0.0"
#endif
#ifndef STRANDSAUR_APP_ID
#define STRANDSAUR_APP_ID "unknown"
#endif

namespace platform {

namespace {

constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT

// The whole text must be hexadecimal: "0003" gives 3, while "00g1" stops at the g and is refused.
// `value` may have been written even when the result is false.
bool ParseHex(const std::string& text, unsigned long& value) {
  if (text.empty() || text.size() > 16) return false;
  char* end = nullptr;
  value = std::strtoul(text.c_str(), &end, 16);
  return end && *end == '\0';
}

bool Usable(const std::string& flags) {
  unsigned long f = 0;
  // Flags "0003" pass, having the up bit; "0201" is up but also rejects, so it fails.
  return ParseHex(flags, f) && (f & kRouteUp) && !(f & kRouteReject);
}

#if !defined(__EMSCRIPTEN__)
// A file that cannot be opened gives an empty string, which the route parser reads as no routes.
std::string ReadSmallFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
#endif

}  // namespace

std::set<std::string> DefaultRouteInterfaces(const std::string& ipv4Routes, const std::string& ipv6Routes) {
  std::set<std::string> out;
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is the heading.
  std::istringstream v4(ipv4Routes);
  for (std::string line; std::getline(v4, line);) {
    std::istringstream words(line);
    std::string iface, destination, gateway, flags, refCount, use, metric, mask;
    if (!(words >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
    // The heading has enough words to parse and is dropped here, since its second word is not
    // eight zeros. The mask must be zero too: a zero destination with a longer mask covers only
    // part of the address space.
    if (destination == "00000000" && mask == "00000000" && Usable(flags)) out.insert(iface);
  }
  // Destination, its prefix length, source, its prefix length, next hop, metric, references,
  // use, flags, interface.
  std::istringstream v6(ipv6Routes);
  for (std::string line; std::getline(v6, line);) {
    std::istringstream words(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, iface;
    if (!(words >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >>
          flags >> iface))
      continue;
    if (destination == std::string(32, '0') && prefix == "00" && Usable(flags) && iface != "lo")
      out.insert(iface);
  }
  return out;
}

bool SystemDeviceFacts::NetworkReachable() const {
  using namespace std::chrono;
  const double now = duration<double>(steady_clock::now().time_since_epoch()).count();
  // The initial -1 forces a scan on the first call. The time is noted before scanning, so a failed
  // scan also holds for a second.
  if (checkedAt_ >= 0 && now - checkedAt_ < 1.0) return reachable_;
  checkedAt_ = now;
#if defined(__EMSCRIPTEN__)
  // A page sees no network interfaces; the browser says whether it is connected.
  return reachable_ = emscripten_run_script_int("navigator.onLine ? 1 : 0") != 0;
#else
  // Cleared first so that the early returns below leave false in the cache, not the previous
  // answer.
  reachable_ = false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  // An interface merely up may have no cable, no address or no way out: it must be running,
  // hold an address, and carry a default route.
  std::set<std::string> connected;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    const bool addressed =
        a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
    if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK) &&
        addressed)
      connected.insert(a->ifa_name);
  }
  // The names were copied into `connected`, so the list can go before they are compared.
  freeifaddrs(list);
  if (connected.empty()) return false;
  for (const std::string& iface :
       DefaultRouteInterfaces(ReadSmallFile("/proc/net/route"), ReadSmallFile("/proc/net/ipv6_route")))
    if (connected.count(iface)) reachable_ = true;
  return reachable_;
#endif
}

std::string LanguageOfLocale(const std::string& locale) {
  std::string code;
  for (char ch : locale) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  // "C.UTF-8" stops at the dot as "c" and gives "en"; "fil_PH" keeps its three letters; a longer
  // word such as "french" is no code and gives "en".
  if (code.empty() || code == "c" || code == "posix" || code.size() > 3) return "en";
  return code;
}

std::string SystemDeviceFacts::SystemLanguage() const {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset and the next is tried, but LC_ALL=C settles on "en"
    // without looking at LANG.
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
