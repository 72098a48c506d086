// TRecordSheet::Load end to end through the host's .xls reader on a
// 20,000-row record workbook with every PCB column filled. Reports rows per
// second and the peak resident memory against the file's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "bench/records/BiffWriter.h"
#include "common/Text.h"
#include "records/RecordColumns.h"
#include "records/RecordSheet.h"
#include "workbook/WorkbookApplication.h"

namespace {

constexpr int cRows = 20000;
constexpr int cFirstRow = 5;

// Every column the reader takes a field from, laid out as the classic
// record workbook, with its header in row 2 where it has one.
std::set<int> WriteHeaders(quorbench::TBiffWriter& writer) {
  std::set<int> columns = {1};
  writer.Text(2, 1, quor::cComponentNameHeader);
  for (const quor::TColumnRule& rule : quor::ColumnRules()) {
    columns.insert(rule.FpgaColumn);
    if (rule.Header != quor::cNoHeader)
      writer.Text(2, rule.FpgaColumn - rule.Offset, quor::RecordHeaders()[static_cast<std::size_t>(rule.Header)]);
  }
  return columns;
}

// Values repeat the way they do in real workbooks: names and descriptions
// are unique, footprints and codes are shared by many components.
std::string CellText(int row, int column) {
  const int n = row - cFirstRow;
  switch (column) {
    case 1: return quor::Format("CMP-%06d", n);
    case 2: return quor::Format("Component %d, general purpose", n);
    case 53: return quor::Format("FP-%d", n % 400);
    case 57: return quor::Format("PKG %d", n % 700);
    case 190: return quor::Format("MFR%d", n % 12);
    case 191: return quor::Format("CLS%d", n % 30);
    case 201: return quor::Format("https://example.com/datasheets/%06d.pdf", n);
    default: return quor::Format("V%d-%d", column, n % 40);
  }
}

void WriteWorkbook(const std::string& path) {
  quorbench::TBiffWriter writer;
  const std::set<int> columns = WriteHeaders(writer);
  for (int row = cFirstRow; row < cFirstRow + cRows; ++row)
    for (int column : columns) {
      if (column == 63)
        writer.Number(row, column, 0.5 + (row % 20) * 0.25);  // Max Height (mm)
      else
        writer.Text(row, column, CellText(row, column));
    }
  writer.Save(path);
}

// Written by a child process, so that the writer's memory does not count
// towards the reader's peak.
const std::string& WorkbookPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    const std::string file =
        quor::IncludeTrailingPathDelimiter(tmp && *tmp ? tmp : "/tmp") + "quor-records-bench-20000.xls";
    const pid_t child = fork();
    if (child == 0) {
      try {
        WriteWorkbook(file);
        _exit(0);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        _exit(1);
      }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return file;
  }();
  return path;
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RecordSheetLoad(benchmark::State& state) {
  const std::string& path = WorkbookPath();
  quor::TRecordSheet sheet(workbook::CreateWorkbookApplication);
  sheet.RecordKind = quor::cRecordKindPCB;
  for (auto _ : state) {
    sheet.Load(path);
    if (sheet.Records().size() != static_cast<std::size_t>(cRows)) {
      state.SkipWithError("the workbook did not give every row");
      return;
    }
  }
  const double fileMegabytes = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
  state.counters["rows_per_second"] = benchmark::Counter(cRows, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file_MB"] = fileMegabytes;
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
  state.counters["peak_rss_per_file_size"] = PeakRssMegabytes() / fileMegabytes;
}
BENCHMARK(BM_RecordSheetLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
