/*
 * Builds Google Benchmark run records by hand, hands them to MedianTimes in the groupings of
 * several report modes, and checks the median and the number of runs it gives for a name.
 */
#include "median_times.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bench_support::MedianTimes;
using BenchRun = MedianTimes::Run;

namespace {

BenchRun Single(const std::string& name, double milliseconds) {
  BenchRun r;
  r.run_name.function_name = name;
  r.run_type = BenchRun::RT_Iteration;
  r.time_unit = benchmark::kMillisecond;
  r.iterations = 3;
  // The library keeps the sum over all iterations in seconds: 40 ms over 3 iterations is stored as
  // 0.12.
  r.real_accumulated_time = milliseconds * r.iterations / 1000.0;
  return r;
}

BenchRun Aggregate(const std::string& name, const std::string& which, double milliseconds, int repetitions) {
  BenchRun r = Single(name, milliseconds);
  r.run_type = BenchRun::RT_Aggregate;
  r.aggregate_name = which;
  r.repetitions = repetitions;
  r.iterations = 1;  // aggregates hold their statistic, not a sum over iterations
  r.real_accumulated_time = milliseconds / 1000.0;
  return r;
}

}  // namespace

TEST(MedianTimes, GivesTheMedianInEveryReportMode) {
  const std::string a = "BM_A";
  struct Case {
    const char* mode;
    std::vector<std::vector<BenchRun>> reports;  // one entry per call the library makes
    double median;
    int runs;
  } cases[] = {
      {"one run", {{Single(a, 40)}}, 40, 1},
      {"repetitions, the last not the median",
       {{Single(a, 50), Single(a, 30), Single(a, 10)},
        {Aggregate(a, "mean", 30, 3), Aggregate(a, "median", 30, 3), Aggregate(a, "stddev", 20, 3)}},
       30,
       3},
      {"aggregates only", {{Aggregate(a, "mean", 33, 3), Aggregate(a, "median", 20, 3)}}, 20, 3},
      {"interleaved repetitions, reported one at a time, no aggregates",
       {{Single(a, 10)}, {Single(a, 40)}, {Single(a, 20)}, {Single(a, 30)}},
       25,
       4},
  };
  // Mean and deviation must not be taken for the median, nor aggregates counted as further runs.
  // With aggregates only, the count comes from their repetitions field. Without them, 10, 40, 20
  // and 30 give (20 + 30) / 2 = 25, so runs must be kept from one Add to the next.
  for (const Case& c : cases) {
    MedianTimes times;
    for (const auto& report : c.reports) times.Add(report);
    const auto median = times.Of(a);
    ASSERT_TRUE(median) << c.mode;
    EXPECT_DOUBLE_EQ(median->time, c.median) << c.mode;
    EXPECT_EQ(median->runs, c.runs) << c.mode;
    EXPECT_FALSE(times.Of("BM_Other")) << c.mode;
  }
}
