// The console report of Google Benchmark that also keeps, for the ratio tables the benchmarks print after
// their runs, the real time of every benchmark by the name it was registered under: with repetitions
// (--benchmark_repetitions=N) the fastest of them, which steadies the ratios on a busy machine.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tph::bench {

class RunTimesReporter : public benchmark::ConsoleReporter {
public:
  // Coloured only on a terminal: a log written to a file carries no escape codes, so that a filter of its
  // lines sees them as printed.
  RunTimesReporter() : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& inRuns) override {
    for (const Run& run : inRuns) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const double time = run.GetAdjustedRealTime();
      const auto [entry, added] = mFastest.try_emplace(run.run_name.function_name, time);
      if (!added) entry->second = std::min(entry->second, time);
    }
    ConsoleReporter::ReportRuns(inRuns);
  }
  // In the run's time unit; 0 for a benchmark that was filtered out or failed.
  double Time(const std::string& inName) const {
    const auto found = mFastest.find(inName);
    return found != mFastest.end() ? found->second : 0.0;
  }
  // The time of one benchmark divided by another's; 0 when either did not run.
  double Ratio(const std::string& inName, const std::string& inBaseName) const {
    const double base = Time(inBaseName), time = Time(inName);
    return base > 0 && time > 0 ? time / base : 0.0;
  }

private:
  std::map<std::string, double> mFastest;
};

// The body of a benchmark that runs a shell command once per iteration (its messages dropped); a failing
// run ends the benchmark with inFailure.
inline void RunCommandEachIteration(benchmark::State& ioState, const std::string& inCommand,
                                    const char* inFailure = "the tool failed") {
  const std::string command = inCommand + " 2> /dev/null";
  for (auto _ : ioState) {
    if (std::system(command.c_str()) != 0) {
      ioState.SkipWithError(inFailure);
      return;
    }
  }
}

// The same for sox with the arguments.
inline void RunSoxEachIteration(benchmark::State& ioState, const std::string& inArguments) {
  RunCommandEachIteration(ioState, "sox " + inArguments, "sox failed");
}

}  // namespace tph::bench
