// The KiCad example end to end with the installed KiCad libraries: the
// README's script imports the libraries the workbooks name and publishes
// them; the good workbook becomes integrated libraries whose items keep
// their KiCad texts, and the error log holds exactly the planted mistakes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Wraps a path in single quotes so the shell passes it as one argument even when it holds spaces.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(KicadExample, PublishesFromTheInstalledKicadLibrariesWithThePlantedMistakesOnly) {
  // Skips rather than fails when the system KiCad libraries are absent, since every check below
  // depends on what the installed libraries hold.
  if (!fs::exists("/usr/share/kicad/symbols/Device.kicad_sym") ||
      !fs::exists("/usr/share/kicad/footprints/Resistor_SMD.pretty"))
    GTEST_SKIP() << "the KiCad libraries are not installed (scripts/deps.sh installs them)";
  // Every path below is built by appending a name straight onto work, so this relies on the folder
  // path ending in its separator.
  const std::string work = quortest::MakeTempFolder("kicad-example");
  // The script takes the host binary and the work folder as its arguments; stdout and stderr both
  // go to out.txt, so a failure can print the whole run.
  const std::string command = Quoted(quortest::SourceDir() + "/examples/kicad/publish-kicad-example.sh") + " " +
                              Quoted(quortest::QuorhostPath()) + " " + Quoted(work) + " >" +
                              Quoted(work + "out.txt") + " 2>&1";
  // A nonzero exit status stops the test here and shows the captured output in place of the later
  // checks.
  ASSERT_EQ(std::system(command.c_str()), 0) << quortest::ReadFile(work + "out.txt");
  const std::string out = quortest::ReadFile(work + "out.txt");
  EXPECT_NE(out.find("symbols from 6 libraries"), std::string::npos) << out;
  EXPECT_NE(out.find("footprints from 9 libraries; no items skipped"), std::string::npos) << out;
  // Of the two workbooks only the mistakes workbook is refused, so all 17 components come from the
  // good one.
  EXPECT_NE(out.find("Published 1 of 2 workbooks (refused: KiCad Mistakes Component Record.xlsx): 17 components"),
            std::string::npos)
      << out;

  // The log is read after publishing, from the folder the script publishes into.
  std::string log = quortest::ReadFile(work + "published/Error Log.txt");
  // Drops the first line before comparing; everything after it must match byte for byte, the three
  // planted errors in their order, each with its cells and row.
  log = log.substr(log.find('\n') + 1);
  EXPECT_EQ(log,
            "ECS-160-20-3X-TR\n"
            "  ERROR: Footprint Library Missing >> \"" + work + "component-system/Footprint/Crystal.PcbLib\"\n"
            "    BB7 (row 7): Error: Pcb Library " + work + "component-system/Footprint/Crystal.PcbLib not found on HDD\n"
            "LM393DR\n"
            "  ERROR: Symbol not found in library >> \"LM393X\"\n"
            "    AL5 (row 5): Error: The symbol LM393X was not found in the SCH libraries\n"
            "RC0402FR-0710KL\n"
            "  ERROR: Footprint not found in library >> \"R_0402_1005Metrc\"\n"
            "    BA6, BE6 (row 6): Error: The footprint R_0402_1005Metrc was not found in the PCB libraries\n"
            "\n"
            "ERRORS OCCURRED DURING TEST PUBLISH OPERATION\n");

  // The published sources still carry each item's KiCad text.
  const std::string source = work + "published/TI/PCB/Source/TI AMP OPAMP/";
  // The published symbol library is JSON, and its first component is the derived LM358DR.
  const auto schlib = nlohmann::json::parse(quortest::ReadFile(source + "TI AMP OPAMP.SchLib"));
  const auto& lm358 = schlib["components"][0];
  EXPECT_EQ(lm358["name"], "LM358DR");
  // A derived item keeps its own text with the extends clause, while kicadBase holds the whole
  // base symbol it extends, so both texts travel with the item.
  EXPECT_TRUE(lm358["kicad"].get<std::string>().starts_with("(symbol \"LM358\" (extends \"LM2904\")"));
  EXPECT_TRUE(lm358["kicadBase"].get<std::string>().starts_with("(symbol \"LM2904\""));
  EXPECT_EQ(lm358["pins"].size(), 8u);
  // The footprint library sits in the Pcb folder beside the symbol library and is checked by the
  // start of its first footprint's kept text.
  const auto pcblib = nlohmann::json::parse(quortest::ReadFile(source + "Pcb/TI AMP OPAMP.PcbLib"));
  EXPECT_TRUE(pcblib["footprints"][0]["kicad"].get<std::string>().starts_with(
      "(footprint \"SOIC-8_3.9x4.9mm_P1.27mm\" (version 20211014)"));
}

}  // namespace
