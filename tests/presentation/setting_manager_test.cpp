/*
 * Drives the settings panel through button presses in a small world built by hand, then checks
 * what the player would see and what is stored. A test first sets the configuration, stored values
 * and language tables, then calls Build to wire the panel and Open to show it, and only then
 * presses buttons. Presses are judged by the image tints, label texts, sprites, preferences and
 * log lines they change. The fixture's world, configuration and preferences are shared by
 * everything in one test, so a test that needs a clean start makes another fixture.
 */
#include "presentation/setting_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "platform/content/registration.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/render_module.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "publisher/i18n_text.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;

namespace {

/// The services root with the settings panel under it, hidden as the main scene holds it, built
/// from the switches the configuration offers. The panel opens with Open().
struct PanelWorld {
  GameWorld w;
  SceneObject* panelObject = nullptr;
  SettingManager* panel = nullptr;
  SceneObject* group = nullptr;
  /// The game's own switch, always offered; left out to see the publisher's rules alone.
  bool withReduceMotion = true;
  /// The language row's flag and name; without them the row's button shows the flag itself.
  bool withLanguageRow = true;

  // Wires the panel's references by hand. The flags withReduceMotion and withLanguageRow are read
  // here, so they must be set before the call; a part left out keeps its reference null.
  void Build() {
    // The flags are sprites, read by the renderer's asset loaders.
    platform::AddComponentRegistration(&platform::RegisterRenderComponents);
    // This runs after the render registration is added, so that the sprite loaders are among the
    // components registered.
    platform::RegisterAllComponents();
    w.Build(false);
    panelObject = w.world.Create("Settings", &w.servicesObject->transform());
    // The object is switched off before the component is added, so the panel does not come to life
    // until Show, when all the references below are set.
    panelObject->SetActive(false);
    panel = panelObject->AddComponent<SettingManager>();
    // Only the switches and the language button go under this group. Close, DataPrivacy and
    // Version hang from the panel itself, so they stay visible when the group is hidden.
    group = w.world.Create("PanelBts", &panelObject->transform());
    panel->panelBts = group;
    panel->bClose = AddButton("Close", panelObject);
    panel->bDataPrivacy = AddButton("DataPrivacy", panelObject);
    panel->bSoundEffect = AddButton("SoundEffect", group);
    panel->bSoundMusic = AddButton("SoundMusic", group);
    panel->bVibration = AddButton("Vibration", group);
    panel->bLang = AddButton("Lang", group);
    if (withLanguageRow) {
      panel->iLangFlag = w.world.Create("Flag", &panel->bLang->transform())->AddComponent<Image>();
      panel->tLangName = w.world.Create("Name", &panel->bLang->transform())->AddComponent<Text>();
    }
    if (withReduceMotion) panel->bReduceMotion = AddButton("ReduceMotion", group);
    panel->tSoundEffectState = AddState(panel->bSoundEffect.Get());
    panel->tSoundMusicState = AddState(panel->bSoundMusic.Get());
    panel->tVibrationState = AddState(panel->bVibration.Get());
    if (withReduceMotion) panel->tReduceMotionState = AddState(panel->bReduceMotion.Get());
    panel->bVersion = AddButton("Version", panelObject);
    panel->tVersion = panel->bVersion->sceneObject().AddComponent<Text>();
  }
  /// The panel's first opening: its creation now, its start on the next frame.
  void Open() {
    panel->Show();
    w.world.Step();
  }
  Button* AddButton(const char* name, SceneObject* parent) {
    SceneObject* o = w.world.Create(name, &parent->transform());
    // The image is what Tint reads through the button, and what shows the flag when the language
    // row has no flag image of its own.
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
  }
  /// A state label inside the switch `b`.
  I18nText* AddState(Button* b) {
    SceneObject* o = w.world.Create("State", &b->transform());
    // The translated words end up in this Text beside the I18nText, which is where Words reads
    // them.
    o->AddComponent<Text>();
    return o->AddComponent<I18nText>();
  }
  static Color Tint(const Ref<Button>& b) { return b->image()->color; }
  static std::string Words(const Ref<I18nText>& state) {
    return state->sceneObject().GetComponent<Text>()->text;
  }
  struct StateWords {
    const char* code;
    const char* on;
    const char* off;
  };
  /// Writes language tables with the state words of each language (no flags).
  void WriteTexts(const std::vector<StateWords>& languages) {
    // For EN this gives {"languages": [{"code": "EN", "texts": {"ON": "On", "OFF": "Off"}}]}, with
    // a comma before each entry but the first. The words are pasted in unescaped, so they must
    // hold no quotes or backslashes.
    std::string tables = R"({"languages": [)";
    for (std::size_t i = 0; i < languages.size(); ++i)
      tables += std::string(i ? "," : "") + R"({"code": ")" + languages[i].code + R"(", "texts": {"ON": ")" +
                languages[i].on + R"(", "OFF": ")" + languages[i].off + R"("}})";
    w.content.Write("Resources/I18n.json", tables + "]}");
  }
  /// Writes the language tables with `codes` and a flag for each (the shipped flags, reused).
  void WriteLanguages(const std::vector<std::string>& codes) {
    std::string tables = R"({"languages": [)";
    // A fifth code wraps round to the EN picture, but it is copied to a file under its own code.
    const char* shipped[] = {"EN", "FR", "DE", "ES"};
    const auto flags = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content/Resources/Sprites/I18n";
    for (std::size_t i = 0; i < codes.size(); ++i) {
      // Every language but "IT" gives its own name.
      const std::string name = codes[i] == "IT" ? "" : R"(, "name": "Name of )" + codes[i] + R"(")";
      tables += std::string(i ? "," : "") + R"({"code": ")" + codes[i] + R"(")" + name + "}";
      const auto to =
          std::filesystem::path(w.content.path()) / "Resources/Sprites/I18n" / (codes[i] + ".png");
      // copy_file does not create directories, and it fails when the target exists, so a code may
      // appear only once in a world's content.
      std::filesystem::create_directories(to.parent_path());
      std::filesystem::copy_file(flags / (std::string(shipped[i % 4]) + ".png"), to);
    }
    w.content.Write("Resources/I18n.json", tables + "]}");
  }
};

}  // namespace

