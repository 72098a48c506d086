// The example component system in examples/component-system: its libraries
// open in the host in the form the host writes back, its workbooks read
// every row, and every record names sources that exist, except the two rows
// that are broken on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/Text.h"
#include "components/QuorComponent.h"
#include "hostapp/formats/Json.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"
#include "records/RecordSheet.h"
#include "records/models/SimModelFile.h"
#include "shell/MessageLogger.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The example system's root, ending in a separator so that callers can append subfolder names such
// as "Schematic/" directly.
std::string System() { return quortest::SourceDir() + "examples/component-system/"; }

// Collects every regular file below the root, at any depth, whose extension matches ext by
// quor::SameText. The extension includes its leading dot, so callers pass ".SchLib".
std::vector<std::string> FilesEndingIn(const std::string& ext) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(System()))
    if (entry.is_regular_file() && quor::SameText(entry.path().extension().string(), ext))
      files.push_back(entry.path().string());
  // Directory iteration order is unspecified, so sorting keeps the order of traces and failures
  // stable.
  std::sort(files.begin(), files.end());
  return files;
}

// The names of the entries of a library's list ("components", "footprints").
std::set<std::string> Names(const qh::TJson& library, const char* list) {
  std::set<std::string> names;
  // Duplicate names collapse into one entry; callers only ask whether a name is present.
  for (const auto& item : library.at(list)) names.insert(item.at("name").get<std::string>());
  return names;
}

qh::TJson SchLib(const std::string& path) {
  // Parses the file text, given with its path, and turns the document back into JSON for both the
  // round trip and the name lookups below.
  return qh::TSchLibDocument::Load(path, quortest::ReadFile(path))->ToJson();
}

qh::TJson PcbLib(const std::string& path) {
  return qh::TPcbLibDocument::Load(path, quortest::ReadFile(path))->ToJson();
}

TEST(ExampleSystem, LibrariesOpenAndAreInTheFormTheHostWrites) {
  const auto schLibs = FilesEndingIn(".SchLib");
  const auto pcbLibs = FilesEndingIn(".PcbLib");
  // The counts pin the example's contents, so a library that is added or removed shows up here.
  EXPECT_EQ(schLibs.size(), 6u);
  EXPECT_EQ(pcbLibs.size(), 2u);
  for (const std::string& path : schLibs) {
    SCOPED_TRACE(path);
    // Dumping the parsed document must reproduce the file byte for byte, which holds only if the
    // stored file is already in the host's own output form.
    EXPECT_EQ(qh::DumpJson(SchLib(path)), quortest::ReadFile(path));
  }
  for (const std::string& path : pcbLibs) {
    SCOPED_TRACE(path);
    EXPECT_EQ(qh::DumpJson(PcbLib(path)), quortest::ReadFile(path));
  }
}

// One workbook read one way. Name gives the test name, File is relative to "Component Record/",
// Kind is the record kind to read it as, and Records is the expected number of records.
struct TWorkbookCase {
  const char* Name;
  const char* File;
  const char* Kind;
  std::size_t Records;
};

// Lets gtest describe a failing parameter by its file and kind rather than by its raw bytes.
void PrintTo(const TWorkbookCase& c, std::ostream* out) { *out << c.File << " read as " << c.Kind; }

class ExampleWorkbooks : public ::testing::TestWithParam<TWorkbookCase> {
 protected:
  void SetUp() override { quor::ResetMessageLog(); }

  quor::TRecordSheet& Load() {
    // The kind goes on the sheet before Load, so the load reads the workbook as that kind.
    sheet.RecordKind = GetParam().Kind;
    sheet.Load(System() + "Component Record/" + GetParam().File);
    return sheet;
  }

  quor::TRecordSheet sheet;
};

