// Every text of the interface fits its rectangle on the smallest screen the game lays out for,
// 450 x 800, in every language of the tables: the longest language's words decide. Texts the
// game composes (a time, a count, a dinosaur's kind) are tried with the widest values they take.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "frame/shown_texts.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resources.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/gl/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "presentation/end_recaps.h"
#include "presentation/menu_collection.h"
#include "publisher/i18n_manager.h"
#include "publisher/i18n_text.h"
#include "publisher/kv_manager.h"
#include "publisher/text_pattern.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

struct Overflow {
  float right = 0;   // units past the right edge
  float bottom = 0;  // units below the bottom edge
};

// The text laid out as the interface pass lays it out, in the rectangle's own units.
Overflow Measure(const gl::Font& font, const std::string& text, const Text& label,
                 const RectTransform& rect) {
  gl::TextStyle style;
  style.rectMin = {0, 0};
  style.rectMax = {rect.rect().width, rect.rect().height};
  style.size = static_cast<float>(label.fontSize);
  style.wrap = label.wrap;
  gl::StripBatch batch;
  font.AppendText(batch, text, style);
  Overflow o;
  for (const gl::StripVertex& v : batch.vertices) {
    o.right = std::max(o.right, v.position.x - style.rectMax.x);
    o.bottom = std::max(o.bottom, -v.position.y);
  }
  return o;
}

std::string ContentFontFile() {
  std::string file = Resources::contentRoot().string();
  file += "/Resources/";
  file += gl::Font::kContentFont;
  file += ".ttf";
  return file;
}

struct FitWorld {
  testing_support::TestWorld world;
  std::shared_ptr<gl::Font> font;
  I18nManager* languages = nullptr;

  FitWorld() {
    game_test::UseShippedContent();
    Input::SetScreenSize({450, 800});
    EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
    world.Step(3);
    font = gl::Font::Load(ContentFontFile(),
                          gl::ContentCodePoints(Resources::contentRoot(), ShownTextSources()));
    languages = KVManager::instance ? KVManager::instance->i18nManager.Get() : nullptr;
  }
  ~FitWorld() { Input::SetScreenSize({1248, 2688}); }
  std::string Say(const std::string& code, const std::string& key) const {
    return languages->i18NResourcesManager->Text(code, key);
  }
  /// The longest of the texts of `keys` in `code`.
  std::string Longest(const std::string& code, const std::vector<std::string>& keys) const {
    std::string best;
    for (const std::string& k : keys)
      if (const std::string t = Say(code, k); font->MeasureLine(t, 1) > font->MeasureLine(best, 1)) best = t;
    return best;
  }
};

const std::vector<std::string> kStats = {"RESISTANCE", "SPEED", "HEALTH", "STAMINA", "FORCE"};
const std::vector<std::string> kKinds = {"DINO_WALK", "DINO_FLY", "DINO_SWIM", "DINO_BREAKER"};
const std::vector<std::string> kCourses = {"KIND_WALK", "KIND_WATER", "KIND_WALLS", "KIND_AIR"};
const std::string kWidestTime = FormatSeconds(888.8f);

// The texts the game writes itself, by object path, with the widest values they take.
struct Composed {
  const char* path;
  std::function<std::string(const FitWorld&, const std::string& code)> text;
};
const Composed kComposed[] = {
    {"UI/MenuGame/NameCard/Reveal/KindText",
     [](const FitWorld& w, const std::string& c) {
       return w.Longest(c, kKinds) + "  \xC2\xB7  " +
              FillPattern(w.Say(c, "GOOD_AT"), {w.Longest(c, kStats)});
     }},
    {"UI/MenuGame/NameCard/Reveal/Found",
     [](const FitWorld& w, const std::string& c) {
       return FillPattern(w.Say(c, "FOUND_COUNT"), {"15", "15"});
     }},
    {"UI/MenuWin/Time",
     [](const FitWorld& w, const std::string& c) { return w.Say(c, "TIME") + "  " + kWidestTime; }},
    {"UI/MenuWin/Best",
     [](const FitWorld& w, const std::string& c) { return w.Say(c, "BEST") + "  " + kWidestTime; }},
    {"UI/MenuWin/Goal",
     [](const FitWorld& w, const std::string& c) {
       return FillPattern(w.Say(c, "STAR_GOAL"), {kWidestTime});
     }},
    {"UI/MenuLose/Reached",
     [](const FitWorld& w, const std::string& c) { return FillPattern(w.Say(c, "REACHED"), {"100"}); }},
    {"UI/MenuGame/LevelBanner/Kind",
     [](const FitWorld& w, const std::string& c) { return w.Longest(c, kCourses); }},
    {"UI/MenuGame/LevelBanner/Number",
     [](const FitWorld& w, const std::string& c) { return w.Say(c, "LEVEL") + " 888"; }},
};