TEST(SettingManager, WithoutFeaturesOrLanguagesOnlyCloseDataPrivacyAndVersionRemain) {
  PanelWorld p;
  p.withReduceMotion = false;
  // A single language leaves nothing to switch to, so the language button is hidden as well.
  p.WriteLanguages({"EN"});
  p.Build();
  p.Open();
  EXPECT_TRUE(p.panelObject->activeSelf());
  EXPECT_FALSE(p.group->activeSelf()) << "no switch and no language button to hold";
  // These are asked for their own active flag, because inside a hidden group activeInHierarchy
  // would be false even for a button the panel forgot to hide.
  for (const Ref<Button>* hidden :
       {&p.panel->bSoundEffect, &p.panel->bSoundMusic, &p.panel->bVibration, &p.panel->bLang})
    EXPECT_FALSE((*hidden)->sceneObject().activeSelf()) << (*hidden)->sceneObject().name;
  for (const Ref<Button>* shown : {&p.panel->bClose, &p.panel->bDataPrivacy, &p.panel->bVersion})
    EXPECT_TRUE((*shown)->sceneObject().activeInHierarchy()) << (*shown)->sceneObject().name;
  // With no sample stored, the line ends after the sdk part, without parentheses.
  EXPECT_EQ(p.panel->tVersion->text, "v" + p.w.services().device().ApplicationVersion() + "  sdk1.27.1");
  p.panel->bClose->Press();
  EXPECT_FALSE(p.panelObject->activeSelf());
}

