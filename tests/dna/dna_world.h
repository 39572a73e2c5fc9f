#pragma once
// DnaWorld: the game's singletons with what painting needs around them, built in code: the
// effects catalogue ("Storm", "MagicExplosion"), a player holding the five-colour palette, a
// camera rig whose scene camera looks down +Z at the origin, the touch input on the DnaBall
// layer, and a strand of balls standing in a row across the view.

#include <functional>
#include <string>
#include <vector>

#include "dna/dna.h"
#include "dna/dna_ball.h"
#include "dna/input_controller.h"
#include "frame/game_world_fixture.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/view/camera.h"
#include "run/cam.h"
#include "run/player.h"

namespace dna_test {

/// The palette in slot order: resistance, speed, health, stamina, force.
extern const std::vector<platform::Color> kPalette;
/// The unpainted grey.
extern const platform::Color kGrey;
inline constexpr int kDnaBallLayer = 9;

struct DnaWorld {
  /// `balls` balls one metre apart along X at z = 0, the strand at rest (canRotate false) so
  /// that the balls stay where the finger aims unless a test turns it.
  /// `beforeBuild` runs before the singletons are made (advert settings, a preference file).
  explicit DnaWorld(int balls = 4, platform::Vec3 ballScale = {0.6f, 0.6f, 0.6f},
                    const std::function<void(game_test::GameWorld&)>& beforeBuild = {});

  game::Game& game() { return *w.game; }
  void Step(int frames = 1) { w.world.Step(frames, kDelta); }
  void StepSeconds(float s) { w.world.StepSeconds(s, kDelta); }
  void Play() { game().SetState(game::States::Playing); }
  /// Screen pixels of a world point, as the finger would touch it.
  platform::Vec2 ScreenOf(const platform::Vec3& p) const;
  platform::Vec2 ScreenOf(const game::DnaBall& b) const;
  /// A whole drag through the host's pointer queue: down at `from`, a frame, then one move to
  /// each of `to` with a frame after each; the finger stays down.
  void Drag(platform::Vec2 from, const std::vector<platform::Vec2>& to);
  void Lift(platform::Vec2 at);
  /// Copies of the named effect anywhere in the scene.
  int CountObjects(const std::string& name);

  /// Frames of 1/64 s add up exactly in binary floats.
  static constexpr float kDelta = 1.0f / 64.0f;

  game_test::GameWorld w;
  game::Player* player = nullptr;
  game::Cam* cam = nullptr;
  platform::Camera* camera = nullptr;
  game::InputController* input = nullptr;
  game::Dna* dna = nullptr;
  std::vector<game::DnaBall*> balls;
};

}  // namespace dna_test
