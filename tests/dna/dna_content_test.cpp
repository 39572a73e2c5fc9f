// The shipped strand in the shipped main scene: what it must be for painting to work and to read
// on screen, and the checker's word on a strand that cannot be painted at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dna/ball_symbol.h"
#include "dna/dna.h"
#include "dna/dna_ball.h"
#include "dna/dna_components.h"
#include "dna/input_controller.h"
#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "platform/content/content_check.h"
#include "platform/content/prefab_reader.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/view/camera.h"
#include "run/cam.h"
#include "run/player.h"
#include "summon/summon_manager.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

// 1/64 is exact in binary floating point, so 64 steps add up to one second with no rounding drift.
constexpr float kDelta = 1.0f / 64.0f;

// Loads the shipped main scene and gathers the objects the tests work on. The raw pointers lead
// into the scene inside world and may be null, so a test asserts Ready() before it uses them.
struct ShippedStrand {
  testing_support::TestWorld world;
  Game* game = nullptr;
  Player* player = nullptr;
  InputController* input = nullptr;
  Dna* dna = nullptr;
  Camera* camera = nullptr;

  ShippedStrand() {
    game_test::UseShippedContent();
    // ASSERT macros can't be used in a constructor, as they expand to a return, so a failed load
    // is only recorded here; Ready() is what stops the test.
    EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
    world.Step(3, kDelta);  // the game writes Home, the level starts and spawns the strand
    game = KVBehaviour::GAME.Get();
    player = KVBehaviour::PLAYER.Get();
    // The chain is followed link by link, so a missing object leaves the pointers behind it null
    // instead of crashing here.
    if (game) input = game->inputController.Get();
    if (game && game->summonManager) dna = game->summonManager->currentDna.Get();
    if (const Cam* c = KVBehaviour::CAM.Get()) camera = c->kvCamera.Get();
  }
  bool Ready() const { return game && player && input && dna && camera; }
  Vec2 ScreenOf(const Vec3& p) const {
    const Vec3 s = camera->WorldToScreenPoint(p);
    return {s.x, s.y};
  }
  /// A point on screen that no ball covers: the top left corner.
  Vec2 Aside() const { return {20, Input::screenSize().y - 20}; }
};

bool InPalette(const Player& p, const Color& c) {
  return std::find(p.availableColors.begin(), p.availableColors.end(), c) != p.availableColors.end();
}

TEST(ShippedStrand, EveryBallIsAPaintableTargetOfTheTouchInputInAColourOutsideThePalette) {
  ShippedStrand s;
  ASSERT_TRUE(s.Ready());
  EXPECT_EQ(&s.input->sceneObject(), s.world.scene().Find("Input"));
  EXPECT_TRUE(s.input->canClick);
  ASSERT_GE(s.dna->dnaBallsToColor, 12);
  ASSERT_LE(s.dna->dnaBallsToColor, 24);
  EXPECT_TRUE(s.dna->canRotate);
  EXPECT_GT(s.dna->rotationSpeed, 0);
  EXPECT_FALSE(InPalette(*s.player, s.dna->highlightUnslectedColor)) << "the reminder is no stat";
  ASSERT_TRUE(s.dna->fxPos);
  EXPECT_TRUE(s.dna->fxPos->IsChildOf(&s.dna->transform()));

  for (const Ref<DnaBall>& ref : s.dna->dnaBalls) {
    DnaBall* b = ref.Get();
    ASSERT_TRUE(b);
    SceneObject& o = b->sceneObject();
    SCOPED_TRACE(o.name);
    EXPECT_EQ(o.tag, "DnaBall");
    EXPECT_TRUE(s.input->collidables.Contains(o.layer())) << "the painting ray reaches its layer";
    const Collider* col = o.GetComponent<Collider>();
    ASSERT_TRUE(col);
    EXPECT_FALSE(col->isTrigger);
    EXPECT_FALSE(b->hasInteracted);
    EXPECT_FALSE(b->firstTouched);
    EXPECT_FALSE(InPalette(*s.player, b->innerColor)) << "an unpainted ball counts for no stat";
    EXPECT_NE(b->innerColor, s.dna->highlightUnslectedColor) << "the blink must show";
    // What the player sees is what the strand counts: the material starts near the logical grey.
    MeshRenderer* mr = o.GetComponent<MeshRenderer>();
    ASSERT_TRUE(mr && mr->mesh);
    const Color shown = mr->material()->color();
    EXPECT_NEAR(shown.r, b->innerColor.r, 0.01f);
    EXPECT_NEAR(shown.g, b->innerColor.g, 0.01f);
    EXPECT_NEAR(shown.b, b->innerColor.b, 0.01f);
    const BallSymbol* symbol = o.GetComponentInChildren<BallSymbol>(true);
    ASSERT_TRUE(symbol);
    // A painted ball shows the symbol at its colour's palette slot, so a shorter list would leave
    // a stat with no symbol.
    EXPECT_EQ(symbol->symbols.size(), s.player->availableColors.size()) << "one symbol per stat";
    for (const auto& sprite : symbol->symbols) EXPECT_TRUE(sprite.Get());
    const auto* sr = symbol->sceneObject().GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sr);
    EXPECT_FALSE(sr->enabled()) << "no symbol before painting";
  }
}