TEST(SettingManager, EachSwitchTogglesItsStoredValueTintAndWordsAndTwoPressesRestoreThem) {
  PanelWorld p;
  p.WriteTexts({{"EN", "On", "Off"}});
  // Offering a feature also makes its switch start on while nothing is stored; reduce motion is
  // not in the configuration and starts off.
  p.w.config->SoundEffect = p.w.config->SoundMusic = p.w.config->Vibration = true;
  p.Build();
  p.Open();
  EXPECT_TRUE(p.group->activeSelf());
  const struct {
    const char* key;
    Ref<Button> button;
    Ref<I18nText> state;
    bool startsOn;
  } switches[] = {{"SOUNDEFFECT1", p.panel->bSoundEffect, p.panel->tSoundEffectState, true},
                  {"SOUNDMUSIC1", p.panel->bSoundMusic, p.panel->tSoundMusicState, true},
                  {"VIBRATION1", p.panel->bVibration, p.panel->tVibrationState, true},
                  {"REDUCEMOTION1", p.panel->bReduceMotion, p.panel->tReduceMotionState, false}};
  for (const auto& s : switches) {
    const Color startTint = s.startsOn ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF;
    const Color otherTint = s.startsOn ? SettingManager::COLOR_OFF : SettingManager::COLOR_ON;
    const char* startWords = s.startsOn ? "On" : "Off";
    const char* otherWords = s.startsOn ? "Off" : "On";
    EXPECT_EQ(PanelWorld::Tint(s.button), startTint) << s.key;
    EXPECT_EQ(PanelWorld::Words(s.state), startWords) << s.key;
    s.button->Press();
    // The default of -1 tells a value that was never stored from a stored 0.
    EXPECT_EQ(p.w.prefs().GetInt(s.key, -1), s.startsOn ? 0 : 1) << s.key;
    EXPECT_EQ(PanelWorld::Tint(s.button), otherTint) << s.key;
    EXPECT_EQ(PanelWorld::Words(s.state), otherWords) << s.key;
    s.button->Press();
    EXPECT_EQ(p.w.prefs().GetInt(s.key, -1), s.startsOn ? 1 : 0) << s.key;
    EXPECT_EQ(PanelWorld::Tint(s.button), startTint) << s.key;
    EXPECT_EQ(PanelWorld::Words(s.state), startWords) << s.key;
  }
  // The vibration switch goes off and then on again, and only the second press pulses; the presses
  // of the other three switches add nothing to the count.
  EXPECT_EQ(p.w.services().localHaptics().lightCount(), 1) << "one pulse, from switching vibration back on";
}

TEST(SettingManager, OnlyTheSwitchesOfOfferedFeaturesAreShownAndRepainted) {
  PanelWorld p;
  p.w.config->SoundMusic = true;
  // The stored 0 must win over the configuration, which offers music: the switch is shown, but
  // painted as off.
  p.w.prefs().SetInt("SOUNDMUSIC1", 0);
  p.Build();
  const Color untouched{0.1f, 0.2f, 0.3f, 1.0f};
  // The colour is set between Build and Open, because opening is what paints the switches. If it
  // survives, the panel left the hidden switch alone.
  p.panel->bSoundEffect->image()->color = untouched;
  p.Open();
  EXPECT_TRUE(p.panel->bSoundMusic->sceneObject().activeSelf());
  EXPECT_FALSE(p.panel->bSoundEffect->sceneObject().activeSelf());
  EXPECT_TRUE(p.group->activeSelf());
  EXPECT_EQ(PanelWorld::Tint(p.panel->bSoundMusic), SettingManager::COLOR_OFF);
  EXPECT_EQ(PanelWorld::Tint(p.panel->bSoundEffect), untouched);
}

TEST(SettingManager, AQuickDoublePressOnTheVersionLineOpensTheDebugger) {
  const struct {
    float gap;
    bool opens;
  } cases[] = {{0.2f, true}, {0.5f, false}};
  for (const auto& c : cases) {
    // Each gap gets a fresh world, so the presses of one case cannot count towards the next. The
    // longest gap that still opens the debugger lies somewhere from 0.2 s up to 0.5 s.
    PanelWorld p;
    p.Build();
    p.Open();
    p.w.world.StepSeconds(1.0f);  // well past the first possible press
    p.panel->bVersion->Press();
    p.w.world.StepSeconds(c.gap);
    // Clearing the log here means that only a line written by the second press can count.
    p.w.world.ClearLog();
    p.panel->bVersion->Press();
    EXPECT_EQ(p.w.world.Logged("[SettingManager] debugger screen opened"), c.opens) << "gap " << c.gap;
  }
}

TEST(SettingManager, VersionLineCarriesThePlayersSample) {
  PanelWorld p;
  p.w.config->ABSamples = {"fast"};
  // The stored sample is shown as it stands, in parentheses after the sdk part.
  p.w.prefs().SetString("KV_PLAYER_SAMPLE", "1-fast");
  p.Build();
  p.Open();
  EXPECT_EQ(p.panel->tVersion->text,
            "v" + p.w.services().device().ApplicationVersion() + "  sdk1.27.1 (1-fast)");
}

