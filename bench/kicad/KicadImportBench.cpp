// quorhost import-kicad of every installed KiCad library, beside the I/O
// floor (reading the same files once) and beside KiCad's own footprint
// loader (its S-expression plug-in from the Python module pcbnew, every
// footprint of every library in one process). Each job runs in a child
// process, so that its time and peak memory are its own. KiCad's side is
// skipped when /usr/bin/python3 cannot import pcbnew (Debian package kicad).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Fixed install locations of KiCad's libraries; every job below reads, imports or loads from one
// of these two folders.
const char* const cSymbols = "/usr/share/kicad/symbols";
const char* const cFootprints = "/usr/share/kicad/footprints";

// Measures of one child: wall seconds, user plus system CPU seconds, peak resident size in MiB,
// and whether it exited with status 0.
struct TChildRun {
  double Wall = 0, Cpu = 0, PeakMiB = 0;
  bool Ok = false;
};

// Runs body only in the forked child, which leaves with body's return value as its exit status;
// _exit skips exit handlers and stdio flushing in the copy.
TChildRun RunInChild(const std::function<int()>& body) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) _exit(body());
  TChildRun run;
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  // Wall time starts before fork, so it includes the fork and the wait as well as the job.
  run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // wait4 gives the resource use of this one child, so the CPU time and the peak are the job's
  // alone.
  run.Cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // ru_maxrss is in kilobytes on Linux, so 204800 becomes 200 MiB.
  run.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Replaces the calling process and is meant to run inside RunInChild; the strings in argv outlive
// execv because the caller owns the vector.
int Exec(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The job's output goes to /dev/null so it does not mix with the benchmark's report.
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  execv(args[0], args.data());
  // Reached only when execv fails; the child then exits 127, which counts as a failed job.
  return 127;
}

void Report(benchmark::State& state, const TChildRun& run) {
  if (!run.Ok) state.SkipWithError("the job failed");
  state.SetIterationTime(run.Wall);
  state.counters["cpu_s"] = run.Cpu;
  state.counters["peak_MiB"] = run.PeakMiB;
}

// Finds quorhost beside the running benchmark through /proc/self/exe, so neither PATH nor the
// working directory matters.
std::string Quorhost() { return (fs::read_symlink("/proc/self/exe").parent_path() / "quorhost").string(); }

std::string Scratch() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kicad_import_bench";
}

// The I/O floor: every library file read once.
int ReadAll(const char* root, const char* extension) {
  std::vector<char> buffer(1 << 20);
  std::size_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
    std::FILE* file = std::fopen(entry.path().c_str(), "rb");
    // An unreadable file, or no matching bytes at all, gives exit status 1, so the floor fails
    // instead of timing nothing.
    if (!file) return 1;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) bytes += n;
    std::fclose(file);
  }
  return bytes > 0 ? 0 : 1;
}

void BM_ReadFootprintFiles(benchmark::State& state) {
  for (auto _ : state) Report(state, RunInChild([] { return ReadAll(cFootprints, ".kicad_mod"); }));
}

void BM_ReadSymbolFiles(benchmark::State& state) {
  for (auto _ : state) Report(state, RunInChild([] { return ReadAll(cSymbols, ".kicad_sym"); }));
}

void Import(benchmark::State& state, const char* source) {
  for (auto _ : state) {
    // The import folder is emptied before every run so each import starts from nothing; this
    // happens in the parent, outside the child's measured time.
    fs::remove_all(Scratch());
    Report(state, RunInChild([&] { return Exec({Quorhost(), "import-kicad", source, "--component-system", Scratch()}); }));
  }
  fs::remove_all(Scratch());
}

void BM_ImportFootprints(benchmark::State& state) { Import(state, cFootprints); }
void BM_ImportSymbols(benchmark::State& state) { Import(state, cSymbols); }

// Loads every footprint of every .pretty library under the folder given as its one argument, in
// sorted order, and exits 1 if it loaded none.
const char* const cKicadLoader = R"(import os, sys
import pcbnew
io = pcbnew.IO_MGR.PluginFind(pcbnew.IO_MGR.KICAD_SEXP)
root = sys.argv[1]
count = 0
for name in sorted(os.listdir(root)):
    if not name.endswith('.pretty'):
        continue
    lib = os.path.join(root, name)
    for fp in io.FootprintEnumerate(lib):
        io.FootprintLoad(lib, fp)
        count += 1
sys.exit(0 if count > 0 else 1)
)";

void BM_KicadLoadFootprints(benchmark::State& state) {
  if (std::system("/usr/bin/python3 -c 'import pcbnew' >/dev/null 2>&1") != 0) {
    state.SkipWithError("KiCad's Python module pcbnew is not installed (Debian package kicad)");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state)
    Report(state, RunInChild([] { return Exec({"/usr/bin/python3", "-c", cKicadLoader, cFootprints}); }));
}

// Reading the files once first puts every run on a warm page cache.
BENCHMARK(BM_ReadFootprintFiles)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// This second read of the footprints is the floor reported, taken once the first read has cached
// them; registration order is run order, so the import and KiCad's loader follow it.
BENCHMARK(BM_ReadFootprintFiles)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFootprints)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KicadLoadFootprints)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The symbol read likewise comes before the symbol import and warms its files.
BENCHMARK(BM_ReadSymbolFiles)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSymbols)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
