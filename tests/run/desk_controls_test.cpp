#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "race_world.h"

using namespace platform;
using namespace game;
using race_test::RaceWorld;

namespace {

/// Keys held from the next frame on, released when the test's scope ends.
struct HeldKeys {
  std::vector<Key> keys;
  explicit HeldKeys(std::initializer_list<Key> k) : keys(k) {
    for (Key key : keys) Input::PressKey(key);
  }
  ~HeldKeys() {
    for (Key key : keys) Input::ReleaseKey(key);
    Input::SetGamepadStick({0, 0});
  }
};

struct DeskCase {
  const char* name;
  std::vector<Key> keys;
  Vec2 pad;
  Vec3 expected;  // ground covered in one second at speed 10, from a walker facing +Z at rest
};
void PrintTo(const DeskCase& c, std::ostream* os) {
  *os << c.name;
}

class DeskControls : public ::testing::TestWithParam<DeskCase> {};

// Keys and the gamepad steer a walker as the on-screen stick does, relative to the view.
TEST_P(DeskControls, KeysAndPadRunAWalkerAsTheStickWould) {
  const DeskCase& c = GetParam();
  RaceWorld r;
  r.Step();
  r.Run(DinoType::Walk, 10);
  const Vec3 start = r.Position();
  HeldKeys held({});
  for (Key k : c.keys) {
    Input::PressKey(k);
    held.keys.push_back(k);
  }
  Input::SetGamepadStick(c.pad);
  r.Step(51);  // the first frame only reads the direction
  const Vec3 moved = r.Position() - start;
  EXPECT_NEAR(moved.x, c.expected.x, 0.4f);
  EXPECT_NEAR(moved.z, c.expected.z, 0.4f);
  EXPECT_LE(glm::length(r.mc->movementInputDirection()), 1.0f + 1e-5f);
}

const float kDiag = 10.0f / std::sqrt(2.0f);

INSTANTIATE_TEST_SUITE_P(
    Table, DeskControls,
    ::testing::Values(DeskCase{"UpArrowIsFullForward", {Key::Up}, {0, 0}, {0, 0, 10}},
                      DeskCase{"WIsFullForward", {Key::W}, {0, 0}, {0, 0, 10}},
                      DeskCase{"DIsRight", {Key::D}, {0, 0}, {10, 0, 0}},
                      DeskCase{"LeftArrowIsLeft", {Key::Left}, {0, 0}, {-10, 0, 0}},
                      DeskCase{"DiagonalIsNormalised", {Key::Up, Key::Right}, {0, 0}, {kDiag, 0, kDiag}},
                      DeskCase{"OppositeKeysCancel", {Key::A, Key::D}, {0, 0}, {0, 0, 0}},
                      DeskCase{"KeyAndPadTogetherStayAtFullSpeed", {Key::W}, {0, 1}, {0, 0, 10}},
                      DeskCase{"PadInsideTheDeadZoneIsAtRest", {}, {0.1f, 0.1f}, {0, 0, 0}},
                      DeskCase{"PadPushedUpIsForward", {}, {0, 1}, {0, 0, 10}},
                      DeskCase{"PadHalfRightIsStillAFullSpeedTurn", {}, {0.5f, 0}, {10, 0, 0}}),
    [](const ::testing::TestParamInfo<DeskCase>& i) { return std::string(i.param.name); });

// A held key moves a flyer's steering offsets by a fixed drag each physics step, as a steady
// finger would, up to the bound; releasing it leaves them where they are, as lifting a finger does.
TEST(DeskControls, AHeldKeySteersAFlyerByAFixedDragPerStepUpToTheBound) {
  RaceWorld r;
  r.rb->useGravity = false;
  r.mc->sensibilityX = 40;
  r.mc->sensibilityY = 40;
  r.mc->clampMultiplier = 1.2f;
  r.Step();
  r.Run(DinoType::Fly, 10);
  {
    HeldKeys up({Key::Up});
    r.Step(10);  // held from the first frame's input on: ten steps
    EXPECT_NEAR(r.mc->position().y, 0.5f, 1e-4f) << "2 pixels per step over a sensibility of 40";
    EXPECT_FLOAT_EQ(r.mc->position().x, 0.0f);
    r.Step(30);
    EXPECT_FLOAT_EQ(r.mc->position().y, 1.2f);
  }
  r.Step(5);
  EXPECT_FLOAT_EQ(r.mc->position().y, 1.2f) << "released: the offsets stay";
  {
    HeldKeys leftDown({Key::A, Key::S});
    r.Step(2);
    const Vec2 p = r.mc->position();
    EXPECT_LT(p.x, 0.0f);
    EXPECT_NEAR(p.x, -(1.2f - p.y), 1e-4f) << "the diagonal moves both offsets alike";
  }
  {
    Input::SetGamepadStick({0.1f, 0});  // inside the dead zone
    const Vec2 before = r.mc->position();
    r.Step(5);
    EXPECT_EQ(r.mc->position(), before);
    Input::SetGamepadStick({0, 0});
  }
}

}  // namespace
