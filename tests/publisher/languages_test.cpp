// The language tables as shipped, the checks of their completeness, the letters the font bakes
// for them, and the main scene's labels in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "frame/game_world_fixture.h"
#include "frame/shown_texts.h"
#include "platform/content/content_check.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/render/gl/font.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "publisher/i18n_manager.h"
#include "publisher/i18n_text.h"
#include "publisher/kv_config.h"
#include "publisher/kv_manager.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

const std::filesystem::path kContent = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

I18nTables ShippedTables() {
  std::string error;
  auto asset = ParseI18nTables(ReadFile(kContent / "Resources/I18n.json"), error);
  EXPECT_TRUE(asset) << error;
  return asset ? asset->tables : I18nTables{};
}

class DeviceIn final : public DeviceFacts {
 public:
  explicit DeviceIn(std::string language) : language_(std::move(language)) {}
  bool NetworkReachable() const override { return true; }
  std::string SystemLanguage() const override { return language_; }
  std::string ApplicationVersion() const override { return "1.0"; }
  std::string ApplicationIdentifier() const override { return "org.test.app"; }

 private:
  std::string language_;
};

}  // namespace

TEST(Languages, TheShippedTablesHoldSixLanguagesEachWithEveryKeyAndItsFlag) {
  const I18nTables tables = ShippedTables();
  std::set<std::string> codes;
  for (const I18nLanguage& l : tables.languages) {
    SCOPED_TRACE(l.code);
    EXPECT_TRUE(codes.insert(l.code).second) << "a language listed twice";
    EXPECT_FALSE(l.name.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(kContent / "Resources/Sprites/I18n" / (l.code + ".png")));
    for (const auto& [key, text] : l.texts) EXPECT_FALSE(text.empty()) << key;
  }
  for (const char* code : {"EN", "FR", "ES", "DE", "PT", "RU"}) EXPECT_TRUE(codes.contains(code)) << code;
  for (const MissingText& m : MissingTexts(tables))
    ADD_FAILURE() << tables.languages[m.language].code << " lacks " << m.key;
}

TEST(Languages, MissingTextsNamesEveryLanguageThatLacksAKeyAnotherHolds) {
  struct Case {
    const char* tables;
    std::vector<std::string> expected;  // "<code> <key>"
  };
  const Case cases[] = {
      {R"({"languages": [{"code": "EN", "texts": {"A": "a", "B": "b"}}, {"code": "FR", "texts": {"A": "a", "B": "b"}}]})",
       {}},
      {R"({"languages": [{"code": "EN", "texts": {"A": "a", "B": "b"}}, {"code": "RU", "texts": {"A": "a"}}]})",
       {"RU B"}},
      // English is not the reference: a key only another language has is missing in English.
      {R"({"languages": [{"code": "EN", "texts": {"A": "a"}}, {"code": "PT", "texts": {"A": "a", "C": "c"}},
                         {"code": "DE", "texts": {}}]})",
       {"EN C", "DE A", "DE C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tables);
    std::string error;
    auto asset = ParseI18nTables(c.tables, error);
    ASSERT_TRUE(asset) << error;
    std::vector<std::string> got;
    for (const MissingText& m : MissingTexts(asset->tables))
      got.push_back(asset->tables.languages[m.language].code + " " + m.key);
    EXPECT_EQ(got, c.expected);
  }
}

