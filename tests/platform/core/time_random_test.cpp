/*
 * Checks that the shared Random generator and separate RandomStream objects stay within their
 * ranges and replay from a seed, and that Color equality forgives tiny differences. The shared
 * generator is one static sequence, so both random tests seed it before drawing.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"

using namespace platform;

TEST(Random, RangesAndSeedReplay) {
  Random::Seed(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5) << "integer ranges exclude the upper bound";
    seen.insert(v);
    const float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    const float u = Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
  // All of 0 to 4 must have come up, so a generator stuck on part of the range fails too.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(3, 3), 3);
  Random::Seed(7);
  const int a = Random::Range(0, 1000000);
  Random::Seed(7);
  EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(RandomStream, RangesReplayAndLeaveTheSharedSequenceAlone) {
  // Notes the first shared draw after seed 42, then rewinds; the 2000 stream draws below must not
  // move that sequence on.
  Random::Seed(42);
  const int shared = Random::Range(0, 1000000);
  Random::Seed(42);
  RandomStream a(9), b(9), c(10);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = a.Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    seen.insert(v);
    const float f = a.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    const float u = a.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(a.Range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(Random::Range(0, 1000000), shared) << "a stream's draws are not the shared generator's";
  std::vector<float> fromB, fromC, again;
  for (int i = 0; i < 8; ++i) {
    fromB.push_back(b.Value());
    fromC.push_back(c.Value());
  }
  b.Seed(9);
  for (int i = 0; i < 8; ++i) again.push_back(b.Value());
  EXPECT_EQ(fromB, again);
  EXPECT_NE(fromB, fromC);
}

TEST(Color, ApproximateEqualityThreshold) {
  // A gap of 0.000005 counts as equal and one of 0.00002 does not, so the threshold lies between
  // them.
  EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.500005f, 1));
  EXPECT_NE(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.50002f, 1));
}
