// Logging a run's messages must cost linear time: 100,000 messages may take
// at most about 10 times as long as 10,000.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "shell/MessageLogger.h"

namespace {

void BM_LogMessages(benchmark::State& state) {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/quor-log-bench/";
  for (auto _ : state) {
    quor::SetLogFile(folder + "Bench.log");
    quor::ClearMessages();
    for (int64_t i = 0; i < state.range(0); ++i)
      quor::LogMessage("Status", quor::cSourceName, "Copying footprint 1234 of 99999, \"SOT23\"",
                       {.PostToPanel = false, .Progress = true});
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_LogMessages)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
