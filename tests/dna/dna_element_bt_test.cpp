/*
 * Covers a colour element of the painting bar: choosing a colour, the text that floats up on a
 * press, and the lock that a rewarded advert opens. The Element helper builds a canvas with the
 * needed parts while it is inactive, fills in the fields, activates it and steps once so the
 * clicks are connected. Tests then invoke onClick directly and look at the player's colour, the
 * ring, the text and the lock. Unlocks are kept in the preferences, which one test carries over
 * into a second world.
 */
#include "dna/dna_element_bt.h"

#include <gtest/gtest.h>

#include <string>

#include "dna/dna_world.h"
#include "platform/host/preferences.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"

using namespace platform;
using namespace game;
using dna_test::DnaWorld;
using dna_test::kPalette;

namespace {

/// One colour element under a canvas: its button, lock picture, ring, advert button and text.
struct Element {
  DnaElementBt* bt = nullptr;
  Button* element = nullptr;
  Button* ads = nullptr;
  SceneObject* lock = nullptr;
  SceneObject* ring = nullptr;
  Text* text = nullptr;
  RectTransform* textRect = nullptr;

  Element(DnaWorld& r, int index, bool baseSkill, const std::string& label, bool lockShown = true) {
    Scene& s = r.w.scene();
    SceneObject* canvas = s.CreateObjectWith<RectTransform>("Canvas" + std::to_string(index));
    canvas->AddComponent<Canvas>();
    canvas->SetActive(false);  // every field is set before the element's creation hook
    // Parents each part to the inactive canvas, so none of them wakes before the canvas is
    // activated at the end.
    auto rect = [&](const char* name) {
      return s.CreateObjectWith<RectTransform>(name, &canvas->transform());
    };
    SceneObject* root = rect("Element");
    element = root->AddComponent<Button>();
    lock = rect("Lock");
    ring = rect("Ring");
    ads = rect("Ads")->AddComponent<Button>();
    SceneObject* t = rect("Float");
    text = t->AddComponent<Text>();
    textRect = RectTransform::Of(&t->transform());
    bt = root->AddComponent<DnaElementBt>();
    bt->index = index;
    bt->bElement = element;
    bt->baseSkill = baseSkill;
    bt->lockSprite = lock;
    bt->highlightRing = ring;
    bt->bAds = ads;
    bt->unlockLabel = label;
    bt->textToFloat = "Speed!";
    bt->tFloatingText = text;
    ring->SetActive(true);  // as authored: shown until the element is enabled
    lock->SetActive(lockShown);
    ads->sceneObject().SetActive(lockShown);
    canvas->SetActive(true);
    r.Step();  // the start subscribes the clicks
  }
  // Not the opposite of unlocked: if only one of the lock picture and the advert button is
  // showing, both return false, so a half-updated element fails either check.
  bool locked() const { return lock->activeSelf() && ads->sceneObject().activeSelf(); }
  bool unlocked() const { return !lock->activeSelf() && !ads->sceneObject().activeSelf(); }
};

TEST(DnaElementBt, ChoosingMakesItsColourThePaintingColourAndShowsItsRing) {
  DnaWorld r(1);
  Element e(r, 1, true, "");
  EXPECT_FALSE(e.ring->activeSelf()) << "enabling clears the selection";
  e.element->onClick.Invoke();
  EXPECT_EQ(r.player->currentColor, kPalette[1]);
  EXPECT_TRUE(e.ring->activeSelf());
  // Hiding and showing runs the enabling step again, and that is what clears the ring.
  e.bt->sceneObject().SetActive(false);
  e.bt->sceneObject().SetActive(true);
  EXPECT_FALSE(e.ring->activeSelf()) << "a newly shown bar has no ring";
}

TEST(DnaElementBt, FloatingTextRisesAndFadesAndASecondPressRestartsIt) {
  DnaWorld r(1);
  Element e(r, 4, true, "");
  e.element->onClick.Invoke();
  EXPECT_EQ(e.text->text, "Speed!");
  EXPECT_EQ(e.textRect->anchoredPosition(), Vec2(0, 150));
  EXPECT_EQ(e.text->color, kPalette[4]);
  r.Step(32);  // half a second
  // The text rises from 150 to 280, so halfway it stands at 150 + 65 = 215 while its alpha has
  // dropped from 1 to 0.5.
  EXPECT_NEAR(e.textRect->anchoredPosition().y, 215, 0.5f);
  EXPECT_NEAR(e.text->color.a, 0.5f, 0.01f);
  // Pressed in mid-flight on purpose: position and colour must jump back to their start at once,
  // without waiting for a frame.
  e.element->onClick.Invoke();
  EXPECT_EQ(e.textRect->anchoredPosition(), Vec2(0, 150));
  EXPECT_EQ(e.text->color, kPalette[4]);
  r.Step(32);
  EXPECT_NEAR(e.textRect->anchoredPosition().y, 215, 0.5f) << "the old tweens were killed, not added to";
  r.StepSeconds(1);
  EXPECT_NEAR(e.textRect->anchoredPosition().y, 280, 1e-3f);
  EXPECT_NEAR(e.text->color.a, 0, 1e-6f);
}

// A label translated by the language tables keeps its own text when no text to float is set.
TEST(DnaElementBt, WithoutATextToFloatThePressFloatsTheLabelsOwnText) {
  DnaWorld r(1);
  Element e(r, 2, true, "");
  // Cleared after the setup, which shows that the field is read at the moment of the press.
  e.bt->textToFloat = "";
  e.text->text = "+ Здоровье";
  e.element->onClick.Invoke();
  EXPECT_EQ(e.text->text, "+ Здоровье");
  EXPECT_EQ(e.textRect->anchoredPosition(), Vec2(0, 150)) << "it still floats";
  EXPECT_EQ(e.text->color, kPalette[2]);
}

TEST(DnaElementBt, ALockedSkillUnlockedByARewardStaysUnlockedAfterARestart) {
  // Declared outside the inner block so the folder outlives the first world, and the second can
  // open the same file.
  testing_support::TempDir dir;
  const std::string file = dir / "prefs.json";
  {
    // The preferences are opened in the setup callback, so the element already finds the stored
    // unlock when it starts.
    DnaWorld r(1, {0.6f, 0.6f, 0.6f}, [&](game_test::GameWorld& w) {
      w.config->adverts = game_test::GameWorld::ConfiguredAdverts();
      w.prefs().Open(file);
    });
    Element e(r, 3, false, "SKILL_STAMINA");
    EXPECT_TRUE(e.locked());
    r.StepSeconds(1);  // the advert loads
    e.ads->onClick.Invoke();
    EXPECT_TRUE(e.locked()) << "nothing before the reward";
    r.StepSeconds(2);  // the advert's countdown runs out: reward earned
    EXPECT_TRUE(e.unlocked());
  }
  // No adverts are configured this time, so the open lock can only come from the saved file.
  DnaWorld again(1, {0.6f, 0.6f, 0.6f}, [&](game_test::GameWorld& w) { w.prefs().Open(file); });
  Element e(again, 3, false, "SKILL_STAMINA");
  EXPECT_TRUE(e.unlocked());
}

TEST(DnaElementBt, WithoutAnAdvertTheSkillStaysLocked) {
  DnaWorld r(1);  // no advert network configured: the callback gets false at once
  Element e(r, 2, false, "SKILL_HEALTH");
  e.ads->onClick.Invoke();
  r.StepSeconds(2);
  EXPECT_TRUE(e.locked());
  // The stored status is checked too, because a lock still showing would not rule out an unlock
  // that appears after a restart.
  EXPECT_EQ(r.w.data->GetSkillUnlockStatus("SKILL_HEALTH"), 0);
}

TEST(DnaElementBt, ABaseElementKeepsItsLockPresentationWhateverIsStored) {
  // Authored hidden with nothing stored (a locked skill would show them), and authored shown
  // with the unlock stored (an unlocked skill would hide them).
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    DnaWorld r(1);
    if (stored) r.w.data->SetSkillPermantlyUnlocked("SKILL_SPEED");
    // The flag serves twice, as the stored unlock and as the authored look, so in both rounds the
    // rule for locked skills would give the opposite of what is expected.
    Element e(r, 1, true, "SKILL_SPEED", stored);
    EXPECT_EQ(e.locked(), stored);
    EXPECT_EQ(e.unlocked(), !stored);
  }
}

TEST(DnaElementBt, TheChooseActionDoesNotLookAtTheLock) {
  DnaWorld r(1);
  Element e(r, 4, false, "SKILL_FORCE");
  ASSERT_TRUE(e.locked());
  // Invokes the handler itself, so this covers the choosing action only and not whether a press
  // could reach the button.
  e.element->onClick.Invoke();
  EXPECT_EQ(r.player->currentColor, kPalette[4]);
}

}  // namespace
