/*
 * Exercises painting a single ball: the scale punch, the "Storm" burst, the colour tween, the
 * strand's painted count and the reminder pulse of a ball left unpainted. The tests call PaintBall
 * directly, step the world by frames and read the effects back from the ball's transform, material
 * and children. Punch and colour tween are told apart by their target, the transform for one and
 * the material for the other. Timing matters throughout, because the reminder starts at 2 s and
 * would mix with a punch under test, so most painting happens well before that.
 */
#include "dna/dna_ball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dna/dna_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "support/near.h"

using namespace platform;
using namespace game;
using dna_test::DnaWorld;
using dna_test::kGrey;
using dna_test::kPalette;

namespace {

// Dereferences the renderer without a check, so the ball passed in must carry a MeshRenderer.
Material& MaterialOf(DnaBall& b) {
  return *b.sceneObject().GetComponent<MeshRenderer>()->material();
}

// Looks at direct children only and skips destroyed ones, so a burst that has ended but is still
// listed does not count.
int Storms(const DnaBall& b) {
  int n = 0;
  for (const Transform* c : b.transform().children())
    if (c->sceneObject().name == "Storm" && !c->sceneObject().destroyed()) ++n;
  return n;
}

bool ScaleTweening(DnaWorld& r, const DnaBall& b) {
  return IsTweening(r.w.scene(), &b.transform());
}

TEST(DnaBall, RepaintInOwnColourDoesNothing) {
  DnaWorld r(1);
  DnaBall& b = *r.balls[0];
  b.PaintBall(kPalette[2]);
  EXPECT_TRUE(ScaleTweening(r, b));
  EXPECT_EQ(Storms(b), 1);
  // One second outlasts both the punch and the colour tween yet stays short of the 2 s reminder,
  // so any tween seen after the second PaintBall would come from that call.
  r.StepSeconds(1);
  ASSERT_FALSE(ScaleTweening(r, b));
  ASSERT_EQ(MaterialOf(b).color(), kPalette[2]);

  b.PaintBall(kPalette[2]);
  EXPECT_FALSE(ScaleTweening(r, b)) << "no punch";
  EXPECT_FALSE(IsTweening(r.w.scene(), &MaterialOf(b))) << "no colour tween";
  EXPECT_EQ(Storms(b), 1) << "no burst";
}

TEST(DnaBall, AnUnpaintedBallInTheColourBeingAppliedIsStillPainted) {
  DnaWorld r(1);
  DnaBall& b = *r.balls[0];
  // Grey is the colour the ball already has, so comparing colours alone would skip this paint; the
  // ball must also have been painted before for a repaint to be ignored.
  b.PaintBall(kGrey);
  EXPECT_TRUE(b.hasInteracted);
  EXPECT_TRUE(ScaleTweening(r, b));
  EXPECT_EQ(r.dna->coloredDnaBalls, 1);
}

TEST(DnaBall, RepaintInAnotherColourReplaysPunchBurstAndTweenButCountsOnce) {
  DnaWorld r(2);
  DnaBall& b = *r.balls[0];
  b.PaintBall(kPalette[1]);
  r.StepSeconds(1);
  b.PaintBall(kPalette[4]);
  EXPECT_TRUE(ScaleTweening(r, b));
  EXPECT_TRUE(IsTweening(r.w.scene(), &MaterialOf(b)));
  EXPECT_EQ(Storms(b), 2);
  EXPECT_EQ(b.innerColor, kPalette[4]);
  EXPECT_EQ(r.dna->coloredDnaBalls, 1);
  r.StepSeconds(1);
  EXPECT_EQ(MaterialOf(b).color(), kPalette[4]);
}

TEST(DnaBall, AColourChangeMidTweenContinuesFromTheColourReached) {
  DnaWorld r(1);
  DnaBall& b = *r.balls[0];
  // Linear easing makes the colour after one frame a plain fraction of the way, which the expected
  // values below depend on.
  b.colorEase = Ease::Linear;
  const Color start = MaterialOf(b).color();
  b.PaintBall(kPalette[0]);
  r.Step(16);  // 0.25 s of 0.55 s
  const Color mid = MaterialOf(b).color();
  ASSERT_NE(mid, start);
  ASSERT_NE(mid, kPalette[0]);

  b.PaintBall(kPalette[4]);
  r.Step();
  const Color first = MaterialOf(b).color();
  // One frame of 1/64 s out of 0.55 s is about 0.028 of the way from mid to the new colour.
  const float t = (1.0f / 64.0f) / 0.55f;
  EXPECT_NEAR(first.r, mid.r + (kPalette[4].r - mid.r) * t, 1e-4f);
  EXPECT_NEAR(first.b, mid.b + (kPalette[4].b - mid.b) * t, 1e-4f);
  // With the single step above this makes about 0.516 s, still short of 0.55 s; the next 0.1 s
  // carries it past the end. The first tween had only 0.3 s left, so finishing on its schedule
  // would fail here.
  r.StepSeconds(0.5f);
  EXPECT_NE(MaterialOf(b).color(), kPalette[4]) << "a fresh 0.55 s, not the rest of the old one";
  r.StepSeconds(0.1f);
  EXPECT_EQ(MaterialOf(b).color(), kPalette[4]);
}

/// The largest scale factor (over the rest scale, x axis) seen while stepping `seconds`.
float PeakOver(DnaWorld& r, const DnaBall& b, float seconds) {
  float peak = 0;
  // The cast drops a part frame: 1.9 s at 1/64 s a frame is 121.6, so 121 frames are stepped.
  // Windows therefore end slightly early, never late.
  const int frames = static_cast<int>(seconds / DnaWorld::kDelta);
  for (int i = 0; i < frames; ++i) {
    r.Step();
    peak = std::max(peak, b.transform().localScale().x / b.restScale().x);
  }
  return peak;
}

/// The x scale of a ball painted at once and, when `repaintAt` >= 0, repainted on that frame,
/// one value a frame for a second.
std::vector<float> ScaleTrace(int repaintAt) {
  DnaWorld r(1, {0.6f, 0.6f, 0.6f});
  DnaBall& b = *r.balls[0];
  b.PaintBall(kPalette[0]);
  std::vector<float> trace;
  for (int i = 0; i < 64; ++i) {
    // The repaint comes before the step, so its first effect is in the value stored for that same
    // frame. A repaintAt of -1 matches no frame and gives the undisturbed trace.
    if (i == repaintAt) b.PaintBall(kPalette[1]);
    r.Step();
    trace.push_back(b.transform().localScale().x);
  }
  return trace;
}

TEST(DnaBall, ARepaintMidPunchIsSizedFromTheRestScale) {
  // Punches add up, so the repaint's own punch is the difference of the two traces; a punch
  // sized from the scale the first one inflated would overshoot by three quarters of rest.
  const std::vector<float> alone = ScaleTrace(-1);
  const std::vector<float> overlapped = ScaleTrace(3);  // at the first punch's peak
  float second = 0;
  for (std::size_t i = 0; i < alone.size(); ++i) second = std::max(second, overlapped[i] - alone[i]);
  // Half of the 0.6 rest scale is 0.3. Sized from the inflated 0.9 it would be 0.45, well outside
  // the tolerance.
  EXPECT_NEAR(second, 0.6f * 0.5f, 0.01f);
}

TEST(DnaBall, OverlappingPunchesEndAtTheRestScale) {
  DnaWorld r(1, {0.6f, 0.6f, 0.6f});
  DnaBall& b = *r.balls[0];
  const Vec3 rest = b.transform().localScale();
  ASSERT_EQ(b.restScale(), rest);
  b.PaintBall(kPalette[0]);
  // The gaps of 4, 2 and 3 frames start each new punch while the earlier ones are still running,
  // mixing repaints with a highlight.
  r.Step(4);
  b.PaintBall(kPalette[1]);
  r.Step(2);
  b.HighlightLight();
  r.Step(3);
  b.PaintBall(kPalette[2]);
  r.StepSeconds(1);
  EXPECT_FALSE(ScaleTweening(r, b));
  EXPECT_EQ(b.transform().localScale(), rest) << "exactly, not within rounding";
  EXPECT_EQ(b.transform().lossyScale().x, 0.6f) << "the collider's sphere is back at its size";
}

TEST(DnaBall, AnUnpaintedBallPulsesAt2sThenEvery4s) {
  DnaWorld r(1);
  DnaBall& b = *r.balls[0];
  const float rest = b.restScale().x;
  // The four windows run on from one another, ending near 1.89 s, 2.48 s, 5.67 s and 6.27 s. The
  // second and fourth hold the pulses at 2 s and 6 s, and the other two must stay flat.
  EXPECT_LE(PeakOver(r, b, 1.9f), 1.0f + 1e-6f) << "nothing before 2 s";
  const float pulse = PeakOver(r, b, 0.6f);
  EXPECT_NEAR(pulse, 1.25f, 0.02f) << "a quarter punch";
  EXPECT_LE(PeakOver(r, b, 3.2f), 1.0f + 1e-6f);
  EXPECT_NEAR(PeakOver(r, b, 0.6f), 1.25f, 0.02f) << "again at 6 s";
  r.StepSeconds(0.3f);
  EXPECT_EQ(b.transform().localScale().x, rest);
}

TEST(DnaBall, ABallPaintedBeforeItsFirstReminderNeverPulses) {
  DnaWorld r(2);
  DnaBall& b = *r.balls[0];
  r.StepSeconds(1);
  b.PaintBall(kPalette[3]);
  r.StepSeconds(0.6f);  // the painting's own punch is over
  // This window runs from about 1.6 s to 11.6 s, across the reminder times 2, 6 and 10 s. The
  // neighbour is then watched for 4 s more, which takes in its pulse at 14 s.
  EXPECT_LE(PeakOver(r, b, 10), 1.0f + 1e-6f);
  EXPECT_GT(PeakOver(r, *r.balls[1], 4), 1.2f) << "its unpainted neighbour still does";
}

}  // namespace

