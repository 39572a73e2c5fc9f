/*
 * Checks which palette symbol a painted ball shows and where that symbol sits. Both tests build a
 * DnaWorld, start play and hang a symbol object with its own sprites under ball 0. Painting the
 * ball drives the rest: the slot of the new colour picks the sprite and decides whether the
 * renderer is on. The second test then lets the strand turn and compares the symbol's pose with
 * the ball and the camera.
 */
#include "dna/ball_symbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dna/dna_world.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "support/near.h"

using namespace platform;
using namespace game;
using dna_test::DnaWorld;
using dna_test::kGrey;
using dna_test::kPalette;
using testing_support::Near;

namespace {

/// A ball of the world with its symbol child: one sprite per palette slot, drawn off.
struct SymbolBall {
  DnaBall* ball;
  BallSymbol* symbol;
  SpriteRenderer* renderer;
  std::vector<std::shared_ptr<Sprite>> sprites;

  SymbolBall(DnaWorld& r, int index) : ball(r.balls[static_cast<std::size_t>(index)]) {
    SceneObject* o = r.w.world.Create("Symbol", &ball->transform());
    o->transform().SetLocalScale(Vec3(0.5f));
    renderer = o->AddComponent<SpriteRenderer>();
    // Starts off, so a renderer found enabled later was switched on by painting and not by this
    // setup.
    renderer->SetEnabled(false);
    symbol = o->AddComponent<BallSymbol>();
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
      sprites.push_back(std::make_shared<Sprite>());
      symbol->symbols.emplace_back(sprites.back());
    }
  }
};

TEST(BallSymbol, APaintedBallShowsTheSymbolOfItsColoursSlotAndNoneOutsideThePalette) {
  DnaWorld r(2);
  r.Play();
  SymbolBall s(r, 0);
  EXPECT_EQ(s.symbol->shownSlot(), -1);
  EXPECT_FALSE(s.renderer->enabled());

  s.ball->PaintBall(kPalette[3]);
  EXPECT_EQ(s.symbol->shownSlot(), 3);
  EXPECT_TRUE(s.renderer->enabled());
  EXPECT_EQ(s.renderer->sprite.Get(), s.sprites[3].get());

  s.ball->PaintBall(kPalette[1]);  // a repaint follows the new colour
  EXPECT_EQ(s.symbol->shownSlot(), 1);
  EXPECT_EQ(s.renderer->sprite.Get(), s.sprites[1].get());

  s.ball->PaintBall(kGrey);  // no stat: no symbol rather than a wrong one
  EXPECT_EQ(s.symbol->shownSlot(), -1);
  EXPECT_FALSE(s.renderer->enabled());
}

TEST(BallSymbol, AShownSymbolFacesTheCameraFromTheBallsNearSurfaceWhileTheStrandTurns) {
  DnaWorld r(3);
  r.Play();
  SymbolBall s(r, 0);
  s.ball->PaintBall(kPalette[2]);
  r.dna->canRotate = true;
  const Transform& camera = r.camera->transform();
  // The camera looks along its local +Z, so the negated axis points back at the viewer. It is
  // taken once, before the loop, which relies on the camera holding still while the strand turns.
  const Vec3 towardsCamera = -(camera.rotation() * Vec3(0, 0, 1));
  for (int frame = 0; frame < 64; ++frame) {
    // Three steps a pass over 64 passes sample the pose along 192 frames of turning.
    r.Step(3);
    SCOPED_TRACE(frame);
    const Transform& t = s.symbol->transform();
    const Vec3 ball = s.ball->transform().position();
    // Punches resize the ball; the symbol keeps to its surface through them.
    const float radius = 0.5f * s.ball->transform().lossyScale().x;
    EXPECT_TRUE(Near(t.position(), ball + towardsCamera * radius * BallSymbol::SURFACE_OFFSET, 1e-4f));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), camera.rotation())), 1.0f, 1e-5f) << "turned as the camera";
  }
  EXPECT_NE(r.dna->transform().rotation(), Quat(1, 0, 0, 0)) << "the strand did turn";
}

}  // namespace
