#include <gtest/gtest.h>

#include "platform/tween/ease.h"

using namespace platform;

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndPassesItsMiddleValue) {
  struct Case {
    Ease ease;
    float t;
    float expected;  // worked out by hand from the curve's definition
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 0.2928932f},      // 1 - cos(pi/4)
      {Ease::OutSine, 0.5f, 0.7071068f},     // sin(pi/4)
      {Ease::InOutSine, 0.25f, 0.1464466f},  // (1 - cos(pi/4)) / 2
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start before it leaves
      {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots the end before it settles
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::Flash, 0.5f, 0.5f},  // one flash: half way there at half time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 0), 0);
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 1), 1);
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
  for (const EnumEntry& e : EnumNames<Ease>::entries) {
    bool covered = false;
    for (const Case& c : cases) covered |= static_cast<int>(c.ease) == e.value;
    EXPECT_TRUE(covered) << e.name << " has no case";
  }
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, -3), 0) << "progress is clamped";
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 7), 1);
}

TEST(Ease, FlashGoesToTheEndAndBackAndAnEvenCountEndsAtTheStart) {
  // Two flashes: there at half time, back at the end.
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.5f, 2), 1, 1e-6f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 1, 2), 0);
  // Four flashes (two blinks): at the end value at 1/4 and 3/4, at the start at 1/2 and 1.
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.25f, 4), 1, 1e-6f);
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.5f, 4), 0, 1e-6f);
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.75f, 4), 1, 1e-6f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 1, 4), 0);
  // An odd count ends on the end value.
  EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 1, 3), 1);
  EXPECT_NEAR(EaseValue(Ease::Flash, 2.0f / 3.0f, 3), 0, 1e-6f);
  // Never beyond either end.
  for (int i = 0; i <= 100; ++i) {
    const float v = EaseValue(Ease::Flash, i / 100.0f, 6);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
  }
}
