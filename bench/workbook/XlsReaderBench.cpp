// Reads a large generated record workbook the way the record reader does:
// per row one range A..IV, one font colour and two displayed texts. The same
// 20,000 records as .xls, .xlsx and .ods, side by side. Each read happens in
// a child process, so that its CPU time (user + system) and its peak memory
// are its own; the counters give the opening alone and the whole read, and
// the peak as a multiple of the file and of the uncompressed sheet XML.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "LargeWorkbookWriter.h"
#include "LargeZipWorkbookWriter.h"
#include "workbook/WorkbookApplication.h"

namespace {

constexpr int kRows = 20000;

using Writer = std::uint64_t (*)(const std::string&, const xlsbench::LargeWorkbookShape&);

// The expanded size of a zip workbook's entry; 0 for an .xls.
std::uint64_t EntrySize(const std::string& path, const char* entry) {
  if (!entry) return 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
  if (!archive) return 0;
  zip_stat_t stat;
  zip_stat_init(&stat);
  const bool found = zip_stat(archive, entry, 0, &stat) == 0;
  zip_discard(archive);
  return found ? stat.size : 0;
}

struct GeneratedWorkbook {
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t sheetXml = 0;  // the sheet's part uncompressed
  GeneratedWorkbook(const char* extension, Writer write, const char* sheetEntry) {
    path = "/tmp/quor-workbook-bench-" + std::to_string(getpid()) + extension;
    size = write(path, {kRows, 100, 10});
    sheetXml = EntrySize(path, sheetEntry);
    malloc_trim(0);
  }
  ~GeneratedWorkbook() { std::remove(path.c_str()); }
};

// The same records as .xls (0), .xlsx (1) and .ods (2), each written when
// first asked for.
const GeneratedWorkbook& Workbook(int kind) {
  if (kind == 0) {
    static const GeneratedWorkbook xls(".xls", xlsbench::WriteLargeWorkbook, nullptr);
    return xls;
  }
  if (kind == 1) {
    static const GeneratedWorkbook xlsx(".xlsx", xlsbench::WriteLargeXlsx, "xl/worksheets/sheet1.xml");
    return xlsx;
  }
  static const GeneratedWorkbook ods(".ods", xlsbench::WriteLargeOds, "content.xml");
  return ods;
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return 0;
}

// Lets the peak resident size start again from the current one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What one child measured.
struct ReadFigures {
  double openCpu = 0, openWall = 0;  // OpenWorkbook alone
  double cpu = 0, wall = 0;          // opening and reading every row
  long peakKb = 0;                   // above the resident size before opening
  int read = 0;
};

ReadFigures ReadLikeTheRecordReader(const std::string& path) {
  ReadFigures figures;
  const long baseKb = StatusKb("VmRSS:");
  ResetPeak();
  const double cpu = CpuSeconds(), wall = WallSeconds();
  auto app = workbook::CreateWorkbookApplication();
  host::Ref<host::ISpreadsheetWorkbook> wb;
  std::string message;
  if (app->OpenWorkbook(path, {}, wb, message) != host::S_Ok) return figures;
  figures.openCpu = CpuSeconds() - cpu;
  figures.openWall = WallSeconds() - wall;
  std::vector<host::CellValue> values;
  std::string revision, packageRevision;
  std::int32_t colour = 0;
  for (int row = 5; row < 5 + kRows; ++row) {
    const std::string r = std::to_string(row);
    wb->GetCellFontColor("A" + r, colour);
    if (colour != 0) continue;
    wb->ReadRange("A" + r, "IV" + r, values);
    wb->GetCellText("Q" + r, revision);
    wb->GetCellText("AA" + r, packageRevision);
    figures.read += values[0].kind == host::CellKind::Text;
  }
  figures.cpu = CpuSeconds() - cpu;
  figures.wall = WallSeconds() - wall;
  figures.peakKb = StatusKb("VmHWM:") - baseKb;
  wb->Close(false, path, true);
  app->Quit();
  return figures;
}

// The read in a child process; false when it failed.
bool ReadInChild(const std::string& path, ReadFigures& figures) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const ReadFigures own = ReadLikeTheRecordReader(path);
    (void)!write(pipeEnds[1], &own, sizeof own);
    _exit(0);
  }
  close(pipeEnds[1]);
  const bool got = read(pipeEnds[0], &figures, sizeof figures) == sizeof figures;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures.read > 0;
}

void BM_ReadRecordWorkbook(benchmark::State& state) {
  const GeneratedWorkbook& workbook = Workbook(static_cast<int>(state.range(0)));
  ReadFigures sum;
  double fastestCpu = 1e9;  // the machine is shared: the least time is the reader's own
  long peakKb = 0;
  for (auto _ : state) {
    ReadFigures figures;
    if (!ReadInChild(workbook.path, figures)) return state.SkipWithError("the read failed");
    state.SetIterationTime(figures.cpu);
    sum.openCpu += figures.openCpu, sum.openWall += figures.openWall;
    sum.cpu += figures.cpu, sum.wall += figures.wall;
    fastestCpu = std::min(fastestCpu, figures.cpu);
    peakKb = std::max(peakKb, figures.peakKb);
  }
  const double n = static_cast<double>(state.iterations());
  const double fileMb = workbook.size / 1048576.0, peakMb = peakKb / 1024.0;
  state.counters["open_cpu_ms"] = sum.openCpu * 1000 / n;
  state.counters["open_wall_ms"] = sum.openWall * 1000 / n;
  state.counters["cpu_ms"] = sum.cpu * 1000 / n;
  state.counters["cpu_min_ms"] = fastestCpu * 1000;
  state.counters["wall_ms"] = sum.wall * 1000 / n;
  state.counters["file_MB"] = fileMb;
  state.counters["peak_MB"] = peakMb;
  state.counters["peak_per_file"] = peakMb / fileMb;
  if (workbook.sheetXml > 0) {
    const double xmlMb = workbook.sheetXml / 1048576.0;
    state.counters["sheet_xml_MB"] = xmlMb;
    state.counters["peak_per_sheet_xml"] = peakMb / xmlMb;
  }
}
// Argument: 0 .xls, 1 .xlsx, 2 .ods. The time reported is the CPU time of
// opening and reading.
BENCHMARK(BM_ReadRecordWorkbook)
    ->Arg(0)->Arg(1)->Arg(2)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
