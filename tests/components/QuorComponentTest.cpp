/*
 * Tests TQuorComponent, which is built from one TRecord and exposes its name, description,
 * parameter lines, footprint, 3D, simulation and signal-integrity links, and its diagnostics. Each
 * test fills a bare record with the cells it studies, builds a component and checks lines, links
 * or errors. LinesStarting and ErrorsOf reduce those outputs to plain values for comparison.
 * Settings is global, so the fixture resets it after every test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "components/QuorComponent.h"
#include "shell/Settings.h"

using namespace quor;

namespace {

using Lines = std::vector<std::string>;
const std::string M = "$$$ParamNameOnly$$$";

// A PCB record with a name and nothing else.
TRecord BareRecord() {
  // Only kind, name and the two abbreviations are set, so every other cell starts empty and each
  // test adds just what it studies.
  TRecord record("LM358");
  record.RecordKind = cRecordKindPCB;
  record.ManufacturerAbbrev = "TI";
  record.ClassAbbrev = "IC";
  return record;
}

// Lines of the component that start with prefix.
Lines LinesStarting(const TQuorComponent& component, const std::string& prefix) {
  Lines out;
  // rfind from position 0 only matches at the start, so any line beginning with prefix is
  // collected.
  for (std::string_view line : component.Parameters())
    if (line.rfind(prefix, 0) == 0) out.emplace_back(line);
  return out;
}

// Kind and subject of one diagnostic, with defaulted equality so a whole expected list compares in
// one assertion.
struct TDiagnosticSeen {
  DiagnosticKind Kind;
  std::string Subject;
  friend bool operator==(const TDiagnosticSeen&, const TDiagnosticSeen&) = default;
};

std::vector<TDiagnosticSeen> ErrorsOf(const TQuorComponent& component) {
  std::vector<TDiagnosticSeen> out;
  for (const auto& e : component.Errors()) out.push_back({e->Kind(), e->Subject()});
  return out;
}

class QuorComponentTest : public testing::Test {
 protected:
  // Some tests write name lists into Settings(). Resetting after each test keeps those lists from
  // changing the next test's output.
  void TearDown() override { ResetSettings(); }
};

}  // namespace

// Eight empty note cells (five component, three schematic) each give two marker lines, the count
// an empty value yields with every flag set, making 16. The footprint link exists with an empty
// model name.
TEST_F(QuorComponentTest, EmptyNotesShowAsNamesOnly) {
  const TRecord record = BareRecord();
  const TQuorComponent component(record);
  EXPECT_EQ(component.Name(), "LM358");
  EXPECT_EQ(component.Parameters().ToVector(), Lines(16, "Note=" + M));
  EXPECT_EQ(component.FootprintLink()->ModelName, "");
  EXPECT_TRUE(component.Errors().empty());
}

TEST_F(QuorComponentTest, RecordParametersInOrder) {
  TRecord record = BareRecord();
  record.ComponentDescription = "Dual op-amp";
  record.DefaultDesignator = std::string(300, 'U');
  record.Published = "12/01/2007";
  record.Revision = "Created 1-1-2001: First Modified 15-Feb-2008: New pinout";
  record.DocumentRevision = "Rev C";
  record.ManufacturerPackageReference = "SOIC-8";
  record.Publisher = "ACME";
  record.PackageDescription = "Small outline";
  record.Manufacturer = "Texas Instruments";
  record.JedecStandard = "MS-012";
  record.IpcStandard = "SOIC127P600X175-8";
  record.ComponentNotes = {"Color:Red|Size:10:Integer", "", "", "", ""};
  record.SchNotes = {"a|b", "", ""};
  const TQuorComponent component(record);
  EXPECT_EQ(component.Description(), "Dual op-amp");
  // The 300-character designator comes back cut to 255.
  EXPECT_EQ(component.DefaultDesignator(), std::string(255, 'U'));
  EXPECT_EQ(component.SheetPartFilename(), "");
  // Expected order: published date, latest revision date and note, datasheet version, package
  // lines, then the split first component note. The remaining component notes and the schematic
  // notes follow, with the JEDEC and IPC codes last.
  Lines expected = {"Published=12-Jan-2007", "LatestRevisionDate=15-Feb-2008",
                    "LatestRevisionNote=New pinout", "DatasheetVersion=Rev C",
                    "PackageReference=SOIC-8", "Publisher=ACME", "PackageDescription=Small outline",
                    "Color=Red", "Size=\"10\",\"integer\""};
  // The four empty component note cells after the first, two marker lines each.
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), 2, "Note=" + M);
  expected.insert(expected.end(), {"Note=a|b", "Note=b"});
  // The two empty schematic note cells after "a|b", two marker lines each.
  expected.insert(expected.end(), 4, "Note=" + M);
  expected.insert(expected.end(), {"Code_JEDEC=MS-012", "Code_IPC=SOIC127P600X175-8"});
  EXPECT_EQ(component.Parameters().ToVector(), expected);
}

// The date error leaves the constructor with "Component LM358: " put in front of the rules'
// message.
TEST_F(QuorComponentTest, BadPublishedDateNamesComponentAndPart) {
  TRecord record = BareRecord();
  record.Published = "12/1a/2007";
  try {
    const TQuorComponent component(record);
    FAIL() << "built";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(),
                 "Component LM358: '1a' is not a valid month number in the Published date '12/1a/2007'");
  }
}

// Every row except the exact "PCB" kind gets the vendor line, including lower-case "pcb". The main
// footprint link appears only for exact "PCB", with a library file other than "NO PCB INTERFACE"
// and a package reference not exactly "Not Applicable". The trailing space in "not applicable "
// keeps it from matching.
TEST_F(QuorComponentTest, SheetKindDecidesVendorAndMainFootprint) {
  struct {
    const char* Kind;
    const char* PackageReference;
    const char* LibraryFile;
    bool Vendor, MainFootprint;
  } const cases[] = {
      {"PCB", "SOIC-8", "TI IC.PcbLib", false, true},
      {"FPGA", "SOIC-8", "TI IC.PcbLib", true, false},
      {"pcb", "SOIC-8", "TI IC.PcbLib", true, false},
      {"PCB", "Not Applicable", "TI IC.PcbLib", false, false},
      {"PCB", "not applicable ", "TI IC.PcbLib", false, true},
      {"PCB", "SOIC-8", "NO PCB INTERFACE", false, false},
  };
  for (const auto& c : cases) {
    TRecord record = BareRecord();
    record.RecordKind = c.Kind;
    record.ManufacturerPackageReference = c.PackageReference;
    record.PcbLibraryFile = c.LibraryFile;
    record.Manufacturer = "Xilinx";
    // A filled model slot 0, which ExtraFootprintLink(1) returns in every row whatever the main
    // footprint does.
    record.PCBModels[0] = {"Sheet", "K2", "SO8W", "W.PcbLib", "Wide", "", "x"};
    const TQuorComponent component(record);
    EXPECT_EQ(!LinesStarting(component, "FPGAVendor=Xilinx").empty(), c.Vendor) << c.Kind;
    EXPECT_EQ(component.FootprintLink() != nullptr, c.MainFootprint) << c.Kind << c.PackageReference;
    EXPECT_NE(component.ExtraFootprintLink(1), nullptr) << c.Kind;
  }
}

TEST_F(QuorComponentTest, FootprintLinks) {
  // Each check runs twice. With package-reference codes, model names come from the code columns
  // (D8, K3); without them, from the name columns, with the 300-character PCB name cut to 255.
  for (const bool useCodes : {false, true}) {
    TRecord record = BareRecord();
    record.UsePackageRefCodes = useCodes;
    record.PcbName = std::string(300, 'P');
    record.MfrPackageCode = "D8";
    record.PcbDescription = "SOIC 8";
    record.FootprintRevised = "2008";
    record.PCBModels[1] = {"Sheet", "K3", "SO8N", "N.PcbLib", "Narrow", "", "x"};
    // Slot 1 becomes extra link 2. Slot 0 is left empty, so there is no link 1, and slot 2 lacks
    // its last column, so there is no link 3.
    record.PCBModels[2] = {"Sheet", "K4", "SO8X", "X.PcbLib", "Extra", "IPC", ""};
    const TQuorComponent component(record);
    const TComponentImplementation* main = component.FootprintLink();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->ModelKind, "PCBLIB");
    EXPECT_EQ(main->ModelName, useCodes ? "D8" : std::string(255, 'P'));
    EXPECT_EQ(main->Description, "SOIC 8");
    // The revision cell becomes the main link's only parameter, named Revised.
    ASSERT_EQ(main->Parameters.size(), 1u);
    EXPECT_EQ(main->Parameters[0].Name, "Revised");
    EXPECT_EQ(component.ExtraFootprintLink(1), nullptr);
    ASSERT_NE(component.ExtraFootprintLink(2), nullptr);
    EXPECT_EQ(component.ExtraFootprintLink(2)->ModelName, useCodes ? "K3" : "SO8N");
    EXPECT_EQ(component.ExtraFootprintLink(2)->Description, "Narrow");
    EXPECT_TRUE(component.ExtraFootprintLink(2)->Parameters.empty());
    // A model without the column after its IPC standard is no model.
    EXPECT_EQ(component.ExtraFootprintLink(3), nullptr);
  }
}

// Links are numbered in the order manufacturer, datasheet, pinout, then URL links. A blank
// manufacturer URL still adds its description line and takes number 1, pushing the datasheet to 2.
// "Notes|" adds only a description line. A faulty cell adds an error naming its link instead of
// lines, and in the "|" row both faults are reported in link order.
TEST_F(QuorComponentTest, ComponentLinksAndTheirErrors) {
  struct {
    const char* Manufacturer;
    const char* Datasheet;
    const char* Pinout;
    const char* UrlLink2;
    Lines Links;
    std::vector<TDiagnosticSeen> Errors;
  } const cases[] = {
      {"", "Spec|doc.pdf", "", "",
       {"ComponentLink1Description=Spec", "ComponentLink1URL=doc.pdf"}, {}},
      {" www.ti.com ", "doc.pdf", "", "",
       {"ComponentLink1Description=Manufacturer Link", "ComponentLink1URL=www.ti.com",
        "ComponentLink2Description=Datasheet", "ComponentLink2URL=doc.pdf"}, {}},
      {"", "|doc.pdf", "", "", {}, {{cUrlDescriptionMissing, "Datasheet"}}},
      {"", "   ", "", "", {}, {{cUrlLinkMissing, "Datasheet"}}},
      {"", "", "  ", "", {}, {{cUrlLinkMissing, "Pinout Specification"}}},
      {"", "", "pins.pdf", "Notes|",
       {"ComponentLink1Description=Pinout Specification", "ComponentLink1URL=pins.pdf",
        "ComponentLink2Description=Notes"}, {}},
      {"", "|", "", "|x", {}, {{cUrlLinkMissing, "Datasheet"}, {cUrlDescriptionMissing, "URL Link2"}}},
      // A blank manufacturer link still takes its number.
      {"  ", "a.pdf", "", "", {"ComponentLink1Description=Manufacturer Link",
                               "ComponentLink2Description=Datasheet", "ComponentLink2URL=a.pdf"}, {}},
  };
  for (const auto& c : cases) {
    TRecord record = BareRecord();
    record.ManufacturerLinkUrl = c.Manufacturer;
    record.DatasheetUrl = c.Datasheet;
    record.PinoutSpecificationUrl = c.Pinout;
    record.UrlLinks[1] = c.UrlLink2;
    // A non-empty switch cell turns both link output and link checking on.
    record.LinksEnabled = "x";
    const TQuorComponent component(record);
    EXPECT_EQ(LinesStarting(component, "ComponentLink"), c.Links) << c.Datasheet;
    EXPECT_EQ(ErrorsOf(component), c.Errors) << c.Datasheet;
    // Without the switch column no link appears and no link is checked.
    record.LinksEnabled.clear();
    // The same record with only the switch cleared shows that the switch alone decides whether
    // links are written or checked.
    const TQuorComponent off(record);
    EXPECT_TRUE(LinesStarting(off, "ComponentLink").empty());
    EXPECT_TRUE(off.Errors().empty());
  }
}

// The 3D link needs both check cells; with only the first, no link is made. Its description is
// fixed text, and the other fields copy the name, type and library cells.
TEST_F(QuorComponentTest, Pcb3dLink) {
  TRecord record = BareRecord();
  record.Pcb3dName = "SOIC8_3D";
  record.Pcb3dLibraryFile = "TI.PCB3DLib";
  record.Pcb3dType = "PCB3DLib";
  record.Pcb3dCheck1 = "x";
  const TQuorComponent without(record);
  EXPECT_EQ(without.Pcb3dLink(), nullptr);
  record.Pcb3dCheck2 = "x";
  const TQuorComponent component(record);
  const TPcb3dImplementation* link = component.Pcb3dLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Description, "PCB3D Model");
  EXPECT_EQ(link->ModelName, "SOIC8_3D");
  EXPECT_EQ(link->ModelKind, "PCB3DLib");
  EXPECT_EQ(link->DataFile, "TI.PCB3DLib");
  EXPECT_EQ(link->MapText, "");
}

namespace {
// A record with all three simulation checks set. Parameter slots 1 and 2 name Value and Pair, slot
// 3 is empty, and the defaults f1 to f3 match slots by number.
TRecord SimRecord(const char* subKind) {
  TRecord record = BareRecord();
  record.SimCheck1 = record.SimCheck2 = record.SimCheck3 = "x";
  record.SimDescription = "Op-amp model";
  record.SimName = "LM358";
  record.SimPortMap = "(1:1),(2:2)";
  record.SimKind = "General";
  record.SimSubKind = subKind;
  record.SimNotes = {"Temp:27", "", "plain note"};
  record.SimDefaults = "f1:10k,f2:\"1\",\"2\",f3:5";
  record.SimParams[0] = "Value";
  record.SimParams[1] = "Pair";
  record.SimParams[2] = "";
  return record;
}

// Flattens link parameters to name=value text so a whole list compares in one assertion.
Lines LinkParameterLines(const TComponentImplementation& link) {
  Lines out;
  for (const auto& p : link.Parameters) out.push_back(p.Name + "=" + p.Value);
  return out;
}
}  // namespace

TEST_F(QuorComponentTest, SimLinkNotesAndDefaults) {
  // Value appears in the component parameter names in another case. Its default 10k therefore goes
  // to the component lines rather than the link. Pair is not listed and stays on the link with its
  // quoted default, and empty slot 3 adds nothing.
  Settings().ComponentParameterNames = {"VALUE"};
  for (const char* subKind : {"", "Generic Editor", "Resistor"}) {
    const TRecord record = SimRecord(subKind);
    const TQuorComponent component(record);
    const TComponentImplementation* link = component.SimLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->ModelKind, "SIM");
    EXPECT_EQ(link->MapText, "(1:1),(2:2)");
    Lines expected = {"Spice Prefix=", "Netlist=", "Kind=General", std::string("SubKind=") + subKind};
    // Sim notes stay on the link for an empty or "Generic Editor" sub-kind. For "Resistor" they
    // move to the component lines instead. Either way "Temp:27" is split at its colon, and the
    // plain note goes under the name "Sim Note".
    const bool generic = std::string(subKind) != "Resistor";
    if (generic) expected.insert(expected.end(), {"Temp=27", "Sim Note=plain note"});
    expected.push_back("Pair=\"1,2\"");
    EXPECT_EQ(LinkParameterLines(*link), expected) << subKind;
    EXPECT_EQ(LinesStarting(component, "Value="), Lines{"Value=10k"});
    EXPECT_EQ(LinesStarting(component, "Temp="), generic ? Lines{} : Lines{"Temp=27"});
    EXPECT_EQ(LinesStarting(component, "Sim Note="), generic ? Lines{} : Lines{"Sim Note=plain note"});
  }
}

// Tolerance is in the auto-view list, matched despite case, so slot 4's name goes to the
// component. There is no f4 default, so its line holds the marker under the name as written in the
// slot.
TEST_F(QuorComponentTest, SimParameterWithoutDefaultOnComponentKeepsName) {
  Settings().AutoViewParameterNames = {"Tolerance"};
  TRecord record = SimRecord("");
  record.SimParams[3] = "tolerance";
  const TQuorComponent component(record);
  EXPECT_EQ(LinesStarting(component, "tolerance="), Lines{"tolerance=" + M});
}

// SI parameters are split at the colon into name and value. The one matching the auto-view entry
// goes to the component as Vdd=3V3 instead of the link. One without a colon is named after its
// slot number, Param4, and empty slot 2 adds nothing. The SI value cell becomes a component Value
// line.
TEST_F(QuorComponentTest, SiLink) {
  Settings().AutoViewParameterNames = {"Vdd:3V3"};
  TRecord record = BareRecord();
  record.SiCheck1 = record.SiCheck2 = "x";
  record.SiDescription = "IBIS";
  record.SiName = "lm358.ibs";
  record.SiValue = "10k";
  record.SiTechnology = "CMOS";
  record.SiParams[0] = "Drive:12mA";
  record.SiParams[2] = "Vdd:3V3";
  record.SiParams[3] = "plain";
  const TQuorComponent component(record);
  const TComponentImplementation* link = component.SiLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->ModelKind, "SI");
  EXPECT_EQ(LinkParameterLines(*link), (Lines{"Type=", "Tech=CMOS", "Drive=12mA", "Param4=plain"}));
  EXPECT_EQ(LinesStarting(component, "Value="), Lines{"Value=10k"});
  EXPECT_EQ(LinesStarting(component, "Vdd="), Lines{"Vdd=3V3"});
}

// A component without diagnostics writes no lines and reports no kinds. After two errors and a
// warning, the kind set has one bit per kind, errors keep the order they were added and point back
// to their component, and subjects are cut to 255 characters. The output lists the name, then
// errors, then the warning.
TEST_F(QuorComponentTest, DiagnosticsOfAComponent) {
  const TRecord record = BareRecord();
  TQuorComponent component(record);
  Lines lines;
  component.WriteDiagnosticLines(lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(component.DiagnosticKinds().none());
  component.AddError(cSymbolNotFound, "R10K");
  component.AddWarning(cFootprintInOtherLibrary, "TI IC.PcbLib");
  component.AddError(cFootprintNotFound, std::string(300, 'F'));
  EXPECT_EQ(component.DiagnosticKinds(),
            TKindSet((1u << cSymbolNotFound) | (1u << cFootprintNotFound) | (1u << cFootprintInOtherLibrary)));
  EXPECT_EQ(&component.Errors()[0]->Owner(), &component);
  EXPECT_EQ(component.Errors()[1]->Subject(), std::string(255, 'F'));
  component.WriteDiagnosticLines(lines);
  EXPECT_EQ(lines, (Lines{"LM358", "  ERROR: Symbol not found in library >> \"R10K\"",
                          "  ERROR: Footprint not found in library >> \"" + std::string(255, 'F') + "\"",
                          "  Warning: TI IC.PcbLib"}));
}

// 4000 generated bytes go into free-text and parsed cells alike. Construction must not throw, and
// it must still yield parameter lines.
TEST_F(QuorComponentTest, CellsOfAnyContentBuild) {
  std::string junk;
  for (int i = 0; i < 4000; ++i) junk += static_cast<char>((i * 37) % 256);
  TRecord record = BareRecord();
  for (std::string* field : {&record.ComponentNotes[0], &record.UrlLinks[0], &record.SiParams[0], &record.SimNotes[0]})
    *field = junk;
  for (quor::TRecordText* field : {&record.Revision, &record.SimDefaults, &record.DatasheetUrl, &record.Pcb3dType})
    *field = junk;
  record.Published = "no date " + junk;
  record.LinksEnabled = record.SimCheck1 = record.SimCheck2 = record.SimCheck3 = "x";
  record.SiCheck1 = record.SiCheck2 = "x";
  const TQuorComponent component(record);
  EXPECT_FALSE(component.Parameters().empty());
}
