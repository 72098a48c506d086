/*
 * Builds a per-test folder tree and fills it with a small component system: a source schematic
 * library, a source PCB library, a 3D library file and a diode model. It points the global
 * settings at that tree, then fills the symbol, footprint and sim-model maps that tests hand to
 * TLibraryPackage::MatchComponent. The files must be written before RegisterSymbols and
 * RegisterFootprints open them. Records and components built by the helpers are owned by the
 * fixture's vectors through unique_ptr, so the references the helpers return stay valid for the
 * whole test.
 */
#include "PackageFixture.h"

#include <algorithm>
#include <filesystem>

#include "shell/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

// The symbol is registered under the library reference read back from this component, so records
// name it as "OPAMP".
const char* const cSourceSchLib = R"({
  "format": "quorhost.SchLib", "version": 1,
  "components": [
    {"name": "OPAMP", "designator": {"text": "U?", "hidden": false},
     "pins": [{"designator": "1", "name": "OUT"}, {"designator": "2", "name": "IN"}],
     "graphics": [{"kind": "line", "x1": 0, "y1": 0, "x2": 10, "y2": 0}]}
  ]
})";

// SOT23 is 433071 high with a body of height 1; SOIC8 has no body.
const char* const cSourcePcbLib = R"({
  "format": "quorhost.PcbLib", "version": 1,
  "footprints": [
    {"name": "SOT23", "description": "", "height": 433071, "pads": [{"designator": "1"}],
     "bodies": [{"identifier": "b", "height": 1, "standoff": 0}]},
    {"name": "SOIC8", "description": "", "height": 0, "pads": [{"designator": "1"}]}
  ]
})";

}  // namespace

// HostFixture::SetUp runs first so the host exists before any library is opened.
void PackageTest::SetUp() {
  HostFixture::SetUp();
  // Every folder path here ends in '/', so file names are appended to it directly.
  root_ = quortest::MakeTempFolder("pkg");
  target_ = root_ + "Published/";
  auto& settings = quor::Settings();
  settings.SchematicSourceFolder = root_ + "Schematic/";
  settings.FootprintSourceFolder = root_ + "Footprint/";
  settings.Pcb3dSourceFolder = root_ + "PCB3D/";
  settings.SimModelSourceFolder = root_ + "SIM Model/";
  settings.TempPcbLibFolder = root_ + "Work/";
  quortest::WriteFile(settings.SchematicSourceFolder + "Src.SchLib", cSourceSchLib);
  quortest::WriteFile(settings.FootprintSourceFolder + "Src.PcbLib", cSourcePcbLib);
  quortest::WriteFile(settings.Pcb3dSourceFolder + "Src.PCB3DLib", "3d");
  quortest::WriteFile(settings.SimModelSourceFolder + "Diodes/D1.mdl", ".MODEL D1 D(IS=1n)\n");
  RegisterSymbols();
  RegisterFootprints();
  // The model is keyed by its ModelPath, the "{MODEL_PATH}" form with backslashes, which is the
  // same text WithSim puts in SimLocation. SetSourcePath points at the real file written above.
  auto model = std::make_unique<quor::TSimModelFile>("{MODEL_PATH}\\Diodes\\D1.mdl");
  model->SetSourcePath(settings.SimModelSourceFolder + "Diodes/D1.mdl");
  simModels_.emplace(model->ModelPath(), std::move(model));
}

void PackageTest::RegisterSymbols() {
  // Kept as a member because each registered symbol is given a raw pointer to this library.
  sourceLibrary_ = std::make_unique<quor::TSchematicLibrary>();
  sourceLibrary_->OpenSource("Src.SchLib", quor::Settings().SchematicSourceFolder + "Src.SchLib");
  ASSERT_TRUE(sourceLibrary_->Lib());
  for (const auto& c : quor::SchChildren<host::ISch_Component>(*sourceLibrary_->Lib(), host::eSchComponent)) {
    std::string name;
    c->GetLibReference(name);
    symbols_.emplace(name, std::make_unique<quor::TSchematicSymbol>(c, sourceLibrary_.get(), name));
  }
}

