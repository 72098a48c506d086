// Symbols and footprints of the example component system, published the
// way a package does it, open again with what the records asked for.
#include "LibrariesFixture.h"
#include "common/Text.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"
#include "libraries/PCB3DLibrary.h"
#include "libraries/PCBLibrary.h"
#include "libraries/SchematicLibrary.h"
#include "records/Units.h"
#include "shell/HostServices.h"
#include "tests/support/TestSupport.h"

namespace {

// Adds to the libraries fixture the example paths, a summary of a written library, and an op-amp
// record.
class ExamplePublishTest : public LibrariesTest {
 protected:
  static std::string Example(const std::string& path) {
    return quortest::SourceDir() + "examples/component-system/" + path;
  }
  // A path ending in .SchLib is loaded as a SchLib; any other path is loaded as a PcbLib.
  static std::string Summary(const std::string& path) {
    const std::string text = quortest::ReadFile(path);
    if (quor::EndsWithText(path, ".SchLib")) return qh::TSchLibDocument::Load(path, text)->Summary();
    return qh::TPcbLibDocument::Load(path, text)->Summary();
  }
  // A record pointing at symbol LM358 and footprint SOIC-8 in ICs.PcbLib, built on NewRecord's
  // defaults.
  quor::TRecord& OpAmp(const std::string& name) {
    quor::TRecord& record = NewRecord(name);
    record.SchematicSymbol = "LM358";
    record.ManufacturerPackageReference = "SOIC-8";
    record.PcbLibraryFile = "ICs.PcbLib";
    record.PcbName = "SOIC-8";
    record.PcbDescription = "SOIC-8 package";
    return record;
  }
};

TEST_F(ExamplePublishTest, PublishedLibrariesCarryNamesParametersPinDataModelsAndHeights) {
  quor::TSchematicLibrary source;
  source.OpenSource("Analog.SchLib", Example("Schematic/Analog.SchLib"));
  ASSERT_TRUE(source.Lib());
  host::Ref<host::ISch_Component> lm358;
  // If several components share the reference LM358, the last one found is used.
  for (const auto& c : quor::SchChildren<host::ISch_Component>(*source.Lib(), host::eSchComponent)) {
    std::string name;
    c->GetLibReference(name);
    if (name == "LM358") lm358 = c;
  }
  ASSERT_TRUE(lm358);
  quor::TSchematicSymbol registry(lm358, &source, "LM358");
  quor::TSchematicLibrary target;
  target.SetFileName("TI AMP.SchLib");
  auto& first = NewComponent(OpAmp("LM358DR"));
  auto& second = NewComponent(OpAmp("LM358DT"));
  // The clone is filled and given both names: the first is the main name and the second an alias,
  // as the summary "LM358DR  aliases: LM358DT" checks.
  auto copy = registry.Clone();
  copy->FillFromComponent(first);
  copy->SetSourceLibrary(&source);
  copy->SetLibrary(&target);
  // These two parameters are what the summary's "1 with parameters, 1 with a description" counts.
  copy->AddParameter("$pp(1)Function", "Output A");
  copy->AddParameter("$pd(3)Non-inverting input A", "");
  copy->AddComponentName(first.Name(), &first);
  copy->AddComponentName(second.Name(), &second);
  target.AddSymbol(first.Name(), *copy);
  target.Export(folder_ + "published");

  // The working copy carries the sheet's description and height.
  quor::TPCBLibrary src;
  src.OpenSource("ICs.PcbLib", Example("Footprint/ICs.PcbLib"));
  quor::TPCBLibrary working;
  working.SetPath(folder_ + "work/ICs.PcbLib");
  working.SetFileName("ICs.PcbLib");
  working.OpenDocument();
  src.CopyFootprintsTo(working);
  working.RemoveDefaultFootprint();
  host::Ref<host::IPCB_LibComponent> soic;
  working.Lib()->GetComponentByName("SOIC-8", soic);
  soic->SetDescription("SOIC-8 package");
  // 1.2 mm becomes 472441 file units, the height the summary and the body are checked against.
  soic->SetHeight(quor::MmToCoord(1.2));
  ASSERT_EQ(working.Document()->Save(), host::S_Ok);
  const quor::TFootprints registered = working.LoadFootprints();
  working.CloseDocument();

  quor::TPCBLibrary pcb;
  pcb.SetFileName("TI AMP.PcbLib");
  quor::TPcbFootprint footprint(nullptr, &pcb);
  footprint.SetName("SOIC-8");
  // The published footprint takes its source from the saved working copy, which carries the
  // description and height.
  footprint.SetSourceLibrary(registered.at(1)->Library());
  pcb.AddFootprint(footprint);
  pcb.Export(folder_ + "published/Pcb");
  quor::TPCBLibrary exported;
  exported.OpenSource("TI AMP.PcbLib", folder_ + "published/Pcb/TI AMP.PcbLib");
  // The export already let the bodies follow the footprints.
  EXPECT_FALSE(quor::UpdateBodyHeights(*exported.Lib()));
  exported.CloseDocument();

  const std::string sch = Summary(folder_ + "published/TI AMP.SchLib");
  EXPECT_NE(sch.find("1 components"), std::string::npos) << sch;
  EXPECT_NE(sch.find("LM358DR  aliases: LM358DT"), std::string::npos) << sch;
  EXPECT_NE(sch.find("parameters: 9"), std::string::npos) << sch;
  EXPECT_NE(sch.find("pins: 8 (1 with parameters, 1 with a description)"), std::string::npos) << sch;
  EXPECT_NE(sch.find("model PCBLIB \"SOIC-8\""), std::string::npos) << sch;
  const std::string fp = Summary(folder_ + "published/Pcb/TI AMP.PcbLib");
  EXPECT_NE(fp.find("1 footprints\n  SOIC-8  \"SOIC-8 package\"  height 472441 (1.2000 mm)  pads 8  bodies 1"),
            std::string::npos)
      << fp;
  // The body's height follows the footprint's 1.2 mm.
  const qh::TJson body = ReadJson(folder_ + "published/Pcb/TI AMP.PcbLib")["footprints"][0]["bodies"][0];
  EXPECT_EQ(body["height"], 472441);
  // The parameter text added to the copy must not reach the example source file.
  EXPECT_EQ(quortest::ReadFile(Example("Schematic/Analog.SchLib")).find("Output A"), std::string::npos);
}

}  // namespace
