// The looks of the big moments, each on its own: the race's progress share, a hoop's kick,
// a breathing button, the end screens' texts and icons.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "platform/content/resources.h"
#include "presentation/end_recaps.h"
#include "presentation/moment_looks.h"
#include "presentation/race_feedback.h"
#include "presentation/race_progress.h"
#include "publisher/text_pattern.h"
#include "run/hazard.h"

using namespace game;

// A blank is filled only when its braces close around a number that has an argument. With one
// argument, {2} keeps its braces, and so do {x}, {} and an unclosed {0, while a repeated {0} takes
// the same argument each time.
TEST(TextPattern, BlanksTakeTheirArgumentsInAnyOrderAndOthersStayAsWritten) {
  const struct {
    const char* pattern;
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {"{0} of {1}", {"6", "15"}, "6 of 15"},
      {"Найдено {0} из {1}", {"6", "15"}, "Найдено 6 из 15"},
      {"{1} then {0}, {0} again", {"a", "b"}, "b then a, a again"},
      {"{2} has no argument", {"a"}, "{2} has no argument"},
      {"braces {x} and {} and { stay", {"a"}, "braces {x} and {} and { stay"},
      {"{0}% of the way", {"62"}, "62% of the way"},
      {"no blanks", {}, "no blanks"},
      {"{0", {"a"}, "{0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillPattern(c.pattern, c.args), c.out) << c.pattern;
}

// The share is the way covered over the course's length, held between 0 and 1: on 10..60, z 35
// gives 25 / 50 = 0.5. A course of no length or running backwards has to be caught before the
// division, since 20..10 at 15 would otherwise come out as 0.5 rather than 0.
TEST(RaceProgress, TheShareRunsFromTheStartToTheFinishAndStaysWithinTheBar) {
  const struct {
    float start, finish, z, share;
  } cases[] = {
      {0, 100, 0, 0},     {0, 100, 50, 0.5f}, {0, 100, 100, 1}, {0, 100, 130, 1}, {0, 100, -5, 0},
      {10, 60, 35, 0.5f}, {5, 5, 5, 0},       {20, 10, 15, 0},  // a course without a way along it
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(RaceProgress::CourseShare(c.start, c.finish, c.z), c.share)
        << c.start << ".." << c.finish << " at " << c.z;
}

TEST(RaceFeedback, AKickWidensFastComesBackSlowlyAndEndsWhereItStarted) {
  const float seconds = 0.7f;
  EXPECT_EQ(RaceFeedback::KickCurve(0, seconds), 0);
  EXPECT_EQ(RaceFeedback::KickCurve(seconds, seconds), 0);
  // A time past the end must give exactly 0 too, so a frame that oversteps the kick leaves no
  // widening behind.
  EXPECT_EQ(RaceFeedback::KickCurve(2 * seconds, seconds), 0);
  EXPECT_EQ(RaceFeedback::KickCurve(0.1f, 0), 0) << "a kick of no time";
  EXPECT_NEAR(RaceFeedback::KickCurve(0.25f * seconds, seconds), 1, 1e-5f) << "the height, a quarter in";
  // The walk starts at the peak, 0.175 s of 0.7, where the curve is 1; from there no sample may
  // rise above the one before it, apart from float rounding.
  float last = 1;
  for (float t = 0.25f * seconds; t < seconds; t += 0.02f) {
    const float v = RaceFeedback::KickCurve(t, seconds);
    EXPECT_LE(v, last + 1e-6f) << "coming back at " << t;
    last = v;
  }
  // Both samples, 0.07 s and 0.14 s, lie before the peak, so this checks the rising side.
  EXPECT_LT(RaceFeedback::KickCurve(0.1f * seconds, seconds),
            RaceFeedback::KickCurve(0.2f * seconds, seconds));
}

TEST(Pulse, EachBreathSwellsOnceAndSettlesBackToTheButtonsSize) {
  const float period = 1.1f;
  EXPECT_EQ(Pulse::Breath(0, period), 0);
  EXPECT_NEAR(Pulse::Breath(period, period), 0, 1e-6f);
  EXPECT_NEAR(Pulse::Breath(period / 2, period), 1, 1e-6f);
  // Two and a half periods is the middle of the third breath, so the curve must repeat and not
  // stop after one.
  EXPECT_NEAR(Pulse::Breath(period * 2.5f, period), 1, 1e-5f) << "every breath alike";
  for (float t = 0; t < 3 * period; t += 0.05f) {
    EXPECT_GE(Pulse::Breath(t, period), 0);
    EXPECT_LE(Pulse::Breath(t, period), 1);
  }
}

TEST(EndRecaps, TimesShowOneDecimalAndTheirUnit) {
  // Rounding may carry into the whole seconds, as 7.96 becomes 8.0, and a negative time reads as
  // zero.
  const std::pair<float, const char*> cases[] = {
      {12.34f, "12.3 s"}, {7.96f, "8.0 s"}, {0, "0.0 s"}, {-1, "0.0 s"}, {123.46f, "123.5 s"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatSeconds(seconds), text) << seconds;
}

// Every way a run can end has its icon in the content, named as the cause is.
TEST(EndRecaps, EveryCauseOfALossHasItsIconAndNoCauseHasNone) {
  game_test::UseShippedContent();
  EXPECT_EQ(LoseRecap::CauseIconPath(DeathCause::None), "");
  // Walking the enum's own table brings a newly added cause under this check without a change
  // here.
  for (const platform::EnumEntry& e : platform::EnumNames<DeathCause>::entries) {
    const auto cause = static_cast<DeathCause>(e.value);
    if (cause == DeathCause::None) continue;
    const std::string path = LoseRecap::CauseIconPath(cause);
    EXPECT_EQ(path, "Sprites/Causes/" + std::string(e.name));
    EXPECT_TRUE(std::filesystem::exists(platform::Resources::contentRoot() / "Resources" / (path + ".png")))
        << path;
  }
}
