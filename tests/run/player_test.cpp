/*
 * Drives the player through whole runs in a small test world: creation, the level start, the
 * handover of a summoned dinosaur's stats, the race, death and the finish. Most tests build their
 * own RunWorld, start it, summon a dinosaur and step time, then read the player, its movement
 * controller, the body, the game state and the log. Order matters, since the handover needs a
 * summoned dinosaur, a death counts only once the player is alive, and a reset shows after the
 * step that follows the return to Home. The last two tests cover content instead: the checker's
 * palette rule and the shipped Main scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/content_check.h"
#include "platform/content/prefab_reader.h"
#include "platform/view/camera.h"
#include "platform/view/virtual_camera.h"
#include "run/cam.h"
#include "run/run_components.h"
#include "run/run_world.h"
#include "support/near.h"

using namespace platform;
using namespace game;
using run_test::RunWorld;
using testing_support::Near;

namespace {

// Frame length for the timed tests: at this step 0.45 s is 27 frames and a further 0.1 s is 6
// more, so the two waits fall on either side of the half-second death delay.
constexpr float kDelta = 1.0f / 60.0f;

// ---- Creation and the palette ----------------------------------------------------------------

TEST(Player, CreationRegistersThePlayerAndSelectsSlotTwo) {
  RunWorld r;
  EXPECT_EQ(KVBehaviour::PLAYER.Get(), r.player);
  EXPECT_EQ(r.player->GetCurrentColor(), run_test::Palette()[2]);
  // Creation with a full palette logs nothing under the player's tag; the short-palette test shows
  // what would appear here otherwise.
  EXPECT_EQ(r.Lines("[Player]"), 0);
}

TEST(Player, TheStrandAndTheSummonReadAndSelectThroughTheRegisteredPlayer) {
  RunWorld r;
  PaletteSource* source = PaletteSource::Registered();
  ASSERT_EQ(source, static_cast<PaletteSource*>(r.player));
  // Addresses are compared, not values: a copied palette would hold equal colours and still fail
  // here.
  EXPECT_EQ(&source->Palette(), &r.player->availableColors);
  EXPECT_EQ(source->SelectedColor(), run_test::Palette()[2]);
  source->SelectColor(run_test::Palette()[4]);
  EXPECT_EQ(r.player->currentColor, run_test::Palette()[4]) << "the selection is the player's own";
  r.world().scene().Destroy(&r.player->sceneObject());
  r.world().Step();
  EXPECT_EQ(PaletteSource::Registered(), nullptr) << "no palette without a live player";
}

TEST(Player, AShortPaletteSaysSoOnceAndTheGameGoesOn) {
  struct Case {
    std::size_t colours;
    std::vector<std::string> lines;
  };
  // Slots count from 0, so two colours leave slot 2 empty and give both messages, while four
  // colours fill slot 2 and give only the message about missing slots.
  const Case cases[] = {
      {2,
       {"[Player] Player: the palette has 2 colours, none in slot 2: no colour selected",
        "[Player] Player: the palette has 2 of its 5 colours: the missing slots count as resistance"}},
      {4, {"[Player] Player: the palette has 4 of its 5 colours: the missing slots count as resistance"}},
  };
  for (const Case& c : cases) {
    std::vector<Color> palette = run_test::Palette();
    palette.resize(c.colours);
    RunWorld r(palette);
    std::vector<std::string> lines;
    // rfind with position 0 matches only at the start of a line, so a line that merely mentions
    // the tag further in is not collected. Order and repeats are kept, which lets the comparison
    // below also catch a message logged twice.
    for (const std::string& l : r.world().log())
      if (l.rfind("[Player]", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines, c.lines) << c.colours << " colours";
    r.Start();
    EXPECT_EQ(r.game().state(), States::Home);
  }
}

TEST(Player, PaletteSlotIsTheFirstMatchByColourEqualityElseMinusOne) {
  RunWorld r;
  std::vector<Color> palette = run_test::Palette();
  palette.push_back(palette[1]);  // a repeated colour keeps its first slot
  r.player->availableColors = palette;
  // The tolerance is bracketed on the red channel: an offset of 4e-6 still finds slot 3, while
  // 1e-4 finds nothing. Alpha takes part too, so slot 0's colour with alpha 0 gives -1. The
  // repeated colour sits at index 5, yet the lookup must answer 1.
  const struct {
    Color colour;
    int slot;
  } cases[] = {
      {palette[0], 0},
      {palette[1], 1},
      {palette[2], 2},
      {palette[3], 3},
      {palette[4], 4},
      {{palette[3].r + 4e-6f, palette[3].g, palette[3].b, 1}, 3},  // within the engine's tolerance
      {{palette[3].r + 1e-4f, palette[3].g, palette[3].b, 1}, -1},
      {{0.62f, 0.62f, 0.62f, 1}, -1},  // the unpainted grey
      {{palette[0].r, palette[0].g, palette[0].b, 0}, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(r.player->PaletteSlot(c.colour), c.slot)
        << c.colour.r << ", " << c.colour.g << ", " << c.colour.b << ", " << c.colour.a;
}

// ---- The level start -------------------------------------------------------------------------

TEST(Player, ALevelStartWithoutABodyPutsTheControllerAtTheStartAtRest) {
  RunWorld r;
  // The rig is tilted on all three axes first, so the zero angles expected below can only come
  // from the level start.
  r.controller->transform().SetEulerAngles({10, 40, 5});
  r.Start();
  EXPECT_TRUE(Near(r.controller->transform().position(), Vec3(0, 0.5f, 0), 0.01f));
  EXPECT_TRUE(Near(r.controller->transform().eulerAngles(), Vec3(0, 0, 0), 1e-3f));
  EXPECT_EQ(r.controller->transform().childCount(), 1) << "the dust stays";
  EXPECT_FALSE(r.player->isAlive);
  EXPECT_FALSE(r.controller->canMove);
}

// The dust effect comes first under the controller; the level start must trash the dinosaur.
TEST(Player, ALevelStartTrashesTheLiveDinosaurAndKeepsTheControllersOtherChildren) {
  RunWorld r;
  r.Start();
  // Held as a Ref, which tests false once the dinosaur is destroyed; a raw pointer would dangle
  // and could not be checked.
  const Ref<Dino> previous = r.Summon(DinoType::Walk);
  r.game().SetState(States::Playing);
  r.Race();
  r.world().Step(10);
  r.game().SetState(States::Home);
  r.world().Step();  // the new level's start resets the player, then renews the Trash
  EXPECT_FALSE(previous) << "the body went with the old Trash container";
  ASSERT_EQ(r.controller->transform().childCount(), 1);
  EXPECT_EQ(r.controller->transform().GetChild(0), &r.dust->transform());
  EXPECT_TRUE(r.controller->walkfx);
}

TEST(Player, TheTrashedBodyKeepsItsWorldPlaceUntilTheContainerGoes) {
  RunWorld r;
  r.Start();
  Dino* dino = r.Summon(DinoType::Walk);
  // Moved away from the start before the position is recorded. The dinosaur must be reparented to
  // the Trash before the controller goes back to (0, 0.5, 0); in the other order it would be
  // carried along and lose its place.
  r.controller->transform().SetPosition({2, 0.5f, 9});
  const Vec3 before = dino->transform().position();
  r.player->Reset();
  ASSERT_TRUE(r.game().trash);
  EXPECT_EQ(dino->transform().parent(), r.game().trash.Get());
  EXPECT_TRUE(Near(dino->transform().position(), before, 1e-5f));
  EXPECT_TRUE(Near(r.controller->transform().position(), Vec3(0, 0.5f, 0), 1e-5f));
}

TEST(Player, WithoutAMovementControllerEveryStepSaysSoOrDoesNothing) {
  RunWorld r;
  // Unlinked before the level start, so the start, the race and the death below all meet a null
  // controller.
  r.player->playerMvtController = nullptr;
  r.Start();
  EXPECT_EQ(r.Lines("[Player] Player: no movement controller: nothing to reset"), 1);
  r.game().SetState(States::Playing);
  r.Summon(DinoType::Fly);
  r.Race();
  EXPECT_TRUE(r.player->isAlive);
  EXPECT_FALSE(r.controller->canMove) << "an unlinked controller is not started";
  r.player->Die();
  r.world().StepSeconds(0.6f, kDelta);
  EXPECT_EQ(r.game().state(), States::Lose);
  // The state still becomes Lose without the controller, but the body is not frozen, unlike in the
  // death test with a linked one.
  EXPECT_FALSE(r.body->isKinematic);
}

// ---- The race start ----------------------------------------------------------------------------

TEST(Player, TheRaceButtonHandsTheDinosaursStatsToBothControllers) {
  RunWorld r;
  r.Start();
  Dino* dino = r.Summon(DinoType::Walk, 7);
  r.player->SetDinoToPlayer();
  EXPECT_TRUE(r.world().Logged("Resetting the dino model position"));
  EXPECT_TRUE(Near(dino->transform().localPosition(), Vec3(0, 0, 0), 1e-6f));
  EXPECT_TRUE(r.stick->sceneObject().activeSelf()) << "the joystick shows for the race";
  EXPECT_EQ(r.controller->speedPlayer, 7);
  EXPECT_EQ(r.controller->baseSpeed(), 7);
  EXPECT_EQ(r.controller->animator.Get(), dino->dino_Animator.Get());
  // The four stats have different values, so two of them swapped in the handover would show.
  EXPECT_EQ(r.behaviour->resistance, 1);
  EXPECT_EQ(r.behaviour->health, 2);
  EXPECT_EQ(r.behaviour->force, 3);
  EXPECT_EQ(r.behaviour->stamina, 4);
  EXPECT_FALSE(r.player->isAlive) << "handing over does not start the run";
}

TEST(Player, ADinosaurWithoutAnAnimatorLeavesTheControllersOwn) {
  RunWorld r;
  r.Start();
  r.Summon(DinoType::Walk, 7, false);
  r.player->SetDinoToPlayer();
  EXPECT_EQ(r.controller->animator.Get(), r.rigAnimator);
  EXPECT_EQ(r.controller->speedPlayer, 7);
}

TEST(Player, WithoutASummonedDinosaurTheRaceButtonKeepsTheStats) {
  RunWorld r;
  r.Start();
  // A known speed set by hand: a handover that wrote a default for the absent dinosaur would
  // replace it.
  r.controller->speedPlayer = 10;
  r.player->SetDinoToPlayer();
  EXPECT_TRUE(r.world().Logged("[Player] no summoned dinosaur: the controllers keep their stats"));
  EXPECT_EQ(r.controller->speedPlayer, 10);
  EXPECT_EQ(r.controller->animator.Get(), r.rigAnimator);
}

TEST(Player, OnlyAFlyerIsLiftedWhenTheRunStarts) {
  const struct {
    DinoType type;
    bool lifted;
  } cases[] = {{DinoType::Walk, false}, {DinoType::Fly, true}, {DinoType::Swim, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    RunWorld r;
    r.Start();
    r.Summon(c.type);
    // Cleared so that the line about starting the run must come from Race and not from the setup.
    r.world().ClearLog();
    r.Race();
    EXPECT_TRUE(r.world().Logged("starting the run"));
    EXPECT_TRUE(r.player->isAlive);
    EXPECT_TRUE(r.controller->canMove);
    r.world().Step(6);
    // Comparing the result of the test with the flag checks both directions: a flyer must be
    // rising faster than 1 after six steps, and a walker or swimmer must not be.
    EXPECT_EQ(r.body->velocity().y > 1, c.lifted) << "vertical speed " << r.body->velocity().y;
    // A flyer's body switches to having all rotation frozen; the other types keep the constraints
    // they were set up with.
    EXPECT_EQ(r.body->constraints, c.lifted ? RigidbodyConstraints::FreezeRotation : run_test::kAuthored);
  }
}

// ---- Death ----------------------------------------------------------------------------------------

TEST(Player, TwoDeathsLoseTheLevelOnceHalfASecondAfterTheFirst) {
  RunWorld r;
  r.Start();
  Dino* dino = r.Summon(DinoType::Walk);
  r.game().SetState(States::Playing);
  r.Race();
  r.player->Die();
  // The second death comes before any step, while the first is still waiting to close the level;
  // it must not queue a second loss.
  r.player->Die();
  EXPECT_FALSE(r.player->isAlive);
  EXPECT_FALSE(r.controller->canMove);
  EXPECT_TRUE(dino->dino_Animator->GetTrigger("Die"));
  r.world().StepSeconds(0.45f, kDelta);
  EXPECT_EQ(r.game().state(), States::Playing);
  EXPECT_FALSE(r.body->isKinematic);
  r.world().StepSeconds(0.1f, kDelta);
  EXPECT_EQ(r.game().state(), States::Lose);
  EXPECT_TRUE(r.body->isKinematic);
  // A full extra second gives a second closing step time to arrive, so the single Lose line
  // counted next is meaningful.
  r.world().StepSeconds(1, kDelta);
  EXPECT_EQ(r.Lines("[Game] state Lose"), 1);
}

TEST(Player, ADeathBeforeTheRunDoesNothing) {
  RunWorld r;
  r.Start();
  Dino* dino = r.Summon(DinoType::Walk);
  r.game().SetState(States::Playing);
  // Only the handover is done here, so isAlive is still false and Die has no run to end: no
  // trigger, no freeze, no lost level.
  r.player->SetDinoToPlayer();
  r.player->Die();
  r.world().StepSeconds(1, kDelta);
  EXPECT_EQ(r.game().state(), States::Playing);
  EXPECT_FALSE(r.body->isKinematic);
  EXPECT_FALSE(dino->dino_Animator->GetTrigger("Die"));
}

// Die, then back home and into the next level within the death's half second: the old death
// must neither freeze the new level's body nor lose the new level.
TEST(Player, ADeathsClosingStepDoesNotReachTheNextLevel) {
  // Playing again is the harder case: the state is back to what it was when the death began, so
  // the state alone cannot tell the old run from the new one.
  for (bool playAgain : {false, true}) {
    SCOPED_TRACE(playAgain ? "back and play again" : "back home");
    RunWorld r;
    r.Start();
    r.Summon(DinoType::Walk);
    r.game().SetState(States::Playing);
    r.Race();
    r.world().Step(3);
    r.player->Die();
    // At 0.2 s about 0.3 s of the delay is left, and the one-second wait below runs well past the
    // moment the old death would have closed.
    r.world().StepSeconds(0.2f, kDelta);
    r.game().SetState(States::Home);
    r.world().Step();  // the next level starts: the player is reset
    if (playAgain) r.game().SetState(States::Playing);
    r.world().StepSeconds(1, kDelta);
    EXPECT_EQ(r.game().state(), playAgain ? States::Playing : States::Home);
    EXPECT_FALSE(r.body->isKinematic);
    EXPECT_EQ(r.Lines("[Game] state Lose"), 0);
  }
}

// The finish line stops the controller and freezes the body; the runner stays alive until the
// next level start.
TEST(Player, TheFinishLeavesTheRunnerAliveUntilTheNextLevel) {
  RunWorld r;
  r.Start();
  r.Summon(DinoType::Walk);
  r.game().SetState(States::Playing);
  r.Race();
  // These two calls stand in for the finish line, which is not part of this test; the level start
  // must later undo the freeze.
  r.controller->canMove = false;
  r.controller->SetRbKinimatic();
  r.world().Step(5);
  EXPECT_TRUE(r.player->isAlive);
  r.game().SetState(States::Home);
  r.world().Step();
  EXPECT_FALSE(r.player->isAlive);
  EXPECT_FALSE(r.body->isKinematic);
}

// The dinosaur and its animator may be destroyed under the player (a summon replaced, a level
// cleared): nothing is read from or written to them afterwards.
TEST(Player, ADestroyedDinosaurAndAnimatorAreNeitherReadNorWritten) {
  RunWorld r;
  r.Start();
  Dino* dino = r.Summon(DinoType::Fly);
  r.game().SetState(States::Playing);
  // The handover and SetPlayerAlive are called separately so that the dinosaur can be destroyed
  // between them, after the controller has taken its animator.
  r.player->SetDinoToPlayer();
  r.w.scene().Destroy(&dino->sceneObject());
  r.world().Step();
  // Precondition for the rest: the controller's animator reference must have emptied with the
  // dinosaur, otherwise the calls below would not exercise the missing animator.
  ASSERT_FALSE(r.controller->animator);
  r.player->SetPlayerAlive();
  r.world().Step(6);
  EXPECT_EQ(r.body->constraints, run_test::kAuthored) << "no flight for a dinosaur that is gone";
  r.controller->InputMove({0, 0, 1});
  r.controller->SetAnimatorSpeed(2);
  r.player->Die();
  r.world().StepSeconds(0.6f, kDelta);
  EXPECT_EQ(r.game().state(), States::Lose);
}

}  // namespace

// ---- Content -------------------------------------------------------------------------------------

TEST(Player, TheCheckerReportsAPaletteShortOfItsFiveSlots) {
  // Five is a minimum, not an exact size: six colours pass, while four and none are each reported
  // with their count.
  const struct {
    std::size_t colours;
    bool error;
  } cases[] = {{5, false}, {6, false}, {4, true}, {0, true}};
  RegisterRunComponents();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.colours) + " colours");
    testing_support::TestWorld world;
    game_test::ContentRoot content;
    std::string colours;
    // The comma goes before every entry except the first, so zero colours yields a valid empty
    // array rather than broken JSON.
    for (std::size_t i = 0; i < c.colours; ++i) colours += std::string(i ? ", " : "") + "[0.1, 0.2, 0.3, 1]";
    content.Write(
        "scenes/Main.json",
        R"([{"name": "Player", "components": [{"type": "Player", "availableColors": [)" + colours + "]}]}]");
    // Reported paths start with the last directory name of the content root, not its full path, so
    // the expected text is built the same way.
    const std::string file = std::filesystem::path(content.path()).filename().string() + "/scenes/Main.json";
    std::vector<std::string> got;
    for (const auto& e : CheckContent(content.path()).errors) got.push_back(e.ToString());
    std::vector<std::string> expected;
    if (c.error)
      expected.push_back(
          file +
          ": /0/components/0/availableColors: expected at least 5 palette colours (resistance, "
          "speed, health, stamina, force), got " +
          std::to_string(c.colours));
    // The whole list is compared, so an unrelated error in the small scene would fail the accepted
    // sizes too.
    EXPECT_EQ(got, expected);
  }
}

// The shipped rig: the palette in slot order, the body with X and Z rotation frozen at the start,
// the dust idle, the follow camera on the controller, and the strand's spawn point in the DNA view.
TEST(Player, TheMainScenesRigStandsAtTheStartInViewOfBothCameras) {
  game_test::UseShippedContent();
  testing_support::TestWorld world;
  ASSERT_FALSE(LoadScene("Main", world.scene()).empty());
  world.Step(3);
  // Read after three steps, so complaints made while the scene starts up are caught as well as
  // those from loading.
  for (const std::string& line : world.log()) {
    EXPECT_EQ(line.find("[Player]"), std::string::npos) << line;
    EXPECT_EQ(line.find("[MvtController]"), std::string::npos) << line;
    EXPECT_EQ(line.find("[Map] no"), std::string::npos) << line;
  }
  Player* player = KVBehaviour::PLAYER.Get();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->availableColors, run_test::Palette());
  EXPECT_EQ(player->PaletteSlot(player->GetCurrentColor()), 2);
  MvtController* controller = player->playerMvtController.Get();
  ASSERT_TRUE(controller && controller->rb() && player->dinoBehaviorController);
  // Both controllers must sit on the same object, the one whose tag, layer and collider are
  // checked next.
  EXPECT_EQ(&player->dinoBehaviorController->sceneObject(), &controller->sceneObject());
  const SceneObject& rig = controller->sceneObject();
  EXPECT_EQ(rig.tag, "Player");
  EXPECT_EQ(rig.layer(), 8);
  ASSERT_TRUE(rig.GetComponent<Collider>());
  EXPECT_FALSE(rig.GetComponent<Collider>()->isTrigger);
  EXPECT_EQ(controller->rb()->constraints, run_test::kAuthored);
  EXPECT_TRUE(Near(controller->transform().position(), Vec3(0, 0.5f, 0), 0.05f));
  EXPECT_EQ(controller->speedPlayer, 10);
  EXPECT_EQ(controller->switchForceMode, ForceMode::VelocityChange);
  ASSERT_TRUE(controller->walkfx);
  EXPECT_FALSE(controller->walkfx->isPlaying());
  EXPECT_TRUE(controller->walkfx->transform().IsChildOf(&controller->transform()));

  Cam* cam = KVBehaviour::CAM.Get();
  ASSERT_TRUE(cam && cam->vCamFollow && cam->kvCamera);
  EXPECT_EQ(cam->vCamFollow->follow.Get(), &controller->transform());
  ASSERT_TRUE(player->dnaSpawnPosition);
  // The bounds are fractions of the view: the spawn point must lie in the middle 40% of the width,
  // and a height below 0.6 leaves more than 40% of the view above it.
  const Vec3 seen = cam->kvCamera->WorldToViewportPoint(player->dnaSpawnPosition->position());
  EXPECT_GT(seen.x, 0.3f);
  EXPECT_LT(seen.x, 0.7f);
  EXPECT_GT(seen.y, 0.2f);
  EXPECT_LT(seen.y, 0.6f) << "room above the spawn point for the strand";
}