TEST(ShippedStrand, TheDnaViewFramesEveryBallOnThePortraitScreen) {
  ShippedStrand s;
  ASSERT_TRUE(s.Ready());
  const Vec2 screen = Input::screenSize();
  ASSERT_LT(screen.x, screen.y) << "a portrait screen";
  ASSERT_TRUE(s.camera->orthographic) << "the DNA view is up at Home";
  // Every ball whole on screen, whichever way the strand has turned: a full turn of frames.
  const Vec3 right = s.camera->transform().rotation() * Vec3(1, 0, 0);
  const Vec3 up = s.camera->transform().rotation() * Vec3(0, 1, 0);
  // Eight views 45 degrees apart cover the full 360. The first is checked before any turning, and
  // positions between two views aren't checked.
  for (int frame = 0; frame < 8; ++frame) {
    for (const Ref<DnaBall>& ref : s.dna->dnaBalls) {
      const Transform& t = ref->transform();
      // Half the world scale is the radius of a sphere whose mesh is one unit across; a ball
      // scaled to 0.6 has a radius of 0.3.
      const float radius = 0.5f * t.lossyScale().x;
      for (const Vec3& edge : {t.position() + right * radius, t.position() - right * radius,
                               t.position() + up * radius, t.position() - up * radius}) {
        const Vec3 v = s.camera->WorldToViewportPoint(edge);
        EXPECT_GT(v.x, 0.05f) << ref->sceneObject().name;
        EXPECT_LT(v.x, 0.95f) << ref->sceneObject().name;
        // The colour bar and the action buttons take the bottom of the screen.
        EXPECT_GT(v.y, 0.2f) << ref->sceneObject().name;
        EXPECT_LT(v.y, 0.95f) << ref->sceneObject().name;
      }
    }
    // rotationSpeed is in degrees per second: at 90, the step lasts 45 / 90 = 0.5 seconds. The
    // speed has to be above 0 for this division.
    s.world.StepSeconds(45.0f / s.dna->rotationSpeed, kDelta);  // an eighth of a turn
  }
}

TEST(ShippedStrand, AFingerDownSlowsTheStrandToHalfItsSpeedWithinASecond) {
  ShippedStrand s;
  ASSERT_TRUE(s.Ready());
  s.game->SetState(States::Playing);
  // Taken before the touch, as rotationSpeed itself changes while a finger is down.
  const float idle = s.dna->rotationSpeed;
  ASSERT_GT(idle, 0);
  const Vec2 at = s.Aside();
  s.world.PointerDown(at.x, at.y);
  s.world.Step(1, kDelta);
  // The small move after the press starts the pan, and panDown() confirms it before the second is
  // counted. The corner point keeps the finger off the balls, so the slowing is seen without any
  // painting.
  s.world.PointerMove(at.x + 2, at.y);
  s.world.Step(1, kDelta);
  ASSERT_TRUE(s.input->panDown());
  s.world.StepSeconds(1.0f, kDelta);
  EXPECT_LE(s.dna->rotationSpeed, idle * 0.5f);
  s.world.PointerUp(at.x + 2, at.y);
  s.world.StepSeconds(2.0f, kDelta);
  EXPECT_EQ(s.dna->rotationSpeed, idle) << "and turns at its own speed again once lifted";
}