// A working copy in the scratch folder, closed after registration.
void PackageTest::RegisterFootprints() {
  // The source library is only read from and is closed at the end. The footprints are copied into
  // a separate working copy under TempPcbLibFolder, so tests never write to the source.
  quor::TPCBLibrary source;
  source.OpenSource("Src.PcbLib", quor::Settings().FootprintSourceFolder + "Src.PcbLib");
  workingCopy_ = std::make_unique<quor::TPCBLibrary>();
  workingCopy_->SetPath(quor::Settings().TempPcbLibFolder + "Src.PcbLib");
  workingCopy_->SetFileName("Src.PcbLib");
  workingCopy_->OpenDocument();
  source.CopyFootprintsTo(*workingCopy_);
  workingCopy_->RemoveDefaultFootprint();
  ASSERT_EQ(workingCopy_->Document()->Save(), host::S_Ok);
  // Footprints are moved out of the working copy into footprints_ under their own names before the
  // document is closed.
  for (auto& footprint : workingCopy_->LoadFootprints()) {
    const std::string name = footprint->Name();
    footprints_.emplace(name, std::move(footprint));
  }
  workingCopy_->CloseDocument();
  source.CloseDocument();
}

// Each field is set so the record points at the symbol and footprint registered in SetUp. The
// record is owned by records_ through a unique_ptr, so the returned reference survives later
// push_backs.
quor::TRecord& PackageTest::NewRecord(const std::string& name) {
  auto record = std::make_unique<quor::TRecord>(name);
  quor::TRecord& r = *record;
  r.RecordKind = quor::cRecordKindPCB;
  r.ManufacturerAbbrev = "M";
  r.ClassAbbrev = "IC";
  r.ComponentDescription = "Dual op-amp";
  r.DefaultDesignator = "U?";
  r.SchematicSymbol = "OPAMP";
  r.SchematicLibrary = "Src.SchLib";
  r.PcbName = "SOT23";
  r.PcbLibraryFile = "Src.PcbLib";
  // Empty notes give lines a symbol does not keep, and such components
  // never share a copy.
  for (auto& note : r.ComponentNotes) note = "n";
  for (auto& note : r.SchNotes) note = "s";
  records_.push_back(std::move(record));
  return r;
}

// The library file names the "Src.PCB3DLib" written in SetUp, and both check fields are made
// non-empty.
void PackageTest::With3d(quor::TRecord& r) {
  r.Pcb3dCheck1 = r.Pcb3dCheck2 = "x";
  r.Pcb3dName = "Body";
  r.Pcb3dLibraryFile = "Src.PCB3DLib";
  r.Pcb3dType = "PCB3DLib";
}

// All three check fields are filled, and SimLocation is the key under which SetUp registered the
// D1 model.
void PackageTest::WithSim(quor::TRecord& r) {
  r.SimCheck1 = r.SimCheck2 = r.SimCheck3 = "x";
  r.SpicePrefix = "D";
  r.SimNetlist = "@DESIGNATOR %1 %2 @MODEL";
  r.SimName = "D1";
  r.SimLocation = "{MODEL_PATH}\\Diodes\\D1.mdl";
}

quor::TQuorComponent& PackageTest::NewComponent(const quor::TRecord& record) {
  // Held by unique_ptr so the returned reference stays valid as components_ grows.
  components_.push_back(std::make_unique<quor::TQuorComponent>(record));
  return *components_.back();
}

// Matching uses all three registries filled in SetUp, so it sees exactly the fixture's symbols,
// sim models and footprints.
quor::TQuorComponent& PackageTest::Matched(quor::TLibraryPackage& package, const quor::TRecord& record) {
  quor::TQuorComponent& component = NewComponent(record);
  package.MatchComponent(component, symbols_, simModels_, footprints_);
  return component;
}

qh::TJson PackageTest::ReadJson(const std::string& path) { return qh::TJson::parse(quortest::ReadFile(path)); }

std::vector<std::string> PackageTest::Names(const qh::TJson& list) {
  std::vector<std::string> out;
  // An item without "name" yields "", so the result always has one entry per list item.
  for (const qh::TJson& item : list) out.push_back(item.value("name", ""));
  return out;
}

// Only regular files are listed, as paths relative to folder with '/' separators. Sorting makes
// the result independent of directory iteration order.
std::vector<std::string> PackageTest::FilesBelow(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) out.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}
