/*
 * Checks how the bot's one-line level reports are read and added up, and how a child process is
 * run with its output handed over line by line. ParseLevelLine splits one line or refuses it, and
 * AutoplayTally takes raw lines and keeps running totals from those that are level reports. The
 * child tests start real /bin/sh commands, so they need a POSIX system.
 */
#include "autoplay_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_run.h"

using bench_support::AutoplayTally;
using bench_support::ParseLevelLine;

TEST(AutoplayLines, ReadsEveryOutcomeOfTheBotsLine) {
  struct Case {
    const char* line;
    int count;
    const char* level;
    const char* dino;
    const char* outcome;
    const char* cause;
    long frames;
    double seconds;
  };
  // Names and causes may hold spaces, so the outcome word and "frames" mark where they end: in
  // "Long Neck lost Flame Turret frames" the name is what stands before "lost" and the cause what
  // stands between it and "frames". A level won or stuck has an empty cause.
  const std::vector<Case> cases = {
      {"level 3 Map2 Sicklefoot won frames 1246 seconds 17.3", 3, "Map2", "Sicklefoot", "won", "", 1246,
       17.3},
      {"level 6 Map5 Sicklefoot lost water frames 592 seconds 4.9", 6, "Map5", "Sicklefoot", "lost", "water",
       592, 4.9},
      {"level 7 Map5 Sicklefoot stuck frames 18000 seconds 300.0", 7, "Map5", "Sicklefoot", "stuck", "",
       18000, 300.0},
      // A name of two words, a cause of two words.
      {"level 9 Map8 Long Neck lost Flame Turret frames 10 seconds 0.2", 9, "Map8", "Long Neck", "lost",
       "Flame Turret", 10, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto line = ParseLevelLine(c.line);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->count, c.count);
    EXPECT_EQ(line->level, c.level);
    EXPECT_EQ(line->dino, c.dino);
    EXPECT_EQ(line->outcome, c.outcome);
    EXPECT_EQ(line->cause, c.cause);
    EXPECT_EQ(line->frames, c.frames);
    EXPECT_DOUBLE_EQ(line->seconds, c.seconds);
  }
}

TEST(AutoplayLines, RefusesOtherLines) {
  // The last five each break a good line in one place: no seconds, a count that is no number,
  // negative frames, an unknown outcome, and a stray letter after the seconds.
  for (const char* text :
       {"", "quitting after 20 frames", "level 3 Map2 Sicklefoot won frames 12",
        "level x Map2 Sicklefoot won frames 1 seconds 1", "level 3 Map2 Sicklefoot won frames -1 seconds 1",
        "level 3 Map2 Sicklefoot drew frames 1 seconds 1",
        "level 3 Map2 Sicklefoot won frames 1 seconds 1.5x"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseLevelLine(text).has_value());
  }
}

TEST(AutoplayLines, TallyAddsTheLevelsAndKnowsWhenEveryMapWasWon) {
  AutoplayTally tally;
  // Zero maps out of an empty tally does not count as having won them all.
  EXPECT_FALSE(tally.WonAll(0));
  EXPECT_TRUE(tally.Add("level 1 Map0 Sicklefoot won frames 600 seconds 10.0"));
  // The result tells whether the line was a level report; any other line leaves the totals alone.
  EXPECT_FALSE(tally.Add("log line in between"));
  EXPECT_TRUE(tally.Add("level 2 Map1 Sicklefoot lost water frames 120 seconds 2.0"));
  EXPECT_FALSE(tally.WonAll(2));
  EXPECT_TRUE(tally.Add("level 3 Map1 Wavefin stuck frames 18000 seconds 300.0"));
  EXPECT_FALSE(tally.WonAll(2));
  EXPECT_TRUE(tally.Add("level 4 Map1 Wavefin won frames 300 seconds 5.0"));
  // Map1 was lost and then stuck before this win. Earlier failures do not matter, nor does the
  // dino that wins.
  EXPECT_TRUE(tally.WonAll(2));
  EXPECT_FALSE(tally.WonAll(3));
  EXPECT_EQ(tally.levels(), 4);
  // Lost and stuck levels count too: 600 + 120 + 18000 + 300 = 19020 frames, and 10 + 2 + 300 + 5
  // = 317 seconds.
  EXPECT_EQ(tally.frames(), 19020);
  EXPECT_DOUBLE_EQ(tally.gameSeconds(), 317.0);
  EXPECT_EQ(tally.stuck(), 1);
  EXPECT_EQ(tally.distinctWon(), 2);
  EXPECT_EQ(tally.won(), 2);
}

TEST(ChildRun, ReportsTheChildsLinesItsExitAndCanStopIt) {
  std::vector<std::string> seen;
  bench_support::ChildOptions o;
  // The child's own shell expands BENCH_WORD, so the second line shows that the variable reached
  // it.
  o.args = {"/bin/sh", "-c", "echo one; echo \"$BENCH_WORD\"; exit 3"};
  o.env = {{"BENCH_WORD", "two"}};
  o.onLine = [&](const std::string& line) {
    seen.push_back(line);
    // False lets the child go on; true asks for it to be stopped.
    return false;
  };
  const auto done = bench_support::RunChild(o);
  EXPECT_TRUE(done.ran);
  EXPECT_EQ(done.exitCode, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
  EXPECT_GT(done.peakRssMb, 0);

  // Asked to stop after its first line, a child that would print forever ends by the signal.
  seen.clear();
  o.args = {"/bin/sh", "-c", "while true; do echo more; sleep 0.01; done"};
  o.onLine = [&](const std::string& line) {
    seen.push_back(line);
    return true;
  };
  const auto stopped = bench_support::RunChild(o);
  EXPECT_TRUE(stopped.ran);
  // An end by signal has no exit status, and -1 stands for that. More lines may arrive before the
  // child dies, so their number is not checked.
  EXPECT_EQ(stopped.exitCode, -1);
  EXPECT_FALSE(seen.empty());

  // A program that cannot be started gives 127, the status shells use for a command not found. A
  // run without a line callback is allowed.
  o.args = {"/nonexistent/program"};
  o.onLine = nullptr;
  EXPECT_EQ(bench_support::RunChild(o).exitCode, 127);
}