// The whole painting through the host's pointer queue: the finger goes from ball to ball of the
// turning strand, lifting to let it turn when the balls left are all on its far side.
TEST(ShippedStrand, EveryBallCanBePaintedByDragsAndTheLastOffersTheCreateButton) {
  ShippedStrand s;
  ASSERT_TRUE(s.Ready());
  s.game->SetState(States::Playing);
  // The camera looks along its local +Z, so the negated axis points from the strand to the viewer.
  const Vec3 towardsViewer = -(s.camera->transform().rotation() * Vec3(0, 0, 1));
  bool down = false;
  Vec2 last = s.Aside();
  int slot = 0;
  // The limit of 64 * 60 = 3840 passes is about a minute of game time, so a strand that can't be
  // finished fails the checks below instead of hanging the test. A pass that presses the finger
  // down takes one step more.
  for (int frame = 0; frame < 64 * 60 && s.dna->coloredDnaBalls < s.dna->dnaBallsToColor; ++frame) {
    const DnaBall* target = nullptr;
    for (const Ref<DnaBall>& ref : s.dna->dnaBalls) {
      const Vec3 fromAxis = ref->transform().position() - s.dna->transform().position();
      // A positive dot product puts the ball on the viewer's side of the axis; asking for more
      // than 0.2 leaves out those close to the strand's outline. Of several candidates the last in
      // the list wins.
      if (!ref->hasInteracted && glm::dot(fromAxis, towardsViewer) > 0.2f) target = ref.Get();
    }
    // Each pass does one of three things: it lifts the finger when no ball faces the viewer,
    // presses and starts a drag when the finger is up, or moves it onto the target. Starting a
    // drag takes a pass of its own, so the target is picked again before the finger goes there, as
    // the strand has turned meanwhile.
    if (!target) {
      if (down) s.world.PointerUp(last.x, last.y);
      down = false;
    } else if (!down) {
      s.world.PointerDown(last.x, last.y);
      s.world.Step(1, kDelta);
      last += Vec2(1, 0);
      s.world.PointerMove(last.x, last.y);  // begins the drag
      down = true;
    } else {
      // The colour is set before the move, so that it is already current when the next step
      // handles the pointer. slot++ % 5 runs through 0 to 4 and starts again, which needs a
      // palette of at least five colours.
      s.player->currentColor = s.player->availableColors[static_cast<std::size_t>(slot++ % 5)];
      last = s.ScreenOf(target->transform().position());
      s.world.PointerMove(last.x, last.y);
    }
    s.world.Step(1, kDelta);
  }
  EXPECT_EQ(s.dna->coloredDnaBalls, s.dna->dnaBallsToColor);
  EXPECT_TRUE(s.dna->isFullyColored);
  EXPECT_TRUE(s.dna->showedCreateButton);
  for (const Ref<DnaBall>& ref : s.dna->dnaBalls) {
    const BallSymbol* symbol = ref->sceneObject().GetComponentInChildren<BallSymbol>(true);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->shownSlot(), s.player->PaletteSlot(ref->innerColor)) << ref->sceneObject().name;
  }
  float shares = 0;
  for (const ColorPercentage& cp : s.dna->CreateKey()) shares += cp.percentage;
  EXPECT_FLOAT_EQ(shares, 1.0f) << "every ball carries a palette colour";
}

