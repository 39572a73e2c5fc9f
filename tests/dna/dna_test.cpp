/*
 * Tests the strand as a whole: how painted balls turn into colour shares and a score, when the
 * create button is offered, how the turning speed follows the finger, and how the spin-up ends in
 * a burst. Painting goes through the balls, and the strand's counters and key are read back. The
 * speed tests step frame by frame, since the strand changes its speed by decelerationRate times
 * the frame time. Accelerate raises that rate and removes the floor at zero; once the speed passes
 * maxSpeedTostop the strand is switched off, moved to the trash and, if the run is still on,
 * replaced by a burst.
 */
#include "dna/dna.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "dna/dna_world.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/core/input.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_components.h"
#include "platform/view/camera.h"
#include "presentation/menu_game.h"

using namespace platform;
using namespace game;
using dna_test::DnaWorld;
using dna_test::kGrey;
using dna_test::kPalette;

namespace {

// One strand and the key it should give. The painted counts must not add up to more than balls, as
// the test takes the next ball for each one.
struct KeyCase {
  const char* name;
  int balls;
  /// Balls painted in each palette slot (the rest stay grey).
  std::array<int, 5> painted;
  // Palette slots in the order the key should list them; keyShares runs parallel to this order and
  // not to the palette.
  std::array<int, 5> keyOrder;
  std::array<float, 5> keyShares;
  float score;
};
// GoogleTest finds this overload by argument type and prints the case name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class DnaKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DnaKey, SortsByShareWithTiesInPaletteOrderAndScores) {
  const KeyCase& c = GetParam();
  DnaWorld r(c.balls);
  r.Play();
  int next = 0;
  for (int slot = 0; slot < 5; ++slot)
    for (int k = 0; k < c.painted[slot]; ++k) r.balls[next++]->PaintBall(kPalette[slot]);

  const std::vector<ColorPercentage> key = r.dna->CreateKey();
  // The key has an entry for each palette slot, including those with no ball, so the loop below
  // can index all five.
  ASSERT_EQ(key.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(key[i].color, kPalette[c.keyOrder[i]]) << "entry " << i;
    EXPECT_FLOAT_EQ(key[i].percentage, c.keyShares[i]) << "entry " << i;
  }
  EXPECT_FLOAT_EQ(r.dna->CalculateDnaScore(), c.score);
  // Calculating the score also stores it on the strand.
  EXPECT_FLOAT_EQ(r.dna->score, c.score);
}

