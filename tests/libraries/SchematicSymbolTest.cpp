// Symbol copies: reading parameter lines, pin parameters and descriptions,
// the sharing test and deep copies.
#include "LibrariesFixture.h"
#include "libraries/SchematicLibrary.h"
#include "shell/HostServices.h"
#include "tests/support/TestSupport.h"

namespace {

using quor::TSchematicLibrary;
using quor::TSchematicSymbol;

// Opens Src.SchLib and keeps its first component, the OPAMP symbol, as opamp_; NewCopy builds
// symbols straight on that component and registers them in target_, so several copies share one
// source symbol.
class SchematicSymbolTest : public LibrariesTest {
 protected:
  void SetUp() override {
    LibrariesTest::SetUp();
    quortest::WriteFile(folder_ + "Src.SchLib", cSourceSchLib);
    source_.OpenSource("Src.SchLib", folder_ + "Src.SchLib");
    opamp_ = quor::SchChildren<host::ISch_Component>(*source_.Lib(), host::eSchComponent).at(0);
    target_.SetFileName("Out.SchLib");
  }
  TSchematicSymbol& NewCopy(const std::string& name) {
    copies_.push_back(std::make_unique<TSchematicSymbol>(opamp_, &target_, name));
    TSchematicSymbol& copy = *copies_.back();
    copy.SetSourceLibrary(&source_);
    // A null component records the name alone.
    copy.AddComponentName(name, nullptr);
    target_.AddSymbol(name, copy);
    return copy;
  }
  // Export writes only on its first call, so a later call here reads the file the first one wrote.
  qh::TJson ExportedPins(const std::string& name) {
    target_.Export(folder_ + "out");
    return (*FindNamed(ReadJson(folder_ + "out/Out.SchLib")["components"], name))["pins"];
  }

