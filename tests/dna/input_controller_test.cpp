/*
 * Checks how a finger drag becomes paint on the strand, and when the controller's finger flag
 * rises and falls. Each case builds a fresh DnaWorld, enters Playing where painting is wanted, and
 * sends presses and moves in screen pixels taken from the balls' own positions. Since the first
 * move of a drag only begins it, the paths start with an extra move before the ones meant to
 * paint. Results are read from the balls, the strand and panDown.
 */
#include "dna/input_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "dna/dna_world.h"
#include "platform/physics/collider.h"
#include "platform/ui/gesture_system.h"

using namespace platform;
using namespace game;
using dna_test::DnaWorld;
using dna_test::kGrey;
using dna_test::kPalette;

namespace {

TEST(InputController, TheDragsFirstUpdatePaintsNothingTheNextPaintsTheBallUnderTheFinger) {
  DnaWorld r(3);
  r.Play();
  // Differs from slot 0, which the player starts with, so the later colour check shows that the
  // current colour is the one applied.
  r.player->currentColor = kPalette[3];
  const Vec2 at = r.ScreenOf(*r.balls[1]);
  r.Drag(at, {at + Vec2(0.5f, 0)});  // the first move begins the drag
  EXPECT_TRUE(r.input->panDown());
  EXPECT_FALSE(r.balls[1]->hasInteracted);
  r.w.world.PointerMove(at.x + 1, at.y);
  r.Step();
  EXPECT_TRUE(r.balls[1]->hasInteracted);
  EXPECT_EQ(r.balls[1]->innerColor, kPalette[3]);
  EXPECT_FALSE(r.balls[0]->hasInteracted);
  EXPECT_FALSE(r.balls[2]->hasInteracted);
}

TEST(InputController, ADragAcrossTheStrandPaintsEachBallAMoveLandsOn) {
  DnaWorld r(4);
  r.Play();
  r.player->currentColor = kPalette[1];
  std::vector<Vec2> path;
  for (DnaBall* b : r.balls) path.push_back(r.ScreenOf(*b));
  // The drag is measured from ball 0 at screen x: after this insert path[0] is x - 2, so the press
  // below lands at x - 5, the drag begins at x - 2, and the next move reaches x.
  path.insert(path.begin(), path[0] - Vec2(2, 0));  // the move that begins the drag
  r.Drag(path[0] - Vec2(3, 0), path);
  for (DnaBall* b : r.balls) EXPECT_EQ(b->innerColor, kPalette[1]) << b->sceneObject().name;
  EXPECT_EQ(r.dna->coloredDnaBalls, 4);
  EXPECT_TRUE(r.dna->showedCreateButton);
}

TEST(InputController, MovesThatJumpOverABallLeaveItUnpainted) {
  DnaWorld r(3);
  r.Play();
  const Vec2 first = r.ScreenOf(*r.balls[0]), last = r.ScreenOf(*r.balls[2]);
  // No move is sent between the first and last ball. Only the points where moves land are tested,
  // not the line between them, so ball 1 stays grey.
  r.Drag(first - Vec2(3, 0), {first - Vec2(2, 0), first, last});
  EXPECT_TRUE(r.balls[0]->hasInteracted);
  EXPECT_FALSE(r.balls[1]->hasInteracted);
  EXPECT_TRUE(r.balls[2]->hasInteracted);
}

TEST(InputController, OutsidePlayingOrWithoutClicksADragPaintsNothing) {
  struct Case {
    const char* name;
    bool play;
    bool canClick;
  };
  // Each case takes away just one of the two conditions: Home allows clicks but is not Playing,
  // NoClicks is Playing but refuses them.
  for (const Case c : {Case{"Home", false, true}, Case{"NoClicks", true, false}}) {
    SCOPED_TRACE(c.name);
    DnaWorld r(2);
    if (c.play) r.Play();
    r.input->canClick = c.canClick;
    const Vec2 at = r.ScreenOf(*r.balls[0]);
    r.Drag(at, {at + Vec2(1, 0), at + Vec2(2, 0)});
    EXPECT_FALSE(r.balls[0]->hasInteracted);
    EXPECT_FALSE(r.input->panDown());
  }
}

TEST(InputController, OnlyTheFrontmostColliderOnTheMaskCounts) {
  DnaWorld r(2);
  r.Play();
  const Vec3 ballPos = r.balls[0]->transform().position();
  // A wall on the mask in front of ball 0 shields it; one on another layer in front of ball 1
  // does not.
  SceneObject* shield = r.w.world.Create("Shield");
  shield->SetLayer(dna_test::kDnaBallLayer);
  // The camera stands at z = -10 looking towards +Z and the balls are at z = 0, so z = -2 is
  // nearer to the camera.
  shield->transform().SetPosition(ballPos + Vec3(0, 0, -2));
  shield->AddComponent<BoxCollider>();
  SceneObject* glass = r.w.world.Create("Glass");
  // The input mask holds only layer 9, so this nearer box must not hide ball 1.
  glass->SetLayer(11);
  glass->transform().SetPosition(r.balls[1]->transform().position() + Vec3(0, 0, -2));
  glass->AddComponent<BoxCollider>();
  r.Step();
  const Vec2 a = r.ScreenOf(*r.balls[0]), b = r.ScreenOf(*r.balls[1]);
  r.Drag(a - Vec2(2, 0), {a - Vec2(1, 0), a, b});
  EXPECT_FALSE(r.balls[0]->hasInteracted);
  EXPECT_TRUE(r.balls[1]->hasInteracted);
}

TEST(InputController, EveryWayADragStopsClearsTheFingerFlagInAnyState) {
  enum class Stop { EndedAfterLeavingPlaying, CancelledWhilePlaying, FailedAfterAStuckEnd };
  for (Stop stop :
       {Stop::EndedAfterLeavingPlaying, Stop::CancelledWhilePlaying, Stop::FailedAfterAStuckEnd}) {
    SCOPED_TRACE(static_cast<int>(stop));
    DnaWorld r(1);
    r.Play();
    const Vec2 off{1, 1};
    r.Drag(off, {{2, 2}});
    ASSERT_TRUE(r.input->panDown());
    switch (stop) {
      case Stop::EndedAfterLeavingPlaying:
        r.game().SetState(States::Lose);
        r.Lift({2, 2});
        break;
      case Stop::CancelledWhilePlaying:
        // Cancels the gesture from the system's side while the pointer itself is still down.
        r.w.scene().System<GestureSystem>().CancelAll();
        r.Step();
        break;
      case Stop::FailedAfterAStuckEnd:
        // The end arrives while the state is elsewhere; back in play, a tap (a drag that never
        // began) fails.
        r.input->canClick = false;
        r.Lift({2, 2});
        r.input->canClick = true;
        r.w.world.PointerDown(3, 3);
        r.Step();
        r.Lift({3, 3});
        break;
    }
    EXPECT_FALSE(r.input->panDown());
  }
}

TEST(InputController, ALiftedFingerLetsTheNextLevelsStrandTurnAtFullSpeed) {
  DnaWorld r(1);
  // DnaWorld builds the strand at rest, so turning has to be switched on here.
  r.dna->canRotate = true;
  r.dna->decelerationRate = 150;
  r.Play();
  r.Drag({1, 1}, {{2, 2}});
  r.game().SetState(States::Lose);  // the run ends with the finger down
  r.Lift({2, 2});
  r.Play();
  // One second is 64 frames of 1/64 s. A finger flag left over from the lost run would keep the
  // strand from reaching its speed of 50.
  r.StepSeconds(1);
  EXPECT_EQ(r.dna->rotationSpeed, 50);
}

}  // namespace