TEST(ShippedStrand, TheCheckerReportsAStrandWithoutBalls) {
  const struct {
    const char* name;
    const char* children;
    bool error;
  } cases[] = {
      {"NoChildren", "[]", true},
      {"OnlyARung", R"([{"name": "Rung"}])", true},
      {"OneBall", R"([{"name": "Ball", "components": [{"type": "DnaBall"}]}])", false},
  };
  // Registered by hand, so that the checker knows Dna and DnaBall when it meets them in the JSON.
  RegisterDnaComponents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld world;
    game_test::ContentRoot content;
    // An empty main scene leaves the strand prefab as the only content that can raise errors.
    content.Write("scenes/Main.json", "[]");
    content.Write("Resources/Effects/DnaSeq.json", std::string(R"({"name": "DnaSeq", "components": )"
                                                               R"([{"type": "Dna"}], "children": )") +
                                                       c.children + "}");
    // Errors name files from the content root's directory name on, so the expected path is built
    // from the last part of the root's path.
    const std::string file =
        std::filesystem::path(content.path()).filename().string() + "/Resources/Effects/DnaSeq.json";
    std::vector<std::string> got;
    for (const auto& e : CheckContent(content.path()).errors) got.push_back(e.ToString());
    std::vector<std::string> expected;
    if (c.error)
      expected.push_back(file + ": /components/0: a strand needs at least one DnaBall under it, found none");
    EXPECT_EQ(got, expected);
  }
}

TEST(ShippedStrand, TheCheckerReportsAColourElementThatCannotWork) {
  // What every element names; a locked one names its advert button and its lock as well.
  const std::string shown = R"("bElement": "E", "highlightRing": "E", "tFloatingText": "E")";
  const std::string lockedShown = shown + R"(, "bAds": "E", "lockSprite": "E")";
  // fields is the body of the element under test, and errors holds the endings expected after its
  // path. Where a case lists two errors, they must come in the order given, since whole lists are
  // compared.
  const struct {
    const char* name;
    std::string fields;
    std::vector<std::string> errors;
  } cases[] = {
      {"Base", R"("index": 0, "baseSkill": true, )" + shown, {}},
      {"LockedWithItsLabel", R"("index": 4, "baseSkill": false, "unlockLabel": "force", )" + lockedShown, {}},
      {"SlotBeyondThePalette",
       R"("index": 5, "baseSkill": true, )" + shown,
       {"/index: expected a palette slot from 0 to 4, got 5"}},
      {"NegativeSlot",
       R"("index": -1, "baseSkill": true, )" + shown,
       {"/index: expected a palette slot from 0 to 4, got -1"}},
      {"NoButton",
       R"("index": 1, "baseSkill": true, "highlightRing": "E", "tFloatingText": "E", "bElement": null)",
       {"/bElement: not set: the element cannot be pressed"}},
      {"LockedWithoutALabel",
       R"("index": 3, "baseSkill": false, "unlockLabel": "", )" + lockedShown,
       {"/unlockLabel: a skill that starts locked needs the label its unlock is stored under"}},
      {"NoRingNoFloatingName",
       R"("index": 2, "baseSkill": true, "bElement": "E")",
       {"/highlightRing: not set: the chosen element shows no ring",
        "/tFloatingText: not set: no name floats up when the element is chosen"}},
      {"LockedWithoutItsButtonAndLock",
       R"("index": 4, "baseSkill": false, "unlockLabel": "force", )" + shown,
       {"/bAds: a skill that starts locked needs the button that unlocks it",
        "/lockSprite: a skill that starts locked needs the sprite of its lock"}},
      {"BaseNeedsNoButtonNorLock",
       R"("index": 0, "baseSkill": true, "bAds": null, "lockSprite": null, )" + shown,
       {}},
  };
  game_test::UseShippedContent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld world;
    game_test::ContentRoot content;
    // One object carries everything: its Button, Text and DnaElementBt are components 0, 1 and 2,
    // and each "E" in the fields names that same object. This is why the errors expected below
    // start at /0/components/2.
    content.Write("scenes/Main.json", std::string(R"([{"name": "E", "components": [{"type": "Button"}, )"
                                                  R"({"type": "Text"}, {"type": "DnaElementBt", )") +
                                          c.fields + "}]}]");
    const std::string file = std::filesystem::path(content.path()).filename().string() + "/scenes/Main.json";
    std::vector<std::string> got;
    for (const auto& e : CheckContent(content.path()).errors) got.push_back(e.ToString());
    std::vector<std::string> expected;
    for (const std::string& e : c.errors) expected.push_back(file + ": /0/components/2" + e);
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
