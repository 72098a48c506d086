// Publishing large libraries must cost linear time: opening a source
// library, copying every symbol (with parameters and pin data) or every
// footprint into a new library and saving it; twice the items may take at
// most about twice as long.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hostapp/server/Host.h"
#include "hostapp/formats/Json.h"
#include "libraries/PCBLibrary.h"
#include "libraries/SchematicLibrary.h"
#include "shell/HostServices.h"

namespace {

// A private folder for the run; the host's options and the message log go there too.
const std::string& BenchFolder() {
  // Kept until after the clean-up at exit.
  static const std::string* folder = [] {
    // mkdtemp replaces the XXXXXX with a unique name and creates the folder; if that fails, the
    // run aborts.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/quor-lib-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    // Set on the first call, which Run makes before FreshHost, so files the host writes under
    // TMPDIR or its config directory land in this folder.
    setenv("TMPDIR", pattern.c_str(), 1);
    setenv("QUORHOST_CONFIG_DIR", (pattern + "/config").c_str(), 1);
    // The callback calls BenchFolder again, which by then returns the stored folder.
    std::atexit([] { std::filesystem::remove_all(BenchFolder()); });
    return new std::string(pattern + "/");
  }();
  return *folder;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Builds count symbols, SYM0 onward, each with 8 pins, one parameter and one rectangle, so the
// source grows linearly with count.
std::string SchLibText(int64_t count) {
  qh::TJson components = qh::TJson::array();
  for (int64_t i = 0; i < count; ++i) {
    qh::TJson pins = qh::TJson::array();
    for (int p = 1; p <= 8; ++p) pins.push_back({{"designator", std::to_string(p)}, {"name", "P"}});
    components.push_back({{"name", "SYM" + std::to_string(i)},
                          {"parameters", {{{"name", "Value"}, {"text", "x"}}}},
                          {"pins", pins},
                          {"graphics", {{{"kind", "rectangle"}, {"x1", 0}, {"y1", 0}, {"x2", 40}, {"y2", 80}}}}});
  }
  return qh::DumpJson({{"format", "quorhost.SchLib"}, {"version", 1}, {"components", components}});
}

// Builds count footprints, FP0 onward, each with 4 pads at x 10000 to 40000 and one body.
std::string PcbLibText(int64_t count) {
  qh::TJson footprints = qh::TJson::array();
  for (int64_t i = 0; i < count; ++i) {
    qh::TJson pads = qh::TJson::array();
    for (int p = 1; p <= 4; ++p) pads.push_back({{"designator", std::to_string(p)}, {"x", p * 10000}});
    footprints.push_back({{"name", "FP" + std::to_string(i)},
                          {"description", "footprint"},
                          {"height", 100000},
                          {"pads", pads},
                          {"bodies", {{{"identifier", "b"}, {"height", 90000}}}}});
  }
  return qh::DumpJson({{"format", "quorhost.PcbLib"}, {"version", 1}, {"footprints", footprints}});
}

// Run calls this before every iteration so no publish sees a host left over from the one before;
// the client is set after the reset so it is the new host's.
void FreshHost() {
  qh::ResetHost();
  qh::TheHost().Workspace().Messages().SetEcho(false);
  quor::SetHostClient(qh::TheHost().ClientRef());
}

void PublishSymbols(const std::string& source, const std::string& out) {
  quor::TSchematicLibrary library;
  library.OpenSource("Src.SchLib", source);
  quor::TSchematicLibrary target;
  target.SetFileName("Out.SchLib");
  // AddSymbol gets the copy by reference; the vector keeps every copy alive at a fixed address
  // until after Export.
  std::vector<std::unique_ptr<quor::TSchematicSymbol>> copies;
  for (const auto& component : quor::SchChildren<host::ISch_Component>(*library.Lib(), host::eSchComponent)) {
    std::string name;
    component->GetLibReference(name);
    auto& copy = *copies.emplace_back(std::make_unique<quor::TSchematicSymbol>(component, &target, name));
    copy.SetSourceLibrary(&library);
    // Every symbol gets the same five parameters and one extra name, so the work per symbol stays
    // constant.
    copy.AddParameter("Manufacturer", "ACME");
    copy.AddParameter("Height", "\"1.2\",\"float\"");
    copy.AddParameter("Note", "published");
    copy.AddParameter("$pp(1)Function", "Clock");
    copy.AddParameter("$pd(2)Input", "");
    copy.AddComponentName("C_" + name, nullptr);
    target.AddSymbol(name, copy);
  }
  target.Export(out);
}

void PublishFootprints(const std::string& source, const std::string& out) {
  quor::TPCBLibrary working;
  working.OpenSource("Src.PcbLib", source);
  const quor::TFootprints registered = working.LoadFootprints();
  quor::TPCBLibrary target;
  target.SetFileName("Out.PcbLib");
  std::vector<std::unique_ptr<quor::TPcbFootprint>> copies;
  for (const auto& fp : registered) {
    auto& copy = *copies.emplace_back(std::make_unique<quor::TPcbFootprint>(nullptr, &target));
    copy.SetName(fp->Name());
    copy.SetSourceLibrary(&working);
    target.AddFootprint(copy);
  }
  target.Export(out);
}

template <class Publish>
void Run(benchmark::State& state, const std::string& name, const std::string& text, Publish publish) {
  // One folder per kind and size, for example sch5000/ for 5,000 symbols.
  const std::string folder = BenchFolder() + name + std::to_string(state.range(0)) + "/";
  std::filesystem::create_directories(folder + "out");
  // The source is written once, before the timed loop.
  WriteText(folder + "Src", text);
  for (auto _ : state) {
    // Clearing the output and resetting the host are left out of the time, which covers only the
    // publish.
    state.PauseTiming();
    std::filesystem::remove_all(folder + "out");
    FreshHost();
    state.ResumeTiming();
    publish(folder + "Src", folder + "out");
  }
  // Items per second make the two sizes comparable: a linear publish shows the same rate at 5,000
  // and at 10,000.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  quor::SetHostClient({});
  std::filesystem::remove_all(folder);
}

void BM_PublishSymbols(benchmark::State& state) {
  Run(state, "sch", SchLibText(state.range(0)), PublishSymbols);
}

void BM_PublishFootprints(benchmark::State& state) {
  Run(state, "pcb", PcbLibText(state.range(0)), PublishFootprints);
}

}  // namespace

// If 5,000 items take 400 ms, 10,000 should take about 800 ms, not 1,600.
BENCHMARK(BM_PublishSymbols)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublishFootprints)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