namespace {

TEST(DnaBall, WithReducedMotionTheReminderIsOneSlowColourSwellWithoutAPunch) {
  DnaWorld r(1, {0.6f, 0.6f, 0.6f}, [](game_test::GameWorld& w) { w.prefs().SetInt("REDUCEMOTION1", 1); });
  DnaBall& b = *r.balls[0];
  MaterialOf(b).SetColor(kGrey);  // an unpainted ball's look
  const float rest = MaterialOf(b).color().r;
  const float white = r.dna->highlightUnslectedColor.r;
  // Also keeps the divisor white - rest above 0.2, so the shares computed below are well defined.
  ASSERT_LT(rest, white - 0.2f) << "the reminder colour must stand out from the ball's";
  r.StepSeconds(1.9f);
  ASSERT_EQ(MaterialOf(b).color().r, rest) << "nothing before the first reminder";

  // One value a frame from 1.9 s to 5 s: how far the colour has gone towards the reminder colour.
  std::vector<float> share;
  float peakScale = 0;
  for (float t = 0; t < 3.1f; t += DnaWorld::kDelta) {
    r.Step();
    share.push_back((MaterialOf(b).color().r - rest) / (white - rest));
    peakScale = std::max(peakScale, b.transform().localScale().x / b.restScale().x);
  }
  EXPECT_LE(peakScale, 1.0f + 1e-6f) << "no punch";
  const auto at = [&](float seconds) {
    // Turns a time into an index, with entry 0 being the first frame after 1.9 s: 2.35 s gives
    // 0.45 * 64 = 28.8, so entry 28. Times must lie between 1.9 s and about 5 s to stay inside the
    // vector.
    return share[static_cast<std::size_t>((seconds - 1.9f) / DnaWorld::kDelta)];
  };
  EXPECT_GT(at(2.35f), 0.0f) << "the swell has begun";
  EXPECT_LT(at(2.35f), 0.3f) << "where a blink would be over, the swell is still rising gently";
  const auto peak = std::max_element(share.begin(), share.end());
  EXPECT_GT(*peak, 0.95f) << "it reaches the reminder colour";
  const float peakTime = 1.9f + static_cast<float>(peak - share.begin()) * DnaWorld::kDelta;
  // The peak falls in the middle of the swell, which starts at 2 s, so rise and fall take equal
  // halves.
  EXPECT_NEAR(peakTime, 2.0f + DnaBall::SLOW_PULSE_DURATION / 2, 0.15f);
  EXPECT_NEAR(at(4.9f), 0.0f, 1e-4f) << "and is back to its own colour well before the next reminder";
}

}  // namespace
