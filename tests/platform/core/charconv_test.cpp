/*
 * Pins the exact text that numbers are written as, and how far a read goes and what it yields.
 * Text wraps ToChars for the writing side; the reading side calls FromChars directly and checks
 * the error code, the value and the stopping point.
 */
#include "platform/core/charconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

// The number conversions every build shares: the standard library's on the desktop, the C
// library's in the web build. The same table holds both to the standard's answers.

using platform::FromChars;
using platform::ToChars;

namespace {

template <class T>
std::string Text(T value) {
  char buffer[64];
  const auto r = ToChars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(r.ec, std::errc());
  // ToChars writes no terminating null, so the string ends at the returned pointer.
  return std::string(buffer, r.ptr);
}

}  // namespace

TEST(CharConv, WritesTheShortestTextThatReadsBackTheSame) {
  EXPECT_EQ(Text(0.1f), "0.1");
  EXPECT_EQ(Text(0.1), "0.1");
  EXPECT_EQ(Text(1.0f / 3.0f), "0.33333334");
  EXPECT_EQ(Text(-2.5f), "-2.5");
  EXPECT_EQ(Text(16777216.0f), "16777216");
  EXPECT_EQ(Text(1e-7f), "1e-07");
  EXPECT_EQ(Text(12), "12");
  // The values reach from the smallest normal float up to 1e30, and each must come back exactly
  // equal, not merely close.
  for (const float f : {3.14159274f, 1e30f, 1.17549435e-38f, 0.3f, 123456.789f}) {
    float back = 0;
    const std::string s = Text(f);
    FromChars(s.data(), s.data() + s.size(), back);
    EXPECT_EQ(back, f) << s;
  }
}

TEST(CharConv, ReadsWhatTheStandardReadsAndNothingMore) {
  // `used` is the number of characters consumed: "0x10" reads as 0 and stops at the x, while
  // "1e999" is consumed whole although it is out of range.
  const struct {
    std::string_view text;
    bool ok;
    double value;
    std::size_t used;
  } cases[] = {
      {"1.5", true, 1.5, 3}, {"-0.25x", true, -0.25, 5}, {"1e3", true, 1000, 3}, {"+1", false, 0, 0},
      {" 1", false, 0, 0},   {"", false, 0, 0},          {"0x10", true, 0, 1},   {".5", true, 0.5, 2},
      {"abc", false, 0, 0},  {"1e999", false, 0, 5},
  };
  for (const auto& c : cases) {
    double value = 0;
    const auto r = FromChars(c.text.data(), c.text.data() + c.text.size(), value);
    EXPECT_EQ(r.ec == std::errc(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    // For text that is no number at all, the stopping point is not compared.
    if (c.ok || r.ec == std::errc::result_out_of_range) {
      EXPECT_EQ(static_cast<std::size_t>(r.ptr - c.text.data()), c.used) << c.text;
    }
  }
  float fixed = 0;
  const std::string_view exponent = "2e3";
  const auto r =
      FromChars(exponent.data(), exponent.data() + exponent.size(), fixed, std::chars_format::fixed);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(fixed, 2.0f) << "a fixed read stops before the exponent";
  EXPECT_EQ(r.ptr, exponent.data() + 1);
  float infinite = 0;
  const std::string_view inf = "inf";
  EXPECT_EQ(FromChars(inf.data(), inf.data() + inf.size(), infinite).ec, std::errc());
  EXPECT_TRUE(std::isinf(infinite));
}