TEST(SettingManager, TheLanguageButtonCyclesThroughEveryFlagBackToTheFirst) {
  PanelWorld p;
  p.WriteLanguages({"EN", "FR", "DE", "ES", "IT"});
  p.Build();
  p.Open();
  ASSERT_TRUE(p.panel->bLang->sceneObject().activeSelf());
  // The sprite is read anew on each call, since a press replaces it.
  auto flag = [&] { return p.panel->iLangFlag->sprite.Get(); };
  const Sprite* first = flag();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(p.panel->tLangName->text, "Name of EN") << "the language's own name beside its flag";
  std::vector<std::string> codes, names;
  // Five presses for five languages: the first four reach FR, DE, ES and IT, and the fifth wraps
  // round to EN.
  for (int i = 0; i < 5; ++i) {
    p.panel->bLang->Press();
    codes.push_back(p.w.prefs().GetString("LANGUAGE1"));
    names.push_back(p.panel->tLangName->text);
    // Sprites are compared by pointer, so IT differs from EN although its file is a copy of the
    // same picture. The fifth press is left out because it returns to the first flag.
    if (i < 4) {
      EXPECT_NE(flag(), first) << "press " << i + 1;
    }
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"FR", "DE", "ES", "IT", "EN"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Name of FR", "Name of DE", "Name of ES", "IT", "Name of EN"}))
      << "a language the tables give no name is shown by its code";
  EXPECT_EQ(flag(), first);
}

TEST(SettingManager, ALanguageButtonWithoutAFlagImageShowsTheFlagItself) {
  PanelWorld p;
  p.withLanguageRow = false;
  p.WriteLanguages({"EN", "FR"});
  p.Build();
  p.Open();
  // The button hands out its image as a more general type, so the cast is needed to reach the
  // sprite.
  auto flag = [&] { return dynamic_cast<Image*>(p.panel->bLang->image())->sprite.Get(); };
  const Sprite* english = flag();
  ASSERT_NE(english, nullptr);
  p.panel->bLang->Press();
  EXPECT_NE(flag(), english);
}

TEST(SettingManager, TheReduceMotionSwitchAloneKeepsTheButtonGroupShown) {
  PanelWorld p;
  // With one language and no feature offered by the configuration, every other button of the group
  // is hidden, so the group stays only for reduce motion.
  p.WriteLanguages({"EN"});
  p.Build();
  p.Open();
  EXPECT_TRUE(p.group->activeSelf());
  EXPECT_TRUE(p.panel->bReduceMotion->sceneObject().activeSelf()) << "offered whatever the configuration";
  EXPECT_FALSE(KVManager::MotionReduced(p.w.kv));
  p.panel->bReduceMotion->Press();
  EXPECT_TRUE(KVManager::MotionReduced(p.w.kv));
  EXPECT_EQ(PanelWorld::Tint(p.panel->bReduceMotion), SettingManager::COLOR_ON);
  // The query accepts a null manager and answers that motion is not reduced.
  EXPECT_FALSE(KVManager::MotionReduced(nullptr)) << "no services root, nothing asked";
}

TEST(SettingManager, TheStateWordsFollowALanguageChange) {
  PanelWorld p;
  p.w.config->SoundEffect = true;
  p.WriteTexts({{"EN", "On", "Off"}, {"DE", "An", "Aus"}});
  p.Build();
  p.Open();
  // Sound effects start on, so this press turns them off and both visible switches read the OFF
  // word before the language changes.
  p.panel->bSoundEffect->Press();
  ASSERT_EQ(PanelWorld::Words(p.panel->tSoundEffectState), "Off");
  // The language is changed through the manager and not the panel's button, so the labels must
  // follow without the panel being told by a press.
  p.w.i18n->NextLanguages();
  EXPECT_EQ(PanelWorld::Words(p.panel->tSoundEffectState), "Aus");
  EXPECT_EQ(PanelWorld::Words(p.panel->tReduceMotionState), "Aus");
  // A press after the change must take its word from the new language, An and not On.
  p.panel->bSoundEffect->Press();
  EXPECT_EQ(PanelWorld::Words(p.panel->tSoundEffectState), "An");
}