  TSchematicLibrary source_;
  TSchematicLibrary target_;
  host::Ref<host::ISch_Component> opamp_;
  std::vector<std::unique_ptr<TSchematicSymbol>> copies_;
};

// One parameter line: Kept says whether AddParameter keeps it, Stored is the value kept, TypeCode
// the type read from a quoted second field.
struct LineCase {
  const char* Name;
  const char* Value;
  bool Kept;
  const char* Stored;
  int TypeCode;
};

TEST_F(SchematicSymbolTest, ParameterLinesAreReadIntoValueAndType) {
  // Two quoted fields split into value and type: float, Boolean and INTEGER give 3, 1 and 2 in any
  // letter case, a third field is ignored and an unknown type gives 0; one quoted field or
  // unquoted text is stored as written, and a lone blank becomes empty. $$$ParamNameOnly$$$ stores
  // an empty value and is kept, except that under the name Note, in either case, the line is
  // dropped; Note with real text stays.
  const LineCase cases[] = {
      {"Height", R"("5","float")", true, "5", 3},
      {"Flag", R"("$$$ParamNameOnly$$$","Boolean")", true, "", 1},
      {"Count", R"("7","INTEGER","x")", true, "7", 2},
      {"Odd", R"("a","colour")", true, "a", 0},
      {"Quoted", R"("a, b")", true, R"("a, b")", 0},
      {"Plain", "a,b", true, "a,b", 0},
      {"Blank", " ", true, "", 0},
      {"Empty", "", true, "", 0},
      {"NameOnly", "$$$ParamNameOnly$$$", true, "", 0},
      {"Note", "$$$ParamNameOnly$$$", false, "", 0},
      {"NOTE", "$$$ParamNameOnly$$$", false, "", 0},
      {"Note", "text", true, "text", 0},
  };
  for (const LineCase& line : cases) {
    // A fresh symbol for every case, so a kept parameter is at index 0 and the count is 0 or 1.
    TSchematicSymbol symbol(opamp_, &target_, "S");
    symbol.AddParameter(line.Name, line.Value);
    ASSERT_EQ(symbol.ParameterCount(), line.Kept ? 1 : 0) << line.Name << "=" << line.Value;
    if (!line.Kept) continue;
    EXPECT_EQ(symbol.ParameterAt(0).Name, line.Name);
    EXPECT_EQ(symbol.ParameterAt(0).Value, line.Stored) << line.Name;
    EXPECT_EQ(symbol.ParameterAt(0).TypeCode, line.TypeCode) << line.Name;
  }
}

TEST_F(SchematicSymbolTest, PinLinesLandOnTheMatchingPinsOfTheExportedCopy) {
  TSchematicSymbol& copy = NewCopy("U1");
  // $pp(designator) names a pin parameter and $pd(designator) a pin description; prefix and
  // designator match in any letter case.
  copy.AddParameter("$pp(A1)Function", "Clock");
  copy.AddParameter("$PP(a1)Speed", R"("10","integer")");
  // The description is the text before "|", so pin 3 gets "Output enable".
  copy.AddParameter("$pd(3)Output enable|active low", "");
  // A pin description can also arrive as the value of a Description parameter.
  copy.AddParameter("Description", "$pd(1)Output|x");
  EXPECT_EQ(copy.ParameterCount(), 0) << "pin lines are no component parameters";
  EXPECT_TRUE(PanelTexts("Warning").empty());

  const qh::TJson pins = ExportedPins("U1");
  // pins[0] gets pin 1's description and pins[2] pin 3's, with A1 between them.
  EXPECT_EQ(pins[0]["description"], "Output");
  const qh::TJson& a1 = pins[1];
  ASSERT_EQ(a1["parameters"].size(), 2u);
  // A pin parameter is written hidden, with value type 0 and state 0 when its value has no quoted
  // type.
  EXPECT_EQ(a1["parameters"][0], qh::TJson({{"name", "Function"}, {"text", "Clock"}, {"hidden", true},
                                            {"valueType", 0}, {"state", 0}}));
  // The quoted "integer" type of the $PP line gives valueType 2.
  EXPECT_EQ(a1["parameters"][1]["valueType"], 2);
  EXPECT_EQ(pins[2]["description"], "Output enable");
}

TEST_F(SchematicSymbolTest, BadPinLinesOnlyWarn) {
  TSchematicSymbol& copy = NewCopy("U1");
  // The first two lines lack the closing bracket; the last two name pins the source symbol does
  // not have.
  copy.AddParameter("$pp(A1Function", "Clock");
  copy.AddParameter("$pd(3Output enable|more", "");
  copy.AddParameter("$pp(9)Function", "Clock");
  // "A" is only a prefix of A1[2], so it finds no pin.
  copy.AddParameter("$pd(A)x", "");
  // Warnings name the component by its source symbol OPAMP, not U1, and the broken description
  // line is quoted only up to its bar.
  EXPECT_EQ(PanelTexts("Warning"),
            (std::vector<std::string>{
                R"x(Component "OPAMP"'s pin parameter "$pp(A1Function" is missing ")" after "$pp(<PinDesignator>")x",
                R"x(Component "OPAMP"'s pin description "$pd(3Output enable" is missing ")" after "$pd(<PinDesignator>")x",
                R"x(Pin "9" not found in component "OPAMP")x", R"x(Pin "A" not found in component "OPAMP")x"}));
  // None of the four is kept as a pin line, and the exported pins keep the source's data: no
  // parameters on A1 and "enable" on pin 3.
  EXPECT_TRUE(copy.PinLines().empty());
  const qh::TJson pins = ExportedPins("U1");
  EXPECT_TRUE(pins[1]["parameters"].empty());
  EXPECT_EQ(pins[2]["description"], "enable");
}

TEST_F(SchematicSymbolTest, ComponentsSharingASourceSymbolKeepTheirOwnPinData) {
  // Both copies wrap the same opamp_ component.
  TSchematicSymbol& first = NewCopy("U1");
  TSchematicSymbol& second = NewCopy("U2");
  first.AddParameter("$pp(1)Function", "Clock");
  first.AddParameter("$pd(3)Chip enable", "");
  second.AddParameter("$pp(1)Function", "Data");

  // Both symbols were added before the first export, so the second call reads the same file and
  // finds U2 there too.
  const qh::TJson one = ExportedPins("U1");
  const qh::TJson two = ExportedPins("U2");
  ASSERT_EQ(one[0]["parameters"].size(), 1u);
  EXPECT_EQ(one[0]["parameters"][0]["text"], "Clock");
  EXPECT_EQ(one[2]["description"], "Chip enable");
  ASSERT_EQ(two[0]["parameters"].size(), 1u);
  EXPECT_EQ(two[0]["parameters"][0]["text"], "Data");
  // U2 set no pin description, so pin 3 shows the source's "enable" rather than U1's "Chip
  // enable".
  EXPECT_EQ(two[2]["description"], "enable");

  // The source symbol is never edited.
  const auto pins = quor::SchChildren<host::ISch_Pin>(*opamp_, host::ePin);
  // Pin 1 of the source component still has no parameter children, and the source file on disk is
  // unchanged.
  EXPECT_TRUE(quor::SchChildren<host::ISch_Parameter>(*pins[0], host::eParameter).empty());
  EXPECT_EQ(quortest::ReadFile(folder_ + "Src.SchLib"), cSourceSchLib);
}

TEST_F(SchematicSymbolTest, FindPinComparesUpToTheBracketIgnoringCase) {
  const auto pins = quor::SchChildren<host::ISch_Pin>(*opamp_, host::ePin);
  // Both spellings match the designator A1[2], which is compared only up to its bracket.
  for (const char* wanted : {"A1", "a1"}) {
    auto pin = TSchematicSymbol::FindPin(pins, wanted);
    ASSERT_TRUE(pin) << wanted;
    std::string designator;
    pin->GetDesignator(designator);
    EXPECT_EQ(designator, "A1[2]");
  }
  // The full bracketed designator matches nothing, nor does the bare prefix "A"; "3" finds pin 3.
  EXPECT_FALSE(TSchematicSymbol::FindPin(pins, "A1[2]"));
  EXPECT_FALSE(TSchematicSymbol::FindPin(pins, "A"));
  EXPECT_TRUE(TSchematicSymbol::FindPin(pins, "3"));
}

TEST_F(SchematicSymbolTest, SharingTestComparesTextsParametersAndMainLinks) {
  auto& base = NewComponent(NewRecord("A"));
  TSchematicSymbol copy(opamp_, &source_, "OPAMP");
  // The copy is filled from base, so base's data is what every later record is compared against.
  copy.FillFromComponent(base);
  EXPECT_TRUE(copy.MatchesComponent(base));

  auto& otherCase = NewRecord("B");
  // Only the first note changes, to "N", and the copy still matches.
  otherCase.ComponentNotes[0] = "N";
  EXPECT_TRUE(copy.MatchesComponent(NewComponent(otherCase))) << "parameter values ignore letter case";

  auto& description = NewRecord("C");
  // A description differing in letter case is enough to fail, unlike the note above.
  description.ComponentDescription = "dual op-amp";
  EXPECT_FALSE(copy.MatchesComponent(NewComponent(description))) << "texts compare exactly";

  auto& footprint = NewRecord("D");
  // A footprint link that base lacks fails the match.
  footprint.ManufacturerPackageReference = "SOT-23";
  footprint.PcbLibraryFile = "X.PcbLib";
  footprint.PcbName = "SOT23";
  EXPECT_FALSE(copy.MatchesComponent(NewComponent(footprint)));

  auto& emptyNote = NewRecord("E");
  emptyNote.ComponentNotes[0].clear();
  auto& withEmptyNote = NewComponent(emptyNote);
  // own is filled from the very component it is then compared with, and still does not match it.
  TSchematicSymbol own(opamp_, &source_, "OPAMP");
  own.FillFromComponent(withEmptyNote);
  EXPECT_FALSE(own.MatchesComponent(withEmptyNote)) << "ignored note lines make the counts differ";
}

TEST_F(SchematicSymbolTest, CloneCopiesTheTextsAndSharesTheUnchangingLinks) {
  auto& record = NewRecord("A");
  record.ManufacturerPackageReference = "SOT-23";
  record.PcbLibraryFile = "X.PcbLib";
  record.PcbName = "SOT23";
  auto& component = NewComponent(record);
  TSchematicSymbol symbol(opamp_, &source_, "OPAMP");
  symbol.FillFromComponent(component);
  // A pin line, a component name and an alias are added so each part of the clone can be checked.
  symbol.AddParameter("$pp(1)F", "v");
  symbol.AddComponentName("A", &component);
  symbol.SetAliases({"X"});
  const auto copy = symbol.Clone();
  // The wrapped source component is shared by original and clone.
  EXPECT_EQ(copy->Component(), symbol.Component());
  EXPECT_EQ(copy->Name(), "OPAMP");
  EXPECT_EQ(copy->ParameterCount(), symbol.ParameterCount());
  EXPECT_EQ(copy->PinLines().size(), 1u);
  // Component names are keyed in lower case, so "A" is looked up as "a".
  EXPECT_EQ(copy->ComponentNames().at("a"), &component);
  EXPECT_EQ(copy->Aliases(), std::vector<std::string>{"X"});
  ASSERT_TRUE(copy->FootprintLink());
  // The clone holds the component's own footprint link pointer rather than a copy of it.
  EXPECT_EQ(copy->FootprintLink(), component.FootprintLink());
  EXPECT_EQ(copy->FootprintLink()->ModelName, "SOT23");
  EXPECT_TRUE(copy->MatchesComponent(component) == symbol.MatchesComponent(component));
  // Adding to the clone leaves the original one parameter behind, so the two lists are separate.
  copy->AddParameter("Extra", "1");
  EXPECT_EQ(copy->ParameterCount(), symbol.ParameterCount() + 1);
}

}  // namespace