TEST_P(ExampleWorkbooks, ReadEveryRow) {
  Load();
  EXPECT_EQ(sheet.Records().size(), GetParam().Records);
  EXPECT_TRUE(sheet.Report().SkippedRows.empty());
  // With no skipped rows, the last row read follows from the count: Discretes, with 14 records,
  // must end at row 19.
  EXPECT_EQ(sheet.Report().EndRow, 5 + static_cast<int>(GetParam().Records));
  for (const auto& [name, record] : sheet.Records()) {
    std::string description;
    // Starts at zero, so a lookup that leaves it untouched still fails the check below.
    std::int32_t height = 0;
    EXPECT_TRUE(sheet.FindFootprintInfo(std::string(record->PcbName), description, height)) << name;
    EXPECT_GT(height, 0) << name;
  }
}

// The problems a record would meet when it is matched against the example's
// sources; empty for a record that publishes cleanly.
std::vector<std::string> SourceProblems(const quor::TRecord& r) {
  // Each check is independent, so one record may collect several problems; the test below only
  // asks whether the list is empty.
  std::vector<std::string> problems;
  const std::string schLib = System() + "Schematic/" + r.SchematicLibrary;
  // A missing file short-circuits before any parse; otherwise the symbol must be a component name
  // in that library.
  if (!quortest::FileExists(schLib) || Names(SchLib(schLib), "components").count(std::string(r.SchematicSymbol)) == 0)
    problems.push_back("symbol " + r.SchematicSymbol);
  const std::string pcbLib = System() + "Footprint/" + r.PcbLibraryFile;
  // The footprint also counts as a problem when the manufacturer package code is empty, even if
  // the footprint exists.
  if (!quortest::FileExists(pcbLib) || Names(PcbLib(pcbLib), "footprints").count(std::string(r.PcbName)) == 0 ||
      r.MfrPackageCode.empty())
    problems.push_back("footprint " + r.PcbName);
  if (r.HasPcb3dModel() && !quortest::FileExists(System() + "PCB3D/" + r.Pcb3dLibraryFile))
    problems.push_back("3D library " + r.Pcb3dLibraryFile);
  if (r.HasSimModel()) {
    // TSimModelFile splits the sim location into a folder and a file name, looked up below "SIM
    // Model/".
    const quor::TSimModelFile model{std::string(r.SimLocation)};
    if (!quortest::FileExists(System() + "SIM Model/" + model.RelativeFolder() + model.FileName()))
      problems.push_back("simulation model " + r.SimLocation);
  }
  // Any errors reported by the component built from the record count as a single "links" problem.
  if (!quor::TQuorComponent(r).Errors().empty()) problems.push_back("links");
  return problems;
}

TEST_P(ExampleWorkbooks, OnlyTheBrokenRowsLackSources) {
  Load();
  // Only those of these names that appear in the workbook are expected, so a workbook without them
  // must have no broken record at all.
  const std::set<std::string> brokenOnPurpose = {"BZX84-C3V3", "LM1117MPX-3.3"};
  std::set<std::string> broken, expected;
  for (const auto& [name, record] : sheet.Records()) {
    if (!SourceProblems(*record).empty()) broken.insert(name);
    if (brokenOnPurpose.count(name)) expected.insert(name);
  }
  EXPECT_EQ(broken, expected);
}

// The FPGA workbook runs twice, read as FPGA and as PCB, and both readings must give two records.
// The name lambda builds the test names from Name.
INSTANTIATE_TEST_SUITE_P(
    Workbooks, ExampleWorkbooks,
    ::testing::Values(TWorkbookCase{"Discretes", "Discretes Component Record.xls", "PCB", 14},
                      TWorkbookCase{"ICs", "ICs Component Record.xls", "PCB", 10},
                      TWorkbookCase{"Obsolete", "Obsolete Parts Component Record.xls", "PCB", 2},
                      TWorkbookCase{"Fpga", "FPGA/Lattice iCE40 Component Record.xls", "FPGA", 2},
                      TWorkbookCase{"FpgaByHeader", "FPGA/Lattice iCE40 Component Record.xls", "PCB", 2}),
    [](const ::testing::TestParamInfo<TWorkbookCase>& info) { return std::string(info.param.Name); });

}  // namespace
