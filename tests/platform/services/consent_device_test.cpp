/*
 * Checks the small pieces around consent and device facts: which addresses may be opened, how a
 * file path becomes such an address, how the consent answer is kept, and how locale names and
 * routing tables are read. Most are plain functions fed from tables of input and expected output,
 * with the input as a label on failure. The address tests belong together, because whatever the
 * path encoder produces must also pass the address check. The consent test runs one screen through
 * two openings on the same store.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/host/preference_store.h"
#include "platform/services/consent.h"
#include "platform/services/device_facts.h"

using namespace platform;

TEST(PageAddressAllowed, OnlyPlainHttpsAndFileAddressesReachTheBrowser) {
  EXPECT_FALSE(PageAddressAllowed("https://example.org/privacy?x=1&y=2;rm -rf")) << "a space is refused";
  EXPECT_TRUE(PageAddressAllowed("https://example.org/privacy?x=1&y=$(id)"))
      << "no shell sees the address: its characters are only an address";
  EXPECT_TRUE(PageAddressAllowed("file:///opt/strandsaur/content/Resources/Privacy/EN.html"));
  // Beyond foreign schemes, this covers schemes with nothing after them, a file address naming a
  // host, a scheme in capitals, something before the scheme, and blanks or control characters
  // inside.
  for (const char* refused :
       {"", "https://", "http://example.org", "file://host/etc/passwd", "file:///", "javascript:alert(1)",
        "-https://example.org", "HTTPS://example.org", "https://a\nb", "https://a\tb", "file:///a b"})
    EXPECT_FALSE(PageAddressAllowed(refused)) << refused;
}

TEST(FileUrl, EncodesEverythingButThePlainCharacters) {
  // Encoding works on UTF-8 bytes, so é becomes two escapes, %C3%A9. The slash and the tilde stay
  // as they are, while the percent sign itself is escaped to %25, or it would be read as the start
  // of an escape.
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/game/Privacy/EN.html", "file:///opt/game/Privacy/EN.html"},
      {"/home/a b/Jeu vidéo/FR.html", "file:///home/a%20b/Jeu%20vid%C3%A9o/FR.html"},
      {"/tmp/x;rm -rf ~/$(id)#?%", "file:///tmp/x%3Brm%20-rf%20~/%24%28id%29%23%3F%25"},
  };
  for (const auto& [path, url] : cases) {
    EXPECT_EQ(FileUrl(path), url) << path;
    EXPECT_TRUE(PageAddressAllowed(FileUrl(path))) << path;
  }
}

TEST(ConsentScreen, AnswerIsStoredAndHandedToTheCallback) {
  PreferenceStore store;
  ConsentScreen screen(store);
  EXPECT_FALSE(screen.answered());
  int calls = 0;
  bool answer = false;
  screen.Open([&](bool g) {
    ++calls;
    answer = g;
  });
  EXPECT_TRUE(screen.onScreen());
  screen.Answer(true);
  screen.Answer(false);  // closed already: ignored
  // Had the second answer counted, there would be 2 calls and a stored 0.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(answer);
  EXPECT_EQ(store.GetInt(ConsentScreen::kConsentKey), 1);
  // An empty callback is allowed. The single update then covers the whole headless waiting time,
  // so the screen closes without an answer, and the earlier yes must survive.
  screen.Open({});
  screen.Update(screen.headlessAnswerSeconds, true);
  EXPECT_FALSE(screen.onScreen());
  EXPECT_TRUE(screen.granted()) << "closing by itself keeps the previous answer";
}

TEST(LanguageOfLocale, CodeFromLocaleNames) {
  // The code ends at the first underscore, hyphen, dot or at sign. The C and POSIX locales name no
  // language and fall back to English, with or without an encoding: "C.UTF-8" gives "en" just as
  // "C" does.
  const std::pair<const char*, const char*> cases[] = {
      {"fr_FR.UTF-8", "fr"}, {"pt-BR", "pt"}, {"de", "de"},         {"C", "en"}, {"POSIX", "en"}, {"", "en"},
      {"C.UTF-8", "en"},     {"zh_TW", "zh"}, {"sr_RS@latin", "sr"}};
  for (auto [locale, code] : cases) EXPECT_EQ(LanguageOfLocale(locale), code) << locale;
}

TEST(SystemDeviceFacts, VersionAndIdentifierComeFromTheBuild) {
  SystemDeviceFacts facts;
  EXPECT_EQ(facts.ApplicationIdentifier(), "com.strandsaur.game");
  EXPECT_EQ(facts.ApplicationVersion(), STRANDSAUR_PROJECT_VERSION) << "the CMake project version";
}

TEST(DefaultRouteInterfaces, OnlyRoutesToEverywhereThatAreUpCount) {
  // The IPv4 table begins with a heading line that must not be taken for a route; the IPv6 table
  // has none.
  const std::string heading =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  // An IPv6 address is written as 32 hex digits, so this is the all-zero address. Together with
  // prefix length 00 it means a route to everywhere.
  const std::string zero(32, '0');
  struct Case {
    const char* label;
    std::string v4, v6;
    std::set<std::string> expected;
  };
  // Bit 0 of the flags says the route is up: 0003 has it, 0002 does not, and neither does 00200200
  // on the loopback line. A route to everywhere also needs a zero destination and a zero mask or
  // prefix, so the prefix 40 (hex, 64 bits) rules out the single network. Truncated lines must
  // yield no interface.
  const Case cases[] = {
      {"an IPv4 default route",
       heading + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
       "",
       {"eth0"}},
      {"only the local network's route",
       heading + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
       "",
       {}},
      {"a default route that is down",
       heading + "wlan0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
       "",
       {}},
      {"an IPv6 default route",
       heading,
       zero + " 00 " + zero +
           " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003 eth1\n",
       {"eth1"}},
      {"IPv6's unreachable default on loopback",
       heading,
       zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n",
       {}},
      {"an IPv6 route to one network",
       heading,
       "fd000000000000000000000000000000 40 " + zero + " 00 " + zero +
           " 00000100 00000001 00000000 00000001 eth0\n",
       {}},
      {"no tables", "", "", {}},
      {"lines cut short", heading + "eth0\t00000000\t0102", zero + " 00", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::DefaultRouteInterfaces(c.v4, c.v6), c.expected) << c.label;
}
