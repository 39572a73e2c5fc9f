#pragma once
// Near: component by component comparison of vectors and colours within a tolerance, as a
// GoogleTest assertion so that a failure names both values: EXPECT_TRUE(Near(got, want, 1e-4f)).

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/core/math.h"

namespace testing_support {

namespace detail {
template <class Components>
::testing::AssertionResult NearComponents(const Components& actual, const Components& expected, int count,
                                          float tolerance) {
  bool near = true;
  std::ostringstream a, e;
  for (int i = 0; i < count; ++i) {
    // Written so that a NaN component is never near.
    if (!(std::abs(actual[i] - expected[i]) <= tolerance)) near = false;
    a << (i ? ", " : "(") << actual[i];
    e << (i ? ", " : "(") << expected[i];
  }
  if (near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << a.str() << ") is not within " << tolerance << " of " << e.str() << ")";
}
}  // namespace detail

template <glm::length_t L, glm::qualifier Q>
::testing::AssertionResult Near(const glm::vec<L, float, Q>& actual, const glm::vec<L, float, Q>& expected,
                                float tolerance) {
  return detail::NearComponents(actual, expected, static_cast<int>(L), tolerance);
}

inline ::testing::AssertionResult Near(const platform::Color& actual, const platform::Color& expected,
                                       float tolerance) {
  const float a[] = {actual.r, actual.g, actual.b, actual.a};
  const float e[] = {expected.r, expected.g, expected.b, expected.a};
  return detail::NearComponents(a, e, 4, tolerance);
}

}  // namespace testing_support
