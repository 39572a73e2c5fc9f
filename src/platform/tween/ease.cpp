/*
 * Computes the easing curves as plain functions of progress, without state. EaseValue clamps its
 * input and picks the formula; the power families from Quad to Quint share In, Out and InOut and
 * differ only in the exponent.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The customary overshoot of the Back curves: about 10 % beyond the end value.
constexpr float kBack = 1.70158f;

float Pow(float x, int p) {
  float r = 1;
  for (int i = 0; i < p; ++i) r *= x;
  return r;
}
float In(float t, int p) {
  return Pow(t, p);
}
float Out(float t, int p) {
  return 1 - Pow(1 - t, p);
}
float InOut(float t, int p) {
  return t < 0.5f ? Pow(2.0f, p - 1) * Pow(t, p) : 1 - Pow(-2 * t + 2, p) / 2;
}

}  // namespace

float EaseValue(Ease ease, float t, int flashCount) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return In(t, 2);
    case Ease::OutQuad:
      return Out(t, 2);
    case Ease::InOutQuad:
      return InOut(t, 2);
    case Ease::InCubic:
      return In(t, 3);
    case Ease::OutCubic:
      return Out(t, 3);
    case Ease::InOutCubic:
      return InOut(t, 3);
    case Ease::InQuart:
      return In(t, 4);
    case Ease::OutQuart:
      return Out(t, 4);
    case Ease::InOutQuart:
      return InOut(t, 4);
    case Ease::InQuint:
      return In(t, 5);
    case Ease::OutQuint:
      return Out(t, 5);
    case Ease::InOutQuint:
      return InOut(t, 5);
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      const float c = kBack * 1.525f;
      if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
      const float u = 2 * t - 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::Flash: {
      const int n = std::max(flashCount, 1);
      // sin(k pi) is not exactly 0 in floats; snap the end so an even count lands on its start.
      if (t >= 1) return n % 2 == 0 ? 0.0f : 1.0f;
      // Squaring keeps the value in 0 to 1 and makes each of the n legs half a wave. With n = 2
      // the peak of 1 falls at t = 0.5, and the value is back near 0 by the end.
      const float s = std::sin(kPi * static_cast<float>(n) * t / 2);
      return s * s;
    }
  }
  // Reached only by a value outside the enumeration, which then behaves as Linear.
  return t;
}

}  // namespace platform
