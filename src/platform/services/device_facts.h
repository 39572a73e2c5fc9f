#pragma once
// Facts about the device the game runs on: network reachability, the system language and the
// application's own version and identifier.

#include <set>
#include <string>

namespace platform {

class DeviceFacts {
 public:
  virtual ~DeviceFacts() = default;
  /// True when the device could reach a network beyond itself: on a desktop, an interface that
  /// is up and running, has an address and is not loopback, with a default route through it.
  virtual bool NetworkReachable() const = 0;
  /// Lower-case ISO 639-1 code of the user's language ("fr"), "en" when the locale names none.
  virtual std::string SystemLanguage() const = 0;
  virtual std::string ApplicationVersion() const = 0;
  /// Reverse-domain identifier of the application ("com.example.game").
  virtual std::string ApplicationIdentifier() const = 0;
};

/// The facts of the machine this process runs on: interfaces from the kernel, the language from
/// the locale environment (LC_ALL, then LC_MESSAGES, then LANG), version and identifier from the build.
/// Reachability is asked every frame while the home menu is up: the interface list is read at
/// most once a second.
class SystemDeviceFacts final : public DeviceFacts {
 public:
  bool NetworkReachable() const override;
  std::string SystemLanguage() const override;
  std::string ApplicationVersion() const override;
  std::string ApplicationIdentifier() const override;

 private:
  mutable double checkedAt_ = -1;  // steady-clock seconds of the last interface scan
  mutable bool reachable_ = false;
};

/// The interfaces a default route leaves through, from the text of the kernel's route tables
/// (/proc/net/route and /proc/net/ipv6_route). Routes that are not up, or that reject, do not
/// count; nor does a line that does not parse.
std::set<std::string> DefaultRouteInterfaces(const std::string& ipv4Routes, const std::string& ipv6Routes);

/// The language code of a locale name: "fr_FR.UTF-8" gives "fr", "pt-BR" gives "pt"; "C", "POSIX"
/// and empty names give "en".
std::string LanguageOfLocale(const std::string& locale);

}  // namespace platform