// The checker reads the tables the scene's language service and labels use: a text a language
// lacks is an error at the tables naming language and key, a label's unknown key one at the label.
TEST(Languages, TheCheckerNamesMissingTextsAndUnknownKeys) {
  struct Case {
    const char* label;  // the key of the scene's one label
    const char* tables;
    std::vector<std::string> expected;  // after the content folder's name
  };
  const char* complete = R"({"languages": [{"code": "EN", "texts": {"PLAY": "Play"}},
                                           {"code": "RU", "texts": {"PLAY": "Играть"}}]})";
  const Case cases[] = {
      {"PLAY", complete, {}},
      {"PLAY",
       R"({"languages": [{"code": "EN", "texts": {"PLAY": "Play", "NEXT": "Next"}},
                         {"code": "RU", "texts": {"PLAY": "Играть"}}]})",
       {"/Resources/I18n.json: /languages/1/texts: language RU has no text for key \"NEXT\""}},
      {"PLAYY",
       complete,
       {"/scenes/Main.json: /0/children/0/components/1/key: \"PLAYY\" is in no language of the tables"}},
      {"",
       complete,
       {"/scenes/Main.json: /0/children/0/components/1/key: empty: the label would show no text"}},
      {"PLAY",
       R"({"languages": []})",
       {"/Resources/I18n.json: /languages: no language: every text would show its key",
        "/scenes/Main.json: /0/children/0/components/1/key: \"PLAY\" is in no language of the tables"}},
  };
  AddComponentRegistration(&RegisterUiComponents);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + c.tables);
    game_test::GameWorld w;
    w.content.Write("scenes/Main.json",
                    std::string(R"([{"name": "Services", "components": [{"type": "I18nManager"}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": ""}, {"type": "I18nText", "key": ")") +
                        c.label + R"("}]}]}])");
    w.content.Write("Resources/I18n.json", c.tables);
    const std::string folder = std::filesystem::path(w.content.path()).filename().string();
    std::vector<std::string> got;
    for (const auto& e : CheckContent(w.content.path()).errors) got.push_back(e.ToString());
    std::vector<std::string> expected;
    for (const std::string& e : c.expected) expected.push_back(folder + e);
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
}

// Every letter of every language's texts has a glyph of its own in the atlas baked from the
// shipped font and the content's letters: nothing of the tables draws as '?'.
TEST(Languages, TheShippedFontsAtlasCoversEveryLetterOfTheTables) {
  testing_support::TestWorld world;
  const std::string bytes = ReadFile(kContent / "Resources" / (std::string(gl::Font::kContentFont) + ".ttf"));
  auto font = gl::Font::FromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()), "shipped font",
                                  gl::ContentCodePoints(kContent, ShownTextSources()));
  ASSERT_TRUE(font);
  EXPECT_TRUE(world.log().empty()) << world.log().front();
  const I18nTables tables = ShippedTables();
  ASSERT_FALSE(tables.languages.empty());
  std::size_t letters = 0;
  for (const I18nLanguage& l : tables.languages) {
    for (char32_t c : gl::DecodeUtf8(l.name))
      EXPECT_TRUE(font->Covers(c)) << l.code << " name: U+" << std::hex << +c;
    for (const auto& [key, text] : l.texts)
      for (char32_t c : gl::DecodeUtf8(text)) {
        ++letters;
        EXPECT_TRUE(c == U'\n' || font->Covers(c)) << l.code << " " << key << ": U+" << std::hex << +c;
      }
  }
  EXPECT_GT(letters, 0u);
}

// The atlas reads only the content that holds shown texts; every letter beyond ASCII anywhere in
// the shipped JSON files is among them, so no text elsewhere would draw as '?'.
TEST(Languages, TheShownTextSourcesHoldEveryLetterOfTheContent) {
  const std::vector<char32_t> shown = gl::ContentCodePoints(kContent, ShownTextSources());
  const std::vector<char32_t> everywhere = gl::ContentCodePoints(kContent);
  EXPECT_EQ(std::u32string(shown.begin(), shown.end()), std::u32string(everywhere.begin(), everywhere.end()));
  EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), char32_t{0x418}))
      << "the Russian table's capital I";
}

