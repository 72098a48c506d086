// The whole publish of one record workbook through the run engine, from
// LoadWorkbook to the last compile, on a generated component system: 10,000
// or 20,000 records in 50 packages naming 500 symbols in 10 schematic
// libraries, 1,000 footprints in 10 PCB libraries, 5 3D libraries and 50
// simulation models. Each run happens in a child process so that its peak
// resident memory is its own; the counters split the time by stage.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/engine/BenchSystem.h"
#include "common/Text.h"
#include "hostapp/server/Host.h"
#include "hostapp/formats/Json.h"
#include "libraries/LibrariesMerger.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/Settings.h"

namespace {

namespace fs = std::filesystem;
using quor::Format;

struct TStageTimes {
  double Load = 0;
  double Build = 0;
  double Export = 0;
  bool Clean = false;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One publish, as test mode runs it: load, build, export with compile.
TStageTimes Publish(const std::string& root, const std::string& workbook) {
  qh::ResetHost();
  qh::TheHost().Workspace().Messages().SetEcho(false);
  quor::SetHostClient(qh::TheHost().ClientRef());
  quor::TSettings& settings = quor::Settings();
  settings.SchematicSourceFolder = root + "Schematic/";
  settings.FootprintSourceFolder = root + "Footprint/";
  settings.SimModelSourceFolder = root + "SIM Model/";
  settings.Pcb3dSourceFolder = root + "PCB3D/";
  settings.PublishedFolder = root + "Published/";
  TStageTimes times;
  quor::TLibrariesMerger merger;
  merger.SetUsePackageRefCodes(true);
  merger.SetOpenPackages(true);
  merger.SetCompilePackages(true);
  auto start = std::chrono::steady_clock::now();
  merger.LoadWorkbook(workbook);
  times.Load = Seconds(start);
  start = std::chrono::steady_clock::now();
  times.Clean = merger.BuildComponents();
  times.Build = Seconds(start);
  start = std::chrono::steady_clock::now();
  merger.ExportPackages(settings.PublishedFolder, nullptr);
  times.Export = Seconds(start);
  quor::TLibrariesMerger::CleanWorkingFolder();
  return times;
}

void BM_Publish(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string root = quor::IncludeTrailingPathDelimiter(fs::temp_directory_path().string()) +
                           Format("publish-bench-%d-%d/", static_cast<int>(getpid()), records);
  fs::remove_all(root);
  quorbench::WriteComponentSources(root);
  const std::string workbook = root + "Bench Component Record.xls";
  quorbench::WriteRecordWorkbook(workbook, records);
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) state.SkipWithError("no pipe");
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      const TStageTimes times = Publish(root, workbook);
      (void)!write(pipeEnds[1], &times, sizeof times);
      _exit(0);
    }
    close(pipeEnds[1]);
    TStageTimes times;
    const bool got = read(pipeEnds[0], &times, sizeof times) == sizeof times;
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    state.SetIterationTime(Seconds(start));
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the publish failed");
    state.counters["load_s"] = times.Load;
    state.counters["build_s"] = times.Build;
    state.counters["export_s"] = times.Export;
    state.counters["peak_MiB"] = usage.ru_maxrss / 1024.0;
    state.counters["clean"] = times.Clean ? 1 : 0;
  }
  state.counters["records"] = records;
  fs::remove_all(root);
}

BENCHMARK(BM_Publish)->Arg(10000)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
