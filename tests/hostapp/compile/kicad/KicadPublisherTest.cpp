// The KiCad libraries of one package, written from its integrated library's
// values: footprint and simulation fields from the resolved models, and the
// problems noted in the KiCad log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostapp/compile/KicadPublish.h"
#include "hostapp/formats/kicad/KicadReader.h"
#include "tests/hostapp/compile/PackageFixture.h"

namespace {

using KicadPublisherTest = PackageFixture;

// Builds a component directly in integrated-library form with an empty pin set. Each
// TResolvedModel holds a type, a name, a file and an empty fourth member; a nullopt file marks a
// model that was not resolved.
qh::TIntLibComponent Component(const std::string& name, std::vector<qh::TResolvedModel> models) {
  qh::TIntLibComponent component;
  component.Library = "A.SchLib";
  component.Symbol.Name = name;
  component.Symbol.Designator.Text = "U?";
  component.Symbol.Pins = std::make_shared<qh::TSymbolPins>();
  component.Models = std::move(models);
  return component;
}

qh::TPcbFootprint Footprint(const std::string& name) {
  qh::TPcbFootprint footprint;
  footprint.Name = name;
  auto pad = std::make_shared<qh::TPcbPad>();
  pad->Designator = "1";
  pad->SizeX = pad->SizeY = 100000;
  footprint.Pads.push_back(pad);
  return footprint;
}

TEST_F(KicadPublisherTest, WritesAPackageFromItsValuesAndNotesWhatItCannot) {
  WritePackage({"A.SchLib"});
  quortest::WriteFile(folder_ + "Sim/D1N4148.mdl", ".model D1N4148 D()\n");
  qh::TIntLibrary library;
  library.Package = "Pkg.LibPkg";
  // SOT23 and the simulation model are resolved and DIP8 is not. Only SOT23 is in
  // library.Footprints, and only the .mdl file is in library.Files.
  library.Components.push_back(Component("LM358", {{"PCBLIB", "SOT23", "Pcb/X.PcbLib", {}},
                                                   {"PCBLIB", "DIP8", std::nullopt, {}},
                                                   {"SIM", "D1N4148", "Sim/D1N4148.mdl", {}}}));
  // The alias becomes a second symbol extending LM358, and it repeats LM358's unresolved-footprint
  // problem under its own name.
  library.Components[0].Symbol.Aliases = {"LM358B"};
  library.Components.push_back(Component("NOFP", {{"SIM", "Q2N", std::nullopt, {}}}));
  library.Footprints.push_back(Footprint("SOT23"));
  library.Files.push_back({"Sim/D1N4148.mdl", "SIM", {}});

  const std::string target = root_ + "Out/";
  qh::TKicadPublisher publisher(target, root_);
  publisher.AddPackage(package_, library);
  // A skipped package counts in none of the totals; its reason is reported after the package's
  // file stem.
  publisher.SkipPackage(folder_ + "Other.LibPkg", "Other.IntLib line 3: a broken list");
  publisher.Finish();

  const qh::TKicadPublishSummary& summary = publisher.Summary();
  EXPECT_EQ(summary.Packages, 1u);
  // Three symbols are written: LM358, its alias LM358B, and NOFP.
  EXPECT_EQ(summary.Symbols, 3u);
  EXPECT_EQ(summary.Footprints, 1u);
  EXPECT_EQ(summary.Files, 1u);
  EXPECT_EQ(summary.Problems,
            (std::vector<std::string>{
                "Pkg / LM358: footprint DIP8 was not resolved; the symbol names it without a library",
                "Pkg / LM358B: footprint DIP8 was not resolved; the symbol names it without a library",
                "Pkg / NOFP: simulation model Q2N was not resolved; the symbol has no simulation fields",
                "Other: Other.IntLib line 3: a broken list; no KiCad libraries were written for it"}));
  const auto symbols = qh::kicad::ReadSymbolLibrary(quortest::ReadFile(target + "Pkg.kicad_sym"), "Pkg.kicad_sym");
  ASSERT_EQ(symbols.Symbols.size(), 3u);
  const auto& lm358 = symbols.Symbols[0];
  EXPECT_EQ(lm358.Property("Reference"), "U");
  // The Footprint field names the resolved footprint with the package stem as its library, while
  // ki_fp_filters lists every PCB model, resolved or not.
  EXPECT_EQ(lm358.Property("Footprint"), "Pkg:SOT23");
  EXPECT_EQ(lm358.Property("ki_fp_filters"), "SOT23 DIP8");
  EXPECT_EQ(lm358.Property("Spice_Primitive"), "D");
  // The simulation file is copied into Pkg.sim beside the symbol library and referenced through
  // ${KIPRJMOD}.
  EXPECT_EQ(lm358.Property("Spice_Lib_File"), "${KIPRJMOD}/Pkg.sim/D1N4148.mdl");
  EXPECT_EQ(symbols.Symbols[1].Extends, "LM358");
  EXPECT_EQ(symbols.Symbols[2].Property("Spice_Model"), "");
  EXPECT_EQ(quortest::ReadFile(target + "Pkg.sim/D1N4148.mdl"), ".model D1N4148 D()\n");
  EXPECT_TRUE(quortest::ReadFile(target + "Pkg.pretty/SOT23.kicad_mod").starts_with("(footprint \"SOT23\""));
  EXPECT_NE(quortest::ReadFile(target + "fp-lib-table").find("${KIPRJMOD}/Pkg.pretty"), std::string::npos);
}

}  // namespace
