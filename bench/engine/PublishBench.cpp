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

#include "bench/records/BiffWriter.h"
#include "common/Text.h"
#include "hostapp/Host.h"
#include "hostapp/Json.h"
#include "libraries/LibMerger.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/Settings.h"

namespace {

namespace fs = std::filesystem;
using quor::Format;

constexpr int cSymbols = 500;
constexpr int cFootprints = 1000;
constexpr int cPackages = 50;
constexpr int cSimModels = 50;
constexpr int cLibraries = 10;
constexpr int cLibraries3d = 5;

// Columns of the classic record layout, with their headers.
const std::map<int, const char*> cColumns = {
    {1, "Component Name"},     {2, "Component Description"}, {17, "Document Revision"},
    {27, "Package Document Revision"}, {37, "Default Designator"}, {38, "Schematic Symbol"},
    {39, "Schematic Library"}, {53, "PCB Name 1"},          {54, "PCB Library File 1"},
    {57, "MRF PKG Code 1"},    {60, "PCB Description 1"},   {63, "Max Height (mm)"},
    {116, "Kind"},             {117, "SubKind"},            {118, "SIM Name"},
    {120, "SIM Location"},     {122, "Spice Prefix"},       {123, "Netlist"},
    {126, "SIM Note3"},        {128, "SIM Model Present"},  {146, "SIM Checked"},
    {148, "SIM Approved"},     {151, "PCB3D Name"},         {152, "PCB3D Library File"},
    {154, "PCB3D Type"},       {155, "PCB3D Present"},      {156, "PCB3D Checked"},
    {190, "Manufacturer Abbrev."}, {191, "Class Abbrev."},  {192, "Sub-Class Abbrev."}};

std::string CellText(int n, int column) {
  const int symbol = n % cSymbols;
  const int footprint = n % cFootprints;
  switch (column) {
    case 1: return Format("CMP-%06d", n);
    case 2: return Format("Component %d, general purpose", n);
    case 37: return "U?";
    case 38: return Format("SYM%d", symbol);
    case 39: return Format("Symbols%d.SchLib", symbol % cLibraries);
    case 53: return Format("FP%d", footprint);
    case 54: return Format("Footprints%d.PcbLib", footprint % cLibraries);
    case 57: return Format("PKG%d", footprint);
    case 60: return Format("Package %d", footprint);
    case 63: return "1.2";
    case 116: return "General";
    case 117: return "Diode";
    case 118: return Format("M%d", n % cSimModels);
    case 120: return Format("{MODEL_PATH}\\Models\\M%d.mdl", n % cSimModels);
    case 122: return "D";
    case 123: return "@DESIGNATOR %1 %2 @MODEL";
    case 128: case 146: case 148: case 155: case 156: return "Yes";
    case 151: return Format("FP%d", footprint);
    case 152: return Format("Bodies%d.PCB3DLib", footprint % cLibraries3d);
    case 154: return "Generic";
    case 190: return Format("MFR%d", n % cPackages % 5);
    case 191: return Format("CLS%d", n % cPackages / 5);
    case 192: return "GEN";
    default: return "";
  }
}

void WriteWorkbook(const std::string& path, int records) {
  quorbench::TBiffWriter writer;
  for (const auto& [column, header] : cColumns) writer.Text(2, column, header);
  for (int n = 0; n < records; ++n)
    for (const auto& [column, header] : cColumns)
      if (const std::string text = CellText(n, column); !text.empty()) writer.Text(n + 5, column, text);
  writer.Save(path);
}

void WriteJson(const std::string& path, const qh::TJson& json) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const std::string text = qh::DumpJson(json);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

void WriteSources(const std::string& root) {
  for (const char* folder : {"Schematic", "Footprint", "SIM Model/Models", "PCB3D"}) fs::create_directories(root + folder);
  for (int lib = 0; lib < cLibraries; ++lib) {
    qh::TJson symbols = qh::TJson::array(), footprints = qh::TJson::array();
    for (int s = lib; s < cSymbols; s += cLibraries) {
      qh::TJson pins = qh::TJson::array();
      for (int p = 1; p <= 8; ++p) pins.push_back({{"designator", std::to_string(p)}, {"name", Format("P%d", p)}});
      symbols.push_back({{"name", Format("SYM%d", s)}, {"designator", {{"text", "U?"}, {"hidden", false}}}, {"pins", pins}});
    }
    for (int f = lib; f < cFootprints; f += cLibraries) {
      qh::TJson pads = qh::TJson::array();
      for (int p = 1; p <= 8; ++p) pads.push_back({{"designator", std::to_string(p)}, {"x", p * 100000}, {"y", 0}});
      footprints.push_back({{"name", Format("FP%d", f)}, {"description", "source"}, {"height", 0}, {"pads", pads},
                            {"bodies", qh::TJson::array({{{"identifier", "body"}, {"height", 100}, {"standoff", 0}}})}});
    }
    WriteJson(root + Format("Schematic/Symbols%d.SchLib", lib),
              {{"format", "quorhost.SchLib"}, {"version", 1}, {"components", symbols}});
    WriteJson(root + Format("Footprint/Footprints%d.PcbLib", lib),
              {{"format", "quorhost.PcbLib"}, {"version", 1}, {"footprints", footprints}});
  }
  for (int lib = 0; lib < cLibraries3d; ++lib) WriteJson(root + Format("PCB3D/Bodies%d.PCB3DLib", lib), {{"bodies", lib}});
  for (int m = 0; m < cSimModels; ++m) {
    std::FILE* file = std::fopen((root + Format("SIM Model/Models/M%d.mdl", m)).c_str(), "wb");
    std::fprintf(file, "* model %d\n.MODEL M%d D(IS=1e-14 N=1.9)\n", m, m);
    std::fclose(file);
  }
}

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
  WriteSources(root);
  const std::string workbook = root + "Bench Component Record.xls";
  WriteWorkbook(workbook, records);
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