// The collection's texts, on its first card once the screen has built its cards.
const Composed kCollectionComposed[] = {
    {"Collection/Count",
     [](const FitWorld& w, const std::string& c) {
       return FillPattern(w.Say(c, "DINO_NUMBER"), {"15", "15"});
     }},
    {"Collection/Grid/Card0/Info/Kind",
     [](const FitWorld& w, const std::string& c) { return w.Longest(c, kKinds); }},
    {"Collection/Grid/Card0/Info/GoodAt",
     [](const FitWorld& w, const std::string& c) {
       return FillPattern(w.Say(c, "GOOD_AT"), {w.Longest(c, kStats)});
     }},
    {"Collection/Grid/Card0/Info/Hint",
     [](const FitWorld& w, const std::string& c) {
       return FillPattern(w.Say(c, "COLLECTION_HINT"), {w.Longest(c, kStats)});
     }},
};

}  // namespace

TEST(TextsFit, EveryLabelFitsItsRectangleInEveryLanguageOnThe450x800Screen) {
  FitWorld w;
  ASSERT_TRUE(w.font && w.languages && w.languages->i18NResourcesManager);
  const std::vector<std::string> codes = w.languages->i18NResourcesManager->Codes();
  ASSERT_GE(codes.size(), 6u);
  int checked = 0;
  auto check = [&](const SceneObject& o, const std::string& text, const std::string& code) {
    const Text* label = o.GetComponent<Text>();
    const RectTransform* rect = RectTransform::Of(&o.transform());
    ASSERT_TRUE(label && rect) << o.name;
    const Overflow over = Measure(*w.font, text, *label, *rect);
    // A descender may dip a little below a tight rectangle; a whole line may not.
    EXPECT_LE(over.right, 0.5f) << code << " \"" << text << "\" runs past the right of " << o.name;
    EXPECT_LE(over.bottom, 0.3f * static_cast<float>(label->fontSize))
        << code << " \"" << text << "\" runs below " << o.name;
    ++checked;
  };
  for (const I18nText* t : w.world.scene().FindComponents<I18nText>(true))
    for (const std::string& code : codes) {
      std::string text = w.Say(code, t->key);
      if (text.find('{') != std::string::npos) text = FillPattern(text, {"88", "88"});
      check(t->sceneObject(), text, code);
    }
  for (const Composed& c : kComposed) {
    const SceneObject* o = w.world.scene().Find(c.path);
    ASSERT_TRUE(o) << c.path;
    for (const std::string& code : codes) check(*o, c.text(w, code), code);
  }
  // The longest name of the roster on the name card.
  const SummonManager* summons = w.world.scene().FindComponent<SummonManager>(true);
  ASSERT_TRUE(summons && summons->tName);
  for (const Ref<Dino>& d : summons->allDinos)
    if (d) check(summons->tName->sceneObject(), d->dinoName, "any");
  EXPECT_GT(checked, 250) << "the scene's texts were walked";

  // The collection makes its cards when it opens; the card's name holds the roster's longest.
  MenuCollection* collection = w.world.scene().FindComponent<MenuCollection>(true);
  ASSERT_TRUE(collection);
  collection->Display();
  w.world.Step(1);
  for (const Composed& c : kCollectionComposed) {
    const SceneObject* o = w.world.scene().Find(c.path);
    ASSERT_TRUE(o) << c.path;
    for (const std::string& code : codes) check(*o, c.text(w, code), code);
  }
  const SceneObject* cardName = w.world.scene().Find("Collection/Grid/Card0/Info/Name");
  ASSERT_TRUE(cardName);
  for (const Ref<Dino>& d : summons->allDinos)
    if (d) check(*cardName, d->dinoName, "any");
}