// The expected scores equal the sum of multiplier times share times 20. In the first case slot 1
// gives 20 * 0.3 * 20 = 120, slot 2 gives 1 * 0.5 * 20 = 10 and slot 4 gives 400 * 0.2 * 20 =
// 1600, together 1730. Its empty slots 0 and 3 tie at zero and so stay in palette order at the
// end.
INSTANTIATE_TEST_SUITE_P(Cases, DnaKey,
                         ::testing::Values(KeyCase{"TenBallsFiveThreeTwoScore1730",
                                                   10,
                                                   {0, 3, 5, 0, 2},
                                                   {2, 1, 4, 0, 3},
                                                   {0.5f, 0.3f, 0.2f, 0, 0},
                                                   1730},
                                           KeyCase{"EqualSharesKeepPaletteOrder",
                                                   4,
                                                   {0, 0, 0, 2, 2},
                                                   {3, 4, 0, 1, 2},
                                                   {0.5f, 0.5f, 0, 0, 0},
                                                   160000 * 10.0f + 400 * 10.0f},
                                           KeyCase{"OneColourLeadsAndTheRestFollowInPaletteOrder",
                                                   3,
                                                   {0, 0, 0, 0, 3},
                                                   {4, 0, 1, 2, 3},
                                                   {1, 0, 0, 0, 0},
                                                   400 * 20.0f},
                                           KeyCase{"UnpaintedBallsCountForNoColour",
                                                   4,
                                                   {1, 0, 0, 0, 0},
                                                   {0, 1, 2, 3, 4},
                                                   {0.25f, 0, 0, 0, 0},
                                                   8000 * 5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Dna, MultiplierPerSlotAndResistanceForEveryColourOutsideThePalette) {
  DnaWorld r(1);
  const std::array<float, 5> expected = {8000, 20, 1, 160000, 400};
  for (int slot = 0; slot < 5; ++slot)
    EXPECT_EQ(r.dna->UnitColorScoreMultiplier(kPalette[slot]), expected[slot]) << "slot " << slot;
  // Colours outside the palette fall back to the same 8000 as slot 0.
  EXPECT_EQ(r.dna->UnitColorScoreMultiplier(kGrey), 8000);
  EXPECT_EQ(r.dna->UnitColorScoreMultiplier(Color::White()), 8000);
}

TEST(Dna, RepaintingCountsABallOnceAndTheCreateButtonIsOfferedOnce) {
  DnaWorld r(3);
  r.Play();
  EXPECT_EQ(r.dna->dnaBallsToColor, 3);
  r.balls[0]->PaintBall(kPalette[1]);
  r.balls[0]->PaintBall(kPalette[2]);  // a repaint: counts change, the painted count does not
  r.balls[1]->PaintBall(kPalette[2]);
  EXPECT_EQ(r.dna->coloredDnaBalls, 2);
  EXPECT_FALSE(r.dna->isFullyColored);
  EXPECT_FALSE(r.dna->showedCreateButton);
  EXPECT_EQ(r.dna->GetColorCount(kPalette[2]), 2);
  // The repaint moved ball 0 from slot 1 to slot 2, so the old colour's count has to drop back to
  // zero.
  EXPECT_EQ(r.dna->GetColorCount(kPalette[1]), 0);

  r.balls[2]->PaintBall(kPalette[3]);
  EXPECT_EQ(r.dna->coloredDnaBalls, 3);
  EXPECT_TRUE(r.dna->isFullyColored);
  EXPECT_TRUE(r.dna->showedCreateButton);

  // Further painting neither counts again nor asks again (AddNCheckFullyColored is not reached).
  r.dna->showedCreateButton = false;
  r.balls[2]->PaintBall(kPalette[4]);
  r.balls[0]->PaintBall(kPalette[4]);
  EXPECT_EQ(r.dna->coloredDnaBalls, 3);
  EXPECT_FALSE(r.dna->showedCreateButton);
  // Balls 0 and 2 now carry slot 4 while ball 1 keeps slot 2, hence two of three.
  EXPECT_FLOAT_EQ(r.dna->GetColorPercent(kPalette[4]), 2.0f / 3.0f);
}

// The same through the in-game menu: its create button comes up with the last ball, and once the
// player has it (here: it is put away again), no repainting brings it back.
TEST(Dna, TheMenusCreateButtonComesUpWithTheLastBallAndNeverAgain) {
  // The prefab below names a Button, so the UI component types must be registered before it is
  // read.
  AddComponentRegistration(&RegisterUiComponents);
  DnaWorld r(3);
  SceneObject* menuObject = ReadPrefabText(R"({"name": "MenuGame", "components": [
      {"type": "MenuGame", "bCreateDino": "Create"}],
      "children": [{"name": "Create", "components": [{"type": "Button"}]}]})",
                                           r.w.scene());
  MenuGame* menu = menuObject->GetComponent<MenuGame>();
  ASSERT_TRUE(menu && menu->bCreateDino);
  // Assigned before Play, which shows the menu through this reference.
  r.game().menuGame = menu;
  r.Play();  // the menu shows with its create button folded away
  r.Step();
  Transform& button = menu->bCreateDino->transform();
  ASSERT_EQ(button.localScale(), Vec3(0));

  r.balls[0]->PaintBall(kPalette[0]);
  r.balls[1]->PaintBall(kPalette[1]);
  r.balls[1]->PaintBall(kPalette[2]);
  r.StepSeconds(1);
  EXPECT_EQ(button.localScale(), Vec3(0)) << "a ball is still unpainted";
  r.balls[2]->PaintBall(kPalette[3]);
  r.StepSeconds(1);
  EXPECT_EQ(button.localScale(), Vec3(1)) << "offered with the last ball";

  // Folds the button away by hand, so any later offer would be visible as its scale growing again.
  button.SetLocalScale(Vec3(0));
  for (DnaBall* b : r.balls) b->PaintBall(kPalette[4]);
  r.StepSeconds(1);
  EXPECT_EQ(button.localScale(), Vec3(0)) << "offered once per strand";
}

