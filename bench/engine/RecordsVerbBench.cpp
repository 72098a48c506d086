// `quorhost records` on a generated 20,000-row record workbook (printing to
// /dev/null) beside two other readers of the same file in the same run:
// FreeXL reading every cell, and xlrd opening it with its formatting (as
// the record sheet needs font colours). Each runs in a child process: wall
// and CPU (user + system) seconds; x_freexl and x_xlrd are how many times
// faster the records verb is.
#include <benchmark/benchmark.h>
#include <freexl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/engine/BenchSystem.h"
#include "common/Text.h"

namespace {

namespace fs = std::filesystem;
using quorbench::TChildRun;

// Every cell of the active worksheet, as FreeXL reads it.
void ReadWithFreeXl(const std::string& path) {
  const void* handle = nullptr;
  if (freexl_open(path.c_str(), &handle) != FREEXL_OK) std::exit(1);
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    std::exit(1);
  std::size_t texts = 0;
  for (unsigned int row = 0; row < rows; ++row)
    for (unsigned short column = 0; column < columns; ++column) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK) std::exit(1);
      if (value.type == FREEXL_CELL_SST_TEXT) texts += std::char_traits<char>::length(value.value.text_value);
    }
  benchmark::DoNotOptimize(texts);
  freexl_close(handle);
}

constexpr const char* cXlrdScript =
    "import sys, xlrd\n"
    "book = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
    "sheet = book.sheet_by_index(0)\n"
    "for row in range(sheet.nrows):\n"
    "    for column in range(sheet.ncols):\n"
    "        sheet.cell_value(row, column)\n";

void BM_RecordsVerb(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string root = quor::IncludeTrailingPathDelimiter(fs::temp_directory_path().string()) +
                           quor::Format("records-verb-bench-%d/", static_cast<int>(getpid()));
  fs::remove_all(root);
  fs::create_directories(root + "config");
  setenv("QUORHOST_CONFIG_DIR", (root + "config").c_str(), 1);
  const std::string workbook = root + "Bench Component Record.xls";
  quorbench::WriteRecordWorkbook(workbook, records);
  const bool haveXlrd = std::system("/usr/bin/python3 -c 'import xlrd' >/dev/null 2>&1") == 0;
  for (auto _ : state) {
    const TChildRun verb = quorbench::RunProgram({quorbench::SiblingProgram("quorhost"), "records", workbook});
    const TChildRun freexl = quorbench::RunInChild([&] { ReadWithFreeXl(workbook); });
    if (!verb.Ok || !freexl.Ok) state.SkipWithError("a reader failed");
    state.SetIterationTime(verb.Wall);
    state.counters["records_s"] = verb.Wall;
    state.counters["records_cpu_s"] = verb.Cpu;
    state.counters["freexl_s"] = freexl.Wall;
    state.counters["freexl_cpu_s"] = freexl.Cpu;
    state.counters["x_freexl"] = freexl.Wall / verb.Wall;
    state.counters["x_freexl_cpu"] = freexl.Cpu / verb.Cpu;
    if (!haveXlrd) continue;
    const TChildRun xlrd = quorbench::RunProgram({"/usr/bin/python3", "-c", cXlrdScript, workbook});
    state.counters["xlrd_s"] = xlrd.Wall;
    state.counters["xlrd_cpu_s"] = xlrd.Cpu;
    state.counters["x_xlrd"] = xlrd.Wall / verb.Wall;
    state.counters["x_xlrd_cpu"] = xlrd.Cpu / verb.Cpu;
  }
  state.counters["records"] = records;
  fs::remove_all(root);
}

BENCHMARK(BM_RecordsVerb)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