// Started on a device set to each language, the main scene stores that language and its labels
// show that language's texts; every label of the scene, shown yet or not, has a key every
// language translates.
TEST(Languages, TheMainScenesLabelsSpeakTheDevicesLanguage) {
  game_test::UseShippedContent();
  const I18nTables tables = ShippedTables();
  for (const auto& [system, code] : std::vector<std::pair<std::string, std::string>>{
           {"en", "EN"}, {"fr", "FR"}, {"es", "ES"}, {"de", "DE"}, {"pt", "PT"}, {"ru", "RU"}}) {
    SCOPED_TRACE(code);
    testing_support::TestWorld world;
    DeviceIn device(system);
    world.scene().System<Services>().SetDevice(&device);
    ASSERT_FALSE(LoadScene("Main", world.scene()).empty());
    world.Step(3);
    ASSERT_TRUE(KVManager::instance && KVManager::instance->i18nManager);
    I18nManager& languages = *KVManager::instance->i18nManager;
    ASSERT_EQ(languages.CurrentLanguage(), code);
    const I18nResourcesManager& rc = *languages.i18NResourcesManager;
    std::size_t shown = 0;
    for (I18nText* label : world.scene().FindComponents<I18nText>(true)) {
      EXPECT_NE(rc.Text(code, label->key), label->key)
          << label->sceneObject().name << ": no text for its key";
      const Text* text = label->sceneObject().GetComponent<Text>();
      ASSERT_NE(text, nullptr) << label->sceneObject().name;
      if (!label->sceneObject().activeInHierarchy()) continue;
      ++shown;
      EXPECT_EQ(text->text, rc.Text(code, label->key)) << label->sceneObject().name;
    }
    EXPECT_GE(shown, 4u) << "the home screen's title, subtitle and two buttons";
  }
}

// Every authored text of the main scene goes through the tables, but for the name card's
// dinosaur name and number, which the summon fills in.
TEST(Languages, EveryAuthoredTextOfTheMainSceneHasAKey) {
  const nlohmann::json scene = nlohmann::json::parse(ReadFile(kContent / "scenes/Main.json"));
  std::size_t texts = 0;
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& o,
                                                                            const std::string& path) {
    const std::string here = path + "/" + o.value("name", std::string("?"));
    bool hasText = false, hasKey = false;
    std::string authored;
    for (const auto& c : o.value("components", nlohmann::json::array())) {
      if (c.value("type", "") == "Text") {
        hasText = true;
        authored = c.value("text", "");
      }
      if (c.value("type", "") == "I18nText") hasKey = !c.value("key", "").empty();
    }
    const bool letters = std::any_of(authored.begin(), authored.end(), [](char ch) {
      return std::isalpha(static_cast<unsigned char>(ch)) || (static_cast<unsigned char>(ch) & 0x80);
    });
    if (hasText && letters) {
      ++texts;
      EXPECT_TRUE(hasKey) << here << " shows \"" << authored << "\" without a key";
    }
    for (const auto& child : o.value("children", nlohmann::json::array())) walk(child, here);
  };
  for (const auto& root : scene) walk(root, "");
  EXPECT_GE(texts, 20u);
}

// The settings panel's privacy button opens the shipped page in the player's language: each
// language has one, in its own language, and each says where the save lives.
TEST(Languages, EveryLanguageHasItsPrivacyPage) {
  std::string error;
  const auto config = ParseKVConfig(ReadFile(kContent / "Resources/Config/KVConfig.json"), error);
  ASSERT_TRUE(config) << error;
  EXPECT_TRUE(config->privacyPolicyUrl.empty()) << "no address the game does not own";
  ASSERT_FALSE(config->privacyPages.empty());
  std::set<std::string> bodies;
  for (const I18nLanguage& l : ShippedTables().languages) {
    SCOPED_TRACE(l.code);
    const std::string page = ReadFile(kContent / "Resources" / config->privacyPages / (l.code + ".html"));
    ASSERT_FALSE(page.empty());
    std::string lang = l.code;
    std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(page.find("<html lang=\"" + lang + "\">"), std::string::npos);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("~/.local/share/strandsaur"), std::string::npos) << "where the save lives";
    EXPECT_TRUE(bodies.insert(page).second) << "a page of its own, not a copy";
  }
}