TEST(Dna, IdleSpeedStaysBetweenStandstillAndTheAuthoredSpeed) {
  DnaWorld r(2);
  r.dna->canRotate = true;
  r.dna->decelerationRate = 150;
  r.Play();
  r.StepSeconds(1);
  EXPECT_EQ(r.dna->rotationSpeed, 50) << "a lifted finger never speeds an idle strand past its speed";

  // A finger down away from the balls: the strand slows at 150 per second and stops at 0.
  const Vec2 off{1, 1};
  // The drag stays in the screen corner, so it slows the strand without painting a ball.
  r.Drag(off, {{2, 2}});
  ASSERT_TRUE(r.input->panDown());
  r.StepSeconds(0.25f);
  // A quarter second at 150 per second takes off 37.5, leaving about 12.5 of the 50. The remainder
  // is gone after a third of a second in all, so the next full second tests the floor at 0.
  EXPECT_LT(r.dna->rotationSpeed, 20);
  EXPECT_GT(r.dna->rotationSpeed, 0);
  r.StepSeconds(1);
  EXPECT_EQ(r.dna->rotationSpeed, 0) << "no turning backwards while idle";
  const Quat still = r.dna->transform().rotation();
  r.Step(10);
  EXPECT_EQ(r.dna->transform().rotation(), still);

  r.Lift({2, 2});
  r.StepSeconds(2);
  EXPECT_EQ(r.dna->rotationSpeed, 50);
}

TEST(Dna, AnAcceleratingStrandEndsOnlyWhenItsSpeedExceedsTheLimitAndSummonsOnce) {
  DnaWorld r(2);
  r.dna->maxSpeedTostop = 950;  // 50 + 64 frames of 900/64: exactly 950 on the 64th frame
  r.dna->canRotate = true;
  r.Play();
  r.Step();
  ASSERT_EQ(r.dna->rotationSpeed, 50);
  // Makes sure the skybox is not already in use, so finding it later proves that the burst
  // switched the view.
  ASSERT_NE(r.camera->clearFlags, CameraClearFlags::Skybox);
  r.dna->Accelerate();
  EXPECT_EQ(r.dna->decelerationRate, 900);
  r.Step(64);
  EXPECT_EQ(r.dna->rotationSpeed, 950);
  EXPECT_TRUE(r.dna->sceneObject().activeSelf()) << "the limit itself is not beyond the limit";
  EXPECT_EQ(r.CountObjects("MagicExplosion"), 0);

  // The 65th frame adds another 900/64, about 14.06, and takes the speed past 950.
  r.Step();
  EXPECT_FALSE(r.dna->sceneObject().activeSelf());
  EXPECT_FALSE(r.dna->canRotate);
  EXPECT_EQ(r.dna->transform().parent(), r.game().trash.Get());
  EXPECT_EQ(r.CountObjects("MagicExplosion"), 1);
  EXPECT_EQ(r.camera->clearFlags, CameraClearFlags::Skybox);
  r.Step(30);
  EXPECT_EQ(r.CountObjects("MagicExplosion"), 1) << "the burst runs once";
}

