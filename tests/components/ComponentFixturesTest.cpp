// `quorhost records --components` on record workbooks: the components a
// librarian would get from them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

using nlohmann::json;

// Resolves a path under the source tree's tests/fixtures folder.
std::string Fixture(const std::string& path) { return quortest::SourceDir() + "tests/fixtures/" + path; }

// The records of a workbook with their components, by component name.
json Components(const std::string& workbook, const std::string& options = "") {
  // The fixtures name their footprints by PCB name, not by package code.
  const quortest::TQuorhostRun run =
      quortest::RunQuorhost("records '" + Fixture(workbook) + "' --components --footprint-names " + options);
  // quorhost must exit with 0; its standard output is then parsed as one JSON document holding a
  // "records" array.
  EXPECT_EQ(run.Status, 0) << run.Err;
  const json sheet = json::parse(run.Out);
  json byName = json::object();
  // Keyed by ComponentName, so a later record with the same name replaces an earlier one.
  for (const auto& record : sheet["records"])
    byName[record["ComponentName"].get<std::string>()] = record["component"];
  return byName;
}

// Builds a JSON array of strings so that expected lines compare directly with parsed JSON arrays.
json Lines(std::initializer_list<const char*> lines) {
  json array = json::array();
  for (const char* line : lines) array.push_back(line);
  return array;
}

// Lines of a component's parameters that start with prefix.
json LinesStarting(const json& component, const std::string& prefix) {
  json out = json::array();
  for (const auto& line : component["parameters"])
    if (line.get<std::string>().rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// Returns the first link whose "link" field equals role, or JSON null when there is none, so a
// test can check for absence with is_null.
json Link(const json& component, const std::string& role) {
  for (const auto& link : component["links"])
    if (link["link"] == role) return link;
  return nullptr;
}

}  // namespace

TEST(ComponentFixtures, EveryRuleOfOneComponent) {
  const json components = Components("components/Op Amps Component Record.xls");
  const json& c = components["LM358"];
  EXPECT_EQ(c["description"], "Dual operational amplifier");
  EXPECT_EQ(c["designator"], "U?");
  // Dates come out as day-month-year with the month abbreviated, as in 12-Jan-2007.
  EXPECT_EQ(LinesStarting(c, "Published"), Lines({"Published=12-Jan-2007"}));
  EXPECT_EQ(LinesStarting(c, "LatestRevision"),
            Lines({"LatestRevisionDate=15-Feb-2008", "LatestRevisionNote=New pinout"}));
  EXPECT_EQ(LinesStarting(c, "Color"), Lines({"Color=Red"}));
  EXPECT_EQ(LinesStarting(c, "Size"), Lines({"Size=\"10\",\"integer\""}));
  EXPECT_EQ(LinesStarting(c, "Flag"), Lines({"Flag=\"\",\"boolean\""}));
  EXPECT_EQ(LinesStarting(c, "ComponentLink"),
            Lines({"ComponentLink1Description=Manufacturer Link", "ComponentLink1URL=http://www.ti.com",
                   "ComponentLink2Description=Spec", "ComponentLink2URL=http://www.ti.com/lm358.pdf",
                   "ComponentLink3Description=Application note",
                   "ComponentLink3URL=http://www.ti.com/an2.pdf"}));
  // Errors keep their order: the missing URL link comes first, then the missing description of URL
  // Link1.
  EXPECT_EQ(c["errors"].size(), 2u);
  EXPECT_EQ(c["errors"][0]["text"], "Error: URL Link for Pinout Specification is missing");
  EXPECT_EQ(c["errors"][1]["text"], "Error: URL replacement description for URL Link1 is missing");

  EXPECT_EQ(Link(c, "FootprintLink")["modelName"], "SOIC127P600X175-8");
  EXPECT_EQ(Link(c, "Pcb3dLink")["dataFile"], "TI.PCB3DLib");
  EXPECT_EQ(Link(c, "Pcb3dLink")["description"], "PCB3D Model");
  const json sim = Link(c, "SimLink");
  // The test stops here when the link is null, so the reads below never index into a null value.
  ASSERT_FALSE(sim.is_null());
  EXPECT_EQ(sim["map"], "(1:1),(2:2)");
  json simParameters = json::array();
  for (const auto& p : sim["parameters"])
    simParameters.push_back(p["name"].get<std::string>() + "=" + p["value"].get<std::string>());
  // Sim parameters come out in sheet order, and a value that holds a comma is quoted, as in "1,2".
  EXPECT_EQ(simParameters, Lines({"Spice Prefix=X", "Netlist=@DESIGNATOR %1 %2 @MODEL", "Kind=General",
                                  "SubKind=Generic Editor", "Temp=27", "Value=10k", "Pair=\"1,2\""}));
  EXPECT_EQ(Link(c, "SiLink")["parameters"][2]["name"], "Drive");
}

// BAD-DATE shows a single error text naming the bad month instead of a component. NA-PART has its
// footprint link left out, and its Published value keeps the leading blank.
TEST(ComponentFixtures, BadDateAndMissingPcbInterface) {
  const json components = Components("components/Op Amps Component Record.xls");
  EXPECT_EQ(components["BAD-DATE"]["error"],
            "Component BAD-DATE: '1a' is not a valid month number in the Published date '12/1a/2007'");
  const json& na = components["NA-PART"];
  EXPECT_TRUE(Link(na, "FootprintLink").is_null());
  EXPECT_EQ(LinesStarting(na, "Published"), Lines({"Published= 5-5-2007"}));
  // The links are switched off: no link lines and no link errors.
  EXPECT_TRUE(LinesStarting(na, "ComponentLink").empty());
  EXPECT_TRUE(na["errors"].empty());
}

// With --fpga the sheet yields two components. Each has exactly one FPGAVendor line, no main
// footprint link, and an ExtraFootprintLink1.
TEST(ComponentFixtures, FpgaSheetHasVendorAndOnlyExtraFootprints) {
  const json components = Components("records/FPGA Devices.xls", "--fpga");
  ASSERT_EQ(components.size(), 2u);
  for (const auto& [name, c] : components.items()) {
    EXPECT_EQ(LinesStarting(c, "FPGAVendor").size(), 1u) << name;
    EXPECT_TRUE(Link(c, "FootprintLink").is_null()) << name;
    EXPECT_FALSE(Link(c, "ExtraFootprintLink1").is_null()) << name;
  }
}
