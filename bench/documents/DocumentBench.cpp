// Load, save and copy of large host documents and the compile of a package:
// a schematic library of 5,000 symbols, a PCB library of 10,000 footprints
// and the integrated library of a 200-component package.
// "document_bench --write-system DIR RECORDS" instead writes a generated
// component system for profiling a whole "quorhost publish".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/engine/BenchSystem.h"
#include "common/Text.h"
#include "hostapp/server/Host.h"
#include "hostapp/documents/PackageDocument.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"

namespace {

namespace fs = std::filesystem;
using quor::Format;

// This run's own folder below the temporary folder; removed at the end.
std::string BenchRoot() {
  // Rebuilt from the process id on every call, so TempFolder and the cleanup at the end of main
  // agree on the path, while two runs at once use separate folders.
  return quor::IncludeTrailingPathDelimiter(fs::temp_directory_path().string()) +
         Format("document-bench-%d/", static_cast<int>(getpid()));
}

// create_directories leaves an existing folder alone, so both save benchmarks can share "save";
// the trailing separator lets callers append a file name.
std::string TempFolder(const std::string& name) {
  const std::string folder = BenchRoot() + name + "/";
  fs::create_directories(folder);
  return folder;
}

// Parent folders are created first, so nested names such as "Pcb/Pkg.PcbLib" or "Sim/M3.mdl" can
// be written without preparing their folders.
void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// Reads in 64 KiB chunks and appends each until fread returns 0 at the end of the file.
std::string ReadText(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// A component as the plug-in publishes one: parameters, eight pins, three
// model links and a body rectangle.
qh::TJson Symbol(int n, int footprints) {
  // Sixteen hidden parameters whose text carries both p and n, so no two components share a
  // parameter value.
  qh::TJson parameters = qh::TJson::array();
  for (int p = 0; p < 16; ++p)
    parameters.push_back({{"name", Format("Param%d", p)}, {"text", Format("Value %d of component %d", p, n)},
                          {"hidden", true}, {"valueType", 0}, {"state", 0}});
  qh::TJson pins = qh::TJson::array();
  // Eight pins stacked on x = 0, ten units apart: pin 3 sits at y = -30.
  for (int p = 1; p <= 8; ++p)
    pins.push_back({{"designator", std::to_string(p)}, {"name", Format("P%d", p)}, {"description", ""},
                    {"x", 0}, {"y", -10 * p}, {"length", 30}, {"orientation", 2}, {"electrical", "passive"},
                    {"parameters", qh::TJson::array()}});
  // Builds one model entry; it gets a data-file link only when location is non-empty, so of the
  // three models below only the 3D one carries a file link.
  const auto link = [](const char* type, const std::string& name, const std::string& location) {
    qh::TJson links = qh::TJson::array();
    if (!location.empty()) links.push_back({{"entityName", name}, {"location", location}, {"fileKind", type}});
    return qh::TJson{{"modelName", name}, {"modelType", type}, {"description", ""}, {"map", ""},
                     {"parameters", qh::TJson::array()}, {"dataFileLinks", links}};
  };
  // Names are zero-padded to six digits (n = 42 gives "CMP-000042"); footprint, simulation and 3D
  // names repeat with n % footprints, n % 50 and n % 5, so with 5,000 symbols and 1,000 footprints
  // each footprint is named by five symbols.
  return {{"name", Format("CMP-%06d", n)},
          {"aliases", qh::TJson::array()},
          {"description", Format("Component %d, general purpose \u00b5 \"quoted\"", n)},
          {"sheetPartFileName", ""},
          {"designator", {{"text", "U?"}, {"hidden", false}}},
          {"comment", {{"text", "=Value"}, {"hidden", true}}},
          {"state", 0},
          {"parameters", parameters},
          {"pins", pins},
          {"implementations", qh::TJson::array({link("PCBLIB", Format("FP%d", n % footprints), ""),
                                                link("SIM", Format("M%d", n % 50), ""),
                                                link("PCB3DLib", "body", Format("Bodies%d.PCB3DLib", n % 5))})},
          {"graphics", qh::TJson::array({{{"kind", "rectangle"}, {"x1", -20}, {"y1", 10}, {"x2", 20}, {"y2", -90}}})}};
}

// Eight pads at x = p × 254000, with odd pads at y = -1270000 and even ones at 0, plus four
// overlay lines of widths 0.5 to 3.5.
qh::TJson Footprint(int n) {
  qh::TJson pads = qh::TJson::array();
  for (int p = 1; p <= 8; ++p)
    pads.push_back({{"designator", std::to_string(p)}, {"x", p * 254000}, {"y", -(p % 2) * 1270000},
                    {"sizeX", 600000}, {"sizeY", 200000}, {"shape", "rect"}, {"layer", "top"}, {"hole", 0}});
  qh::TJson primitives = qh::TJson::array();
  for (int l = 0; l < 4; ++l)
    primitives.push_back({{"kind", "line"}, {"layer", "overlay"}, {"x1", l * 1000}, {"y1", 0},
                          {"x2", l * 1000 + 5000}, {"y2", 2500}, {"width", 0.5 + l}});
  return {{"name", Format("FP%d", n)},
          {"description", Format("Package %d", n)},
          {"height", 120000},
          {"pads", pads},
          {"bodies", qh::TJson::array({{{"identifier", "body"}, {"height", 120000}, {"standoff", 0}}})},
          {"primitives", primitives}};
}

// The whole library is built as one JSON value and serialized once; callers generate it before the
// timed loop.
std::string SchLibText(int symbols, int footprints) {
  qh::TJson list = qh::TJson::array();
  for (int n = 0; n < symbols; ++n) list.push_back(Symbol(n, footprints));
  return qh::DumpJson({{"format", "quorhost.SchLib"}, {"version", 1}, {"components", list}});
}

std::string PcbLibText(int footprints) {
  qh::TJson list = qh::TJson::array();
  for (int n = 0; n < footprints; ++n) list.push_back(Footprint(n));
  return qh::DumpJson({{"format", "quorhost.PcbLib"}, {"version", 1}, {"footprints", list}});
}

// Parses the same text on every iteration; bytes processed is iterations times the text length,
// giving a parse rate.
template <class Doc>
void LoadDocument(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(Doc::Load("bench", text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <class Doc>
void SaveDocument(benchmark::State& state, const std::string& text, const std::string& path) {
  // Loaded once, with the real file path, outside the loop, so each iteration times only Save
  // writing that document to the same file again.
  const host::Ref<Doc> doc = Doc::Load(path, text);
  // A failed save marks the run with an error instead of reporting its time as normal.
  for (auto _ : state)
    if (!host::Succeeded(doc->Save())) state.SkipWithError("the save failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_LoadSchLib(benchmark::State& state) {
  // 1,000 footprint names are cycled through, so symbol n links FP(n % 1000).
  LoadDocument<qh::TSchLibDocument>(state, SchLibText(static_cast<int>(state.range(0)), 1000));
}

void BM_SaveSchLib(benchmark::State& state) {
  SaveDocument<qh::TSchLibDocument>(state, SchLibText(static_cast<int>(state.range(0)), 1000),
                                    TempFolder("save") + "S.SchLib");
}

void BM_LoadPcbLib(benchmark::State& state) {
  LoadDocument<qh::TPcbLibDocument>(state, PcbLibText(static_cast<int>(state.range(0))));
}

void BM_SavePcbLib(benchmark::State& state) {
  SaveDocument<qh::TPcbLibDocument>(state, PcbLibText(static_cast<int>(state.range(0))),
                                    TempFolder("save") + "P.PcbLib");
}

// Every footprint copied into a new library, as a publish fills its
// package libraries from the sources.
void BM_CopyFootprints(benchmark::State& state) {
  // The source is loaded once; each iteration fills a fresh target, so its creation and release
  // are inside the timing.
  const host::Ref<qh::TPcbLibDocument> source =
      qh::TPcbLibDocument::Load("source", PcbLibText(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    const auto target = host::MakeRef<qh::TPcbLibDocument>("target");
    for (const auto& footprint : source->Footprints()) target->AddCopyOf(footprint.Get());
    benchmark::DoNotOptimize(target);
  }
}

void BM_CopySymbols(benchmark::State& state) {
  const host::Ref<qh::TSchLibDocument> source =
      qh::TSchLibDocument::Load("source", SchLibText(static_cast<int>(state.range(0)), 1000));
  for (auto _ : state) {
    const auto target = host::MakeRef<qh::TSchLibDocument>("target");
    for (const auto& component : source->Components()) {
      // Replicate fills copy through its out parameter, and that copy is what the target receives.
      host::Ref<host::ISch_Component> copy;
      component->Replicate(copy);
      target->AddSchComponent(copy.Get());
    }
    benchmark::DoNotOptimize(target);
  }
}

// A package as the plug-in publishes one: its schematic library, its PCB
// library, 3D libraries and simulation models in the search paths.
std::string WritePackage(int components) {
  // One folder per component count, below the run's own folder; the files are rewritten on every
  // call.
  const std::string folder = TempFolder(Format("package-%d", components));
  // Passing components as the footprint count gives each symbol n its own FP(n) in the PCB
  // library.
  WriteText(folder + "Pkg.SchLib", SchLibText(components, components));
  WriteText(folder + "Pcb/Pkg.PcbLib", PcbLibText(components));
  // Five 3D files and fifty models match the Bodies%d and M%d names that Symbol forms with n % 5
  // and n % 50.
  for (int n = 0; n < 5; ++n) WriteText(folder + Format("Pcb3D/Bodies%d.PCB3DLib", n), "3d");
  for (int n = 0; n < 50; ++n) WriteText(folder + Format("Sim/M%d.mdl", n), ".model M D()\n");
  // The project has the schematic library as its only document and three search paths into the
  // folders written above; its output folder Out is where the integrated library is read back
  // after the benchmark.
  WriteText(folder + "Pkg.LibPkg",
            "[Design]\nOutputPath=Out\\\n\n[Document1]\nDocumentPath=Pkg.SchLib\n\n"
            "[SearchPath1]\nPath=Pcb\\*.*\nIncludeSubFolders=1\n\n[SearchPath2]\nPath=Pcb3D\\*.*\n"
            "IncludeSubFolders=1\n\n[SearchPath3]\nPath=Sim\\*.*\nIncludeSubFolders=1\n");
  return folder + "Pkg.LibPkg";
}

void BM_CompilePackage(benchmark::State& state) {
  const std::string package = WritePackage(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Resetting the host and silencing its messages are kept out of the timing; each compile
    // starts on a fresh host, so nothing loaded by an earlier iteration is reused.
    state.PauseTiming();
    qh::ResetHost();
    qh::TheHost().Workspace().Messages().SetEcho(false);
    state.ResumeTiming();
    if (!host::Succeeded(qh::TPackageProject(package).Compile())) state.SkipWithError("the compile failed");
  }
  const std::string intLib = fs::path(package).parent_path().string() + "/Out/Pkg.IntLib";
  // Size of the integrated library from the last compile, in megabytes of 10^6 bytes.
  state.counters["intlib_MB"] = static_cast<double>(ReadText(intLib).size()) / 1e6;
}

// Each benchmark runs at one size, reported in milliseconds.
BENCHMARK(BM_LoadSchLib)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSchLib)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopySymbols)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPcbLib)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePcbLib)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFootprints)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompilePackage)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // This mode needs exactly three arguments and returns before benchmark::Initialize, so no
  // benchmark flags are parsed and no benchmark runs.
  if (argc == 4 && std::strcmp(argv[1], "--write-system") == 0) {
    // The layout `quorhost publish` expects, for profiling a whole publish.
    const std::string root = quor::IncludeTrailingPathDelimiter(argv[2]);
    quorbench::WriteComponentSources(root);
    fs::create_directories(root + "Component Record");
    // atoi gives 0 for a non-numeric count, which writes a workbook with headers only.
    quorbench::WriteRecordWorkbook(root + "Component Record/Bench Component Record.xls", std::atoi(argv[3]));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  // Arguments left over after the library takes its flags end the run with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The error_code overload keeps remove_all from throwing; any error is ignored and the exit
  // status stays 0.
  std::error_code ignored;
  fs::remove_all(BenchRoot(), ignored);
  return 0;
}