TEST(Dna, TheBurstFlashesUnlessThePlayerAskedForReducedMotion) {
  const struct {
    bool reduced;
    bool flashShown;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    DnaWorld r(2, {0.6f, 0.6f, 0.6f}, [&](game_test::GameWorld& w) {
      // The burst prefab is replaced by a small one with the two named children the test looks
      // for, and this is done in the setup callback, before the strand can load it.
      w.content.Write("Resources/Effects/MagicExplosion.json",
                      R"({"name": "MagicExplosion", "children": [{"name": "Sparks"}, {"name": "Flash"}]})");
      w.prefs().SetInt("REDUCEMOTION1", c.reduced ? 1 : 0);
    });
    // From 50 at about 14.06 a frame the speed reaches 106.25 on the fourth frame, so ten steps
    // are ample.
    r.dna->maxSpeedTostop = 100;
    r.Play();
    r.Step();
    r.dna->Accelerate();
    r.Step(10);
    ASSERT_EQ(r.CountObjects("MagicExplosion"), 1) << "reduced " << c.reduced;
    const Transform* burst = r.game().trash->Find("MagicExplosion");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->Find("Flash")->sceneObject().activeSelf(), c.flashShown) << "reduced " << c.reduced;
    EXPECT_TRUE(burst->Find("Sparks")->sceneObject().activeSelf()) << "the sparks play either way";
  }
}

TEST(Dna, AFingerHeldDuringTheSpinUpTurnsTheStrandBackwardsAndDelaysTheEnd) {
  DnaWorld r(2);
  r.dna->canRotate = true;
  r.Play();
  r.Step();
  r.dna->Accelerate();
  r.Drag({1, 1}, {{2, 2}});
  // Half a second at 900 per second takes off about 450, far more than the 50 the strand had, so
  // without a floor the speed goes well below zero.
  r.StepSeconds(0.5f);
  EXPECT_LT(r.dna->rotationSpeed, 0) << "no floor while accelerating";
  EXPECT_TRUE(r.dna->sceneObject().activeSelf());
  r.Lift({2, 2});
  // Two seconds at 900 per second make up for the backward turn and still carry the speed past the
  // limit.
  r.StepSeconds(2);
  EXPECT_FALSE(r.dna->sceneObject().activeSelf());
  EXPECT_EQ(r.CountObjects("MagicExplosion"), 1);
}

TEST(Dna, AStrandThatBurstsAfterTheRunWasLeftSummonsNothing) {
  for (States leftFor : {States::Lose, States::Win}) {
    SCOPED_TRACE(StateName(leftFor));
    DnaWorld r(2);
    r.Play();
    r.Step();
    r.dna->Accelerate();
    r.Step(5);
    // The run is left in the middle of the spin-up, after Accelerate but before the limit is
    // reached.
    r.game().SetState(leftFor);
    // Read after SetState, so a view change made by the state itself is not blamed on the burst.
    const CameraClearFlags before = r.camera->clearFlags;
    r.StepSeconds(2);
    EXPECT_FALSE(r.dna->sceneObject().activeSelf()) << "the strand still ends";
    EXPECT_EQ(r.CountObjects("MagicExplosion"), 0);
    EXPECT_EQ(r.camera->clearFlags, before) << "the follow view stays down";
  }
}

TEST(Dna, AStrandWithoutBallsSharesNothingAndLogsIt) {
  DnaWorld r(0);
  EXPECT_TRUE(r.w.world.Logged("has no DnaBall"));
  EXPECT_EQ(r.dna->dnaBallsToColor, 0);
  // With no balls a share would be zero divided by zero; the strand answers 0 instead.
  EXPECT_EQ(r.dna->GetColorPercent(kGrey), 0);
  EXPECT_EQ(r.dna->CalculateDnaScore(), 0);
}

TEST(Dna, SpaceKeyLogsTheScore) {
  DnaWorld r(2);
  r.Play();
  r.balls[0]->PaintBall(kPalette[1]);
  r.balls[1]->PaintBall(kPalette[1]);
  r.w.world.Key(Key::Space);
  r.Step();
  // Both balls are in slot 1, so its share is 1 and the score is 20 * 1 * 20 = 400.
  EXPECT_TRUE(r.w.world.Logged("[Dna] score 400"));
}

}  // namespace
