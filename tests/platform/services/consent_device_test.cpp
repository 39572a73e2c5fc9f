#include <gtest/gtest.h>

#include "platform/host/preference_store.h"
#include "platform/services/consent.h"
#include "platform/services/device_facts.h"

using namespace platform;

TEST(PageOpenCommand, OnlyPlainHttpsAddressesBecomeOneArgument) {
  const auto ok = PageOpenCommand("https://example.org/privacy?x=1&y=2;rm -rf");
  EXPECT_FALSE(ok.has_value()) << "a space is refused";
  const auto plain = PageOpenCommand("https://example.org/privacy?x=1&y=$(id)");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(*plain, (std::vector<std::string>{"xdg-open", "https://example.org/privacy?x=1&y=$(id)"}))
      << "shell characters stay inside the one argument";
  for (const char* refused :
       {"", "https://", "http://example.org", "file:///etc/passwd", "javascript:alert(1)",
        "-https://example.org", "HTTPS://example.org", "https://a\nb", "https://a\tb"})
    EXPECT_FALSE(PageOpenCommand(refused).has_value()) << refused;
}

TEST(OpenPage, RefusedAddressStartsNothing) {
  EXPECT_FALSE(OpenPage("http://example.org"));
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
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(answer);
  EXPECT_EQ(store.GetInt(ConsentScreen::kConsentKey), 1);
  screen.Open({});
  screen.Update(screen.headlessAnswerSeconds, true);
  EXPECT_FALSE(screen.onScreen());
  EXPECT_TRUE(screen.granted()) << "closing by itself keeps the previous answer";
}

TEST(LanguageOfLocale, CodeFromLocaleNames) {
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
