// Building library components from records: components per second, and
// how the cost grows with the number of records and with the size of a
// record's cells.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "components/QuorComponent.h"
#include "shell/Settings.h"

using namespace quor;

namespace {

// A record as a typical workbook row fills it: every model, links, notes.
TRecord RealisticRecord(int i) {
  // n makes the name, the description and one note differ per record; every other cell is the same
  // in all records.
  const std::string n = std::to_string(i);
  TRecord r("LM358-" + n);
  r.RecordKind = cRecordKindPCB;
  // Even indices set it and odd ones clear it, so i = 0, 1, 2, 3 gives true, false, true, false
  // and half of a batch takes each setting.
  r.UsePackageRefCodes = (i % 2) == 0;
  r.ComponentDescription = "Dual operational amplifier, low power " + n;
  r.ManufacturerAbbrev = "TI";
  r.ClassAbbrev = "IC";
  r.SubClassAbbrev = "OPAMP";
  r.Manufacturer = "Texas Instruments";
  r.DocumentRevision = "Rev. C";
  r.DefaultDesignator = "U?";
  r.SchematicSymbol = "OPAMP_DUAL";
  r.SchematicLibrary = "TI IC.SchLib";
  // Five note cells mixing '|'-separated "name:value" pairs, a cell with an extra colon-separated
  // part and empty cells, so both filled and empty slots are built.
  r.ComponentNotes = {"Temperature:-40 to 85|Grade:Industrial", "RoHS:Yes::Boolean", "", "Note " + n, ""};
  r.SchNotes = {"Pins:8:Integer", "", ""};
  r.PcbName = "SOIC127P600X175-8";
  r.PcbDescription = "SOIC, 8 leads, 1.27 mm pitch";
  r.MaxHeight = "1.75";
  r.ManufacturerPackageReference = "D (R-PDSO-G8)";
  r.MfrPackageCode = "D8";
  r.PackageRevision = "Rev. B";
  r.PcbLibraryFile = "TI IC.PcbLib";
  r.FootprintCreated = "12-Jan-2007";
  r.FootprintRevised = "15-Feb-2008";
  r.JedecStandard = "MS-012";
  r.IpcStandard = "SOIC127P600X175-8";
  // Only the first PCB model slot is filled; the other slots keep whatever the record constructor
  // gave them.
  r.PCBModels[0] = {"TI", "P8", "DIP762W46P254L960H508Q8", "TI IC.PcbLib", "PDIP, 8 leads", "", "x"};
  r.Pcb3dName = "SOIC8_3D";
  r.Pcb3dLibraryFile = "TI.PCB3DLib";
  r.Pcb3dType = "PCB3DLib";
  r.Pcb3dCheck1 = r.Pcb3dCheck2 = "x";
  r.SimKind = "General";
  r.SimSubKind = "Spice Subcircuit";
  r.SimDescription = "Macro model";
  r.SpicePrefix = "X";
  r.SimName = "LM358";
  r.SimLocation = "{MODEL_PATH}\\OpAmps\\LM358.ckt";
  r.SimPortMap = "(1:1),(2:2),(3:3),(4:4),(5:5),(6:6),(7:7),(8:8)";
  r.SimNetlist = "@DESIGNATOR %1 %2 %3 %4 %5 @MODEL";
  r.SimCheck1 = r.SimCheck2 = r.SimCheck3 = "x";
  r.SimNotes = {"Source:Vendor", "", ""};
  r.SimDefaults = "f1:10k,f2:\"1\",\"2\",f3:5V";
  r.SimParams[0] = "Value";
  r.SimParams[1] = "Range";
  r.SimParams[2] = "Supply";
  r.SiCheck1 = r.SiCheck2 = "x";
  r.SiName = "lm358.ibs";
  r.SiValue = "10k";
  r.SiParams[0] = "Drive:12mA";
  r.Published = "12/01/2007";
  r.Revision = "Created 12-Jan-2007: Initial release Modified 15-Feb-2008: New pinout";
  r.Publisher = "ACME Libraries";
  r.PackageDescription = "Small outline package";
  r.ManufacturerLinkUrl = "http://www.ti.com";
  r.DatasheetUrl = "Datasheet|http://www.ti.com/lit/ds/symlink/lm358.pdf";
  r.UrlLinks[0] = "Application note|http://www.ti.com/lit/an/sloa011.pdf";
  r.LinksEnabled = "x";
  return r;
}

// Called before the timed loop, so generating records is not part of the measured cost.
std::vector<TRecord> Records(int count) {
  std::vector<TRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) records.push_back(RealisticRecord(i));
  return records;
}

void BM_BuildComponents(benchmark::State& state) {
  // Set once before any component is built, so every component in every iteration sees the same
  // three parameter names.
  Settings().ComponentParameterNames = {"Value", "Tolerance", "Power"};
  const auto records = Records(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A fresh vector per iteration: all components are built and then freed at the end of the loop
    // body, so the timing includes their destruction.
    std::vector<std::unique_ptr<TQuorComponent>> components;
    components.reserve(records.size());
    for (const TRecord& record : records) components.push_back(std::make_unique<TQuorComponent>(record));
    // Keeps the compiler from dropping the built components as unused.
    benchmark::DoNotOptimize(components.data());
  }
  // Counts one item per record per iteration, so the report reads as components per second; 10
  // iterations at 5,000 records count 50,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // With Complexity(oN) below, the time is fitted against this record count across the three
  // sizes.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildComponents)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One note of n "name:value" pairs, and one of n plain pieces in a
// parameter that is added once.
void BM_BuildComponentWithLongCells(benchmark::State& state) {
  // Starts from record 0 and then overwrites three cells with texts whose length grows with
  // range(0).
  TRecord record = RealisticRecord(0);
  std::string pairs, pieces;
  for (int64_t i = 0; i < state.range(0); ++i) {
    // For n = 2, pairs becomes "name0:value|name1:value|" and pieces becomes "piece|piece|".
    pairs += "name" + std::to_string(i) + ":value|";
    pieces += "piece|";
  }
  record.ComponentNotes[0] = pairs;
  // pieces goes into two cells, which is why the byte count below counts it twice.
  record.SiParams[1] = pieces;
  record.PackageDescription = pieces;
  for (auto _ : state) {
    // Built and destroyed each iteration; reading the parameter count keeps the build from being
    // optimized away.
    TQuorComponent component(record);
    benchmark::DoNotOptimize(component.Parameters().size());
  }
  // At n = 1,000, pairs is 11,000 fixed characters plus 2,890 digits (13,890) and pieces is 6,000,
  // so one iteration counts 13,890 + 12,000 = 25,890 bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pairs.size() + 2 * pieces.size()));
  state.SetComplexityN(state.range(0));
}
// The library's range steps give n = 1000, 1024, 4096, 16384 and 64000.
BENCHMARK(BM_BuildComponentWithLongCells)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN);

}  // namespace

// Supplies main, which parses the benchmark flags and runs the two registrations above.
BENCHMARK_MAIN();
