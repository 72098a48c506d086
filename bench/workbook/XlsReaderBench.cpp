// Reads a large generated record workbook the way the record reader does:
// per row one range A..IV, one font colour and two displayed texts.
// Reports rows per second and the peak memory of opening and reading,
// also as a multiple of the file size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "LargeWorkbookWriter.h"
#include "LargeZipWorkbookWriter.h"
#include "workbook/XlsApplication.h"

namespace {

constexpr int kRows = 20000;

using Writer = std::uint64_t (*)(const std::string&, const xlsbench::LargeWorkbookShape&);

struct GeneratedWorkbook {
  std::string path;
  std::uint64_t size = 0;
  GeneratedWorkbook(const char* extension, Writer write) {
    path = "/tmp/quor-workbook-bench-" + std::to_string(getpid()) + extension;
    size = write(path, {kRows, 100, 10});
    malloc_trim(0);
  }
  ~GeneratedWorkbook() { std::remove(path.c_str()); }
};

// The same records as .xls (0), .xlsx (1) and .ods (2).
const GeneratedWorkbook& Workbook(int kind) {
  static const GeneratedWorkbook xls(".xls", xlsbench::WriteLargeWorkbook);
  static const GeneratedWorkbook xlsx(".xlsx", xlsbench::WriteLargeXlsx);
  static const GeneratedWorkbook ods(".ods", xlsbench::WriteLargeOds);
  return kind == 0 ? xls : kind == 1 ? xlsx : ods;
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

int ReadLikeTheRecordReader(const std::string& path) {
  auto app = workbook::CreateXlsApplication();
  host::Ref<host::ISpreadsheetWorkbook> wb;
  std::string message;
  if (app->OpenWorkbook(path, {}, wb, message) != host::S_Ok) throw std::runtime_error(message);
  std::vector<host::CellValue> values;
  std::string revision, packageRevision;
  std::int32_t colour = 0;
  int read = 0;
  for (int row = 5; row < 5 + kRows; ++row) {
    const std::string r = std::to_string(row);
    wb->GetCellFontColor("A" + r, colour);
    if (colour != 0) continue;
    wb->ReadRange("A" + r, "IV" + r, values);
    wb->GetCellText("Q" + r, revision);
    wb->GetCellText("AA" + r, packageRevision);
    read += values[0].kind == host::CellKind::Text;
  }
  wb->Close(false, path, true);
  app->Quit();
  return read;
}

void BM_ReadRecordWorkbook(benchmark::State& state) {
  const GeneratedWorkbook& workbook = Workbook(static_cast<int>(state.range(0)));
  long peakKb = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const long baseKb = StatusKb("VmRSS:");
    ResetPeak();
    benchmark::DoNotOptimize(ReadLikeTheRecordReader(workbook.path));
    peakKb = std::max(peakKb, StatusKb("VmHWM:") - baseKb);
  }
  const double fileMb = workbook.size / 1048576.0;
  state.counters["rows_per_s"] =
      benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["file_MB"] = fileMb;
  state.counters["peak_MB"] = peakKb / 1024.0;
  state.counters["peak_per_file_size"] = peakKb / 1024.0 / fileMb;
}
// Argument: 0 .xls, 1 .xlsx, 2 .ods.
BENCHMARK(BM_ReadRecordWorkbook)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
