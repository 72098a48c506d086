// The whole `quorhost publish` of a generated component system, as a user
// runs it (the loaded plug-in, the host's documents and compile), beside
// the I/O floor measured in the same run: reading every input file once
// and copying the published tree once. 65,000 records, close to the most
// an .xls sheet holds, are compared with 10,000. Every measure runs in a
// child process: wall and CPU (user + system) seconds, peak memory. Each
// measure starts with the disk written out, so that it does not pay for
// writing back what came before it (the generated system, the last copy),
// and takes the best of a few runs, as a shared machine varies a lot.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/engine/BenchSystem.h"
#include "common/Text.h"

namespace {

namespace fs = std::filesystem;
using quorbench::TChildRun;

constexpr int cBaseRecords = 10000;

// The 10,000-record publish of this run, for the ratio of larger ones.
TChildRun baseRun;

// The fastest of runs of measure (by wall time), each after a sync.
TChildRun Best(int runs, const std::function<TChildRun()>& measure) {
  TChildRun best;
  for (int i = 0; i < runs; ++i) {
    sync();
    const TChildRun run = measure();
    if (!run.Ok) return run;
    if (!best.Ok || run.Wall < best.Wall) best = run;
  }
  return best;
}

void ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 16);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
  }
}

// Reads every input file once and copies the published tree once.
TChildRun IoFloor(const std::string& root, const std::string& published, const std::string& copy) {
  fs::remove_all(copy);
  sync();
  return quorbench::RunInChild([&] {
    for (const char* folder : {"Schematic", "Footprint", "SIM Model", "PCB3D"})
      for (const auto& entry : fs::recursive_directory_iterator(root + folder))
        if (entry.is_regular_file()) ReadFile(entry.path());
    for (const auto& entry : fs::directory_iterator(root))
      if (entry.is_regular_file()) ReadFile(entry.path());
    fs::copy(published, copy, fs::copy_options::recursive);
  });
}

void TreeSize(const std::string& folder, double& mebibytes, int& files) {
  mebibytes = 0;
  files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) {
      mebibytes += static_cast<double>(entry.file_size()) / (1 << 20);
      ++files;
    }
}

// The 10,000-record publish without --kicad, for the run with it.
TChildRun plainRun;

void BM_WholePublish(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const bool kicad = state.range(1) != 0;
  const std::string temporary = fs::temp_directory_path().string();
  const std::string root = quor::IncludeTrailingPathDelimiter(temporary) +
                           quor::Format("whole-publish-bench-%d-%d/", static_cast<int>(getpid()), records);
  fs::remove_all(root);
  quorbench::WriteComponentSources(root);
  const std::string workbook = root + "Bench Component Record.xls";
  quorbench::WriteRecordWorkbook(workbook, records);
  for (const char* folder : {"config", "tmp"}) fs::create_directories(root + folder);
  setenv("QUORHOST_CONFIG_DIR", (root + "config").c_str(), 1);
  setenv("TMPDIR", (root + "tmp").c_str(), 1);
  const std::string published = root + "Published/";
  const int runs = records == cBaseRecords ? 3 : 2;
  for (auto _ : state) {
    const TChildRun publish = Best(runs, [&] {
      fs::remove_all(published);
      sync();
      std::vector<std::string> command{quorbench::SiblingProgram("quorhost"), "publish", workbook, "--component-system",
                                       root, "--target", published, "-q"};
      if (kicad) command.push_back("--kicad");
      return quorbench::RunProgram(command);
    });
    if (!publish.Ok) state.SkipWithError("the publish failed");
    const TChildRun floor = Best(runs, [&] { return IoFloor(root, published, root + "FloorCopy/"); });
    state.SetIterationTime(publish.Wall);
    state.counters["publish_s"] = publish.Wall;
    state.counters["publish_cpu_s"] = publish.Cpu;
    state.counters["peak_MiB"] = publish.PeakMiB;
    state.counters["floor_s"] = floor.Wall;
    state.counters["floor_cpu_s"] = floor.Cpu;
    state.counters["x_floor"] = publish.Wall / floor.Wall;
    state.counters["x_floor_cpu"] = publish.Cpu / floor.Cpu;
    if (records == cBaseRecords && !kicad) baseRun = plainRun = publish;
    if (kicad && plainRun.Ok) {
      state.counters["x_without_kicad"] = publish.Wall / plainRun.Wall;
      state.counters["x_without_kicad_cpu"] = publish.Cpu / plainRun.Cpu;
    }
    if (records != cBaseRecords && !kicad && baseRun.Ok) {
      state.counters["x_10k"] = publish.Wall / baseRun.Wall;
      state.counters["x_10k_cpu"] = publish.Cpu / baseRun.Cpu;
    }
  }
  double mebibytes = 0;
  int files = 0;
  TreeSize(published, mebibytes, files);
  state.counters["output_MiB"] = mebibytes;
  state.counters["output_files"] = files;
  state.counters["records"] = records;
  fs::remove_all(root);
  setenv("TMPDIR", temporary.c_str(), 1);
}

// The last run adds the KiCad libraries (publish --kicad) to the first.
BENCHMARK(BM_WholePublish)
    ->ArgNames({"records", "kicad"})
    ->Args({cBaseRecords, 0})
    ->Args({65000, 0})
    ->Args({cBaseRecords, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
