#pragma once
// MedianTimes: what a benchmark reporter is handed, kept as each benchmark's median real time,
// whatever the report mode. With --benchmark_repetitions the library reports every run and then
// the aggregates; with --benchmark_report_aggregates_only the single runs never reach a
// reporter, so the median aggregate is all there is; a lone run is its own median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

class MedianTimes {
 public:
  using Run = benchmark::BenchmarkReporter::Run;

  struct Median {
    double time;  // in the benchmark's time unit
    int runs;     // how many runs it was taken over
  };

  void Add(const std::vector<Run>& runs) {
    for (const Run& r : runs) {
      Times& t = times_[r.run_name.function_name];
      if (r.run_type == Run::RT_Iteration) {
        t.runs.push_back(r.GetAdjustedRealTime());
      } else if (r.aggregate_name == "median") {
        t.median = Median{r.GetAdjustedRealTime(), static_cast<int>(r.repetitions)};
      }
    }
  }

  /// The median of the benchmark registered as `functionName` ("BM_WallPieces_RawBullet").
  std::optional<Median> Of(const std::string& functionName) const {
    const auto found = times_.find(functionName);
    if (found == times_.end()) return std::nullopt;
    const Times& t = found->second;
    if (t.median) return t.median;
    if (t.runs.empty()) return std::nullopt;
    std::vector<double> sorted = t.runs;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double middle = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    return Median{middle, static_cast<int>(n)};
  }

 private:
  struct Times {
    std::vector<double> runs;
    std::optional<Median> median;  // the library's own, when it made aggregates
  };
  std::map<std::string, Times> times_;
};

}  // namespace bench_support
