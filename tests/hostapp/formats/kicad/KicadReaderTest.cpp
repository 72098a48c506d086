// The KiCad readers on small hand-written libraries: every pad shape, type
// and layer, pins with their units and body styles, derived symbols,
// graphics, the older "module" form, and malformed files with their lines.
#include <gtest/gtest.h>

#include <string>

#include "hostapp/formats/kicad/KicadReader.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qh::kicad;

// Reads a fixture by file name from the KiCad fixtures folder in the source tree.
std::string Fixture(const std::string& name) {
  return quortest::ReadFile(quortest::SourceDir() + "/tests/fixtures/kicad/" + name);
}

// Finds a symbol by name, not position, and throws runtime_error when none matches, so a missing
// symbol fails the test with its name instead of reading a wrong entry.
const TSymbol& SymbolNamed(const TSymbolLibrary& library, const std::string& name) {
  for (const TSymbol& symbol : library.Symbols)
    if (symbol.Name == name) return symbol;
  throw std::runtime_error("no symbol " + name);
}

// Checks the reader on the hand-written parts fixture: library header, hidden pin flags,
// properties, pin placement, units, body styles and every graphic kind.
TEST(KicadReader, SymbolsWithPinsUnitsBodyStylesAndProperties) {
  // The second argument is the name used in error messages, as the malformed-file cases show with
  // "f".
  const TSymbolLibrary library = ReadSymbolLibrary(Fixture("Fixture_Parts.kicad_sym"), "Fixture_Parts.kicad_sym");
  EXPECT_EQ(library.Version, 20211014);
  EXPECT_EQ(library.Generator, "hand_written");
  // ASSERT rather than EXPECT, since the lookups below would throw on a short library.
  ASSERT_EQ(library.Symbols.size(), 4u);

  const TSymbol& resistor = SymbolNamed(library, "R_Small");
  EXPECT_TRUE(resistor.PinNumbersHidden);
  EXPECT_TRUE(resistor.PinNamesHidden);
  EXPECT_EQ(resistor.Property("Reference"), "R");
  // The escaped quotes in the property value come back as plain quote characters.
  EXPECT_EQ(resistor.Property("ki_description"), "Resistor, \"small\" symbol");
  EXPECT_EQ(resistor.UnitCount, 1);
  ASSERT_EQ(resistor.Pins.size(), 2u);
  EXPECT_EQ(resistor.Pins[0].Number, "1");
  EXPECT_EQ(resistor.Pins[0].Angle, 270);
  EXPECT_DOUBLE_EQ(resistor.Pins[0].At.Y, 2.54);
  EXPECT_DOUBLE_EQ(resistor.Pins[0].Length, 0.762);
  EXPECT_EQ(resistor.Graphics.at(0).Kind, ESymbolGraphic::Rectangle);
  EXPECT_EQ(resistor.Graphics[0].Unit, 0) << "common to all units";
  // A rectangle with no fill reads its fill as the text "none".
  EXPECT_EQ(resistor.Graphics[0].Fill, "none");

  const TSymbol& opamp = SymbolNamed(library, "DualOpAmp");
  // Three units: pins 1 to 3 in unit 1, 5 to 7 in unit 2, and the power pins 4 and 8 in unit 3;
  // DeMorgan holds because one graphic belongs to body style 2.
  EXPECT_EQ(opamp.UnitCount, 3);
  EXPECT_TRUE(opamp.DeMorgan);
  ASSERT_EQ(opamp.Pins.size(), 8u);
  // Expected pins in the order the reader must return them; pin 8 is the only hidden one.
  const struct {
    const char* Number;
    const char* Electrical;
    int Unit;
    double X, Y, Angle;
    bool Hidden;
  } pins[] = {{"1", "output", 1, 7.62, 0, 180, false},  {"2", "input", 1, -7.62, -2.54, 0, false},
              {"3", "input", 1, -7.62, 2.54, 0, false}, {"5", "input", 2, -7.62, 2.54, 0, false},
              {"6", "input", 2, -7.62, -2.54, 0, false}, {"7", "output", 2, 7.62, 0, 180, false},
              {"4", "power_in", 3, -2.54, -7.62, 90, false}, {"8", "power_in", 3, -2.54, 7.62, 270, true}};
  // Pins are compared by index, so the reader must keep file order across all three units.
  for (std::size_t i = 0; i < std::size(pins); ++i) {
    const TPin& pin = opamp.Pins[i];
    EXPECT_EQ(pin.Number, pins[i].Number);
    EXPECT_EQ(pin.Electrical, pins[i].Electrical) << pin.Number;
    EXPECT_EQ(pin.Unit, pins[i].Unit) << pin.Number;
    // Every pin belongs to body style 1; only the closing arc carries style 2.
    EXPECT_EQ(pin.BodyStyle, 1) << pin.Number;
    EXPECT_DOUBLE_EQ(pin.At.X, pins[i].X) << pin.Number;
    EXPECT_DOUBLE_EQ(pin.At.Y, pins[i].Y) << pin.Number;
    EXPECT_EQ(pin.Angle, pins[i].Angle) << pin.Number;
    EXPECT_EQ(pin.Hidden, pins[i].Hidden) << pin.Number;
    EXPECT_EQ(pin.Shape, "line");
  }
  // Names stay as written, so pin 2 keeps "-".
  EXPECT_EQ(opamp.Pins[1].Name, "-");
  // The last graphic is the De Morgan arc; Points[1] is its middle point, at X 2.54.
  const TSymbolGraphic& arc = opamp.Graphics.back();
  EXPECT_EQ(arc.Kind, ESymbolGraphic::Arc);
  EXPECT_EQ(arc.BodyStyle, 2);
  EXPECT_DOUBLE_EQ(arc.Points[1].X, 2.54);

  const TSymbol& variant = SymbolNamed(library, "DualOpAmpVariant");
  EXPECT_EQ(variant.Extends, "DualOpAmp");
  // A derived symbol holds no pins of its own, only Extends and its own properties.
  EXPECT_TRUE(variant.Pins.empty());
  EXPECT_EQ(variant.Property("Value"), "DualOpAmpVariant");

  const TSymbol& shapes = SymbolNamed(library, "Shapes");
  // Power and InBom are read from their flags; the graphics are a circle, a text and a Bezier with
  // its four control points.
  EXPECT_TRUE(shapes.Power);
  EXPECT_FALSE(shapes.InBom);
  ASSERT_EQ(shapes.Graphics.size(), 3u);
  EXPECT_EQ(shapes.Graphics[0].Kind, ESymbolGraphic::Circle);
  EXPECT_DOUBLE_EQ(shapes.Graphics[0].Radius, 1.27);
  EXPECT_EQ(shapes.Graphics[1].Text, "Vcc");
  EXPECT_DOUBLE_EQ(shapes.Graphics[1].TextSize, 2.54);
  EXPECT_EQ(shapes.Graphics[2].Kind, ESymbolGraphic::Bezier);
  EXPECT_EQ(shapes.Graphics[2].Points.size(), 4u);
}

// Each symbol keeps its whole text byte for byte, the nodes no value
// models included.
TEST(KicadReader, SymbolsKeepTheirSourceTextWhole) {
  // Checks that each symbol's Source is a verbatim slice of the file, from its opening parenthesis
  // to its closing one.
  const std::string text = Fixture("Fixture_Parts.kicad_sym");
  const TSymbolLibrary library = ReadSymbolLibrary(text, "Fixture_Parts.kicad_sym");
  const TSymbol& opamp = SymbolNamed(library, "DualOpAmp");
  // Line is the 1-based line on which the symbol's list opens in the fixture.
  EXPECT_EQ(opamp.Line, 32);
  ASSERT_TRUE(opamp.Source.starts_with("(symbol \"DualOpAmp\" (pin_names"));
  // Finding Source inside the file text proves it is an exact slice, escapes and whitespace
  // included.
  EXPECT_NE(text.find(opamp.Source), std::string::npos);
  // Nodes the reader does not model, such as future_node, stay in Source with their indentation.
  EXPECT_NE(opamp.Source.find("    (future_node (kept \"as it stands\") 1.5)\n"), std::string::npos);
  EXPECT_TRUE(opamp.Source.ends_with(")\n  )"));
}

TEST(KicadReader, PadsOfEveryShapeTypeAndLayer) {
  // Reads the AllPads footprint, which holds one pad of each shape and type.
  const TFootprint fp = ReadFootprint(Fixture("Fixture_Pads.pretty/AllPads.kicad_mod"), "AllPads.kicad_mod");
  EXPECT_EQ(fp.Name, "AllPads");
  EXPECT_EQ(fp.Version, 20211014);
  EXPECT_FALSE(fp.Legacy);
  EXPECT_EQ(fp.Description, "Every pad shape and type");
  EXPECT_EQ(fp.Tags, "test pads");
  EXPECT_EQ(fp.Attributes, (std::vector<std::string>{"smd", "board_only"}));
  // Expected pads in file order; the np_thru_hole pad has an empty Number, and a Drill width of 0
  // marks a pad without a hole.
  const struct {
    const char* Number;
    const char* Type;
    const char* Shape;
    double X, Y, Angle;
    const char* FirstLayer;
    double Drill;
  } pads[] = {
      {"1", "smd", "rect", -2, -1, 0, "F.Cu", 0},          {"2", "smd", "roundrect", -2, 0, 0, "F.Cu", 0},
      {"3", "smd", "oval", -2, 1, 0, "B.Cu", 0},           {"4", "smd", "trapezoid", 2, -1, 0, "F.Cu", 0},
      {"5", "thru_hole", "circle", 2, 0, 0, "*.Cu", 1},    {"6", "thru_hole", "oval", 2, 1, 90, "*.Cu", 0.6},
      {"", "np_thru_hole", "circle", 0, 2, 0, "*.Cu", 1.2}, {"7", "connect", "rect", 0, -1.5, 0, "F.Cu", 0},
      {"8", "smd", "custom", 0, 1, 0, "F.Cu", 0},
  };
  // ASSERT so the indexed loop never runs past the pads read.
  ASSERT_EQ(fp.Pads.size(), std::size(pads));
  for (std::size_t i = 0; i < std::size(pads); ++i) {
    const TPad& pad = fp.Pads[i];
    EXPECT_EQ(pad.Number, pads[i].Number);
    EXPECT_EQ(pad.Type, pads[i].Type) << i;
    EXPECT_EQ(pad.Shape, pads[i].Shape) << i;
    EXPECT_DOUBLE_EQ(pad.At.X, pads[i].X) << i;
    EXPECT_DOUBLE_EQ(pad.At.Y, pads[i].Y) << i;
    EXPECT_DOUBLE_EQ(pad.Angle, pads[i].Angle) << i;
    // Layers.at(0) throws instead of reading out of range if a pad has no layers, and gtest counts
    // the uncaught exception as a failure.
    EXPECT_EQ(pad.Layers.at(0), pads[i].FirstLayer) << i;
    EXPECT_DOUBLE_EQ(pad.Drill.Width, pads[i].Drill) << i;
  }
  // Shape-specific fields: the roundrect corner ratio, the trapezoid's Y delta, and the oval drill
  // of pad 6 with its height and offset.
  EXPECT_DOUBLE_EQ(fp.Pads[1].RoundRectRatio, 0.25);
  EXPECT_DOUBLE_EQ(fp.Pads[3].RectDelta.Y, 0.2);
  EXPECT_TRUE(fp.Pads[5].Drill.Oval);
  EXPECT_DOUBLE_EQ(fp.Pads[5].Drill.Height, 1.2);
  EXPECT_DOUBLE_EQ(fp.Pads[5].Drill.Offset.X, 0.1);
  // The custom pad keeps its outline as one filled polygon primitive.
  ASSERT_EQ(fp.Pads[8].Primitives.size(), 1u);
  EXPECT_EQ(fp.Pads[8].Primitives[0].Kind, EFootprintGraphic::Poly);
  EXPECT_TRUE(fp.Pads[8].Primitives[0].Filled);
  ASSERT_EQ(fp.Models.size(), 1u);
  // The 3D model path keeps its variable unexpanded; the model's Z offset and Z rotation are read
  // as numbers.
  EXPECT_EQ(fp.Models[0].Path, "${KICAD6_3DMODEL_DIR}/Test.3dshapes/AllPads.wrl");
  EXPECT_DOUBLE_EQ(fp.Models[0].OffsetZ, 0.5);
  EXPECT_DOUBLE_EQ(fp.Models[0].RotateZ, 90);
}

TEST(KicadReader, FootprintGraphicsOnTheirLayers) {
  const TFootprint fp = ReadFootprint(Fixture("Fixture_Pads.pretty/AllPads.kicad_mod"), "AllPads.kicad_mod");
  // Expected graphics in file order with their layers; the two texts read a width of 0.
  const struct {
    EFootprintGraphic Kind;
    const char* Layer;
    double Width;
  } graphics[] = {
      {EFootprintGraphic::Text, "F.SilkS", 0},   {EFootprintGraphic::Text, "F.Fab", 0},
      {EFootprintGraphic::Line, "F.SilkS", 0.12}, {EFootprintGraphic::Rect, "F.Fab", 0.1},
      {EFootprintGraphic::Rect, "F.CrtYd", 0.05}, {EFootprintGraphic::Circle, "B.SilkS", 0.12},
      {EFootprintGraphic::Arc, "F.SilkS", 0.12},  {EFootprintGraphic::Poly, "F.SilkS", 0.1},
      {EFootprintGraphic::Line, "F.Paste", 0.1},
  };
  ASSERT_EQ(fp.Graphics.size(), std::size(graphics));
  for (std::size_t i = 0; i < std::size(graphics); ++i) {
    EXPECT_EQ(fp.Graphics[i].Kind, graphics[i].Kind) << i;
    EXPECT_EQ(fp.Graphics[i].Layer, graphics[i].Layer) << i;
    EXPECT_DOUBLE_EQ(fp.Graphics[i].Width, graphics[i].Width) << i;
  }
  // The first text is the reference, shown; the second, the value, is hidden.
  EXPECT_EQ(fp.Graphics[0].TextKind, "reference");
  EXPECT_EQ(fp.Graphics[0].Text, "REF**");
  EXPECT_FALSE(fp.Graphics[0].Hidden);
  EXPECT_TRUE(fp.Graphics[1].Hidden);
  // Arcs are held as start, middle and end points, so index 1 is the middle.
  EXPECT_DOUBLE_EQ(fp.Graphics[6].Points[1].Y, -1) << "arc mid point";
  EXPECT_TRUE(fp.Graphics[7].Filled);
  EXPECT_EQ(fp.Graphics[7].Points.size(), 3u);
}

// The older footprint form opens with module and writes atoms such as numbers and layers unquoted.
TEST(KicadReader, TheOlderModuleFormWithUnquotedAtoms) {
  const TFootprint fp = ReadFootprint(Fixture("Fixture_Pads.pretty/Legacy.kicad_mod"), "Legacy.kicad_mod");
  EXPECT_TRUE(fp.Legacy);
  EXPECT_EQ(fp.Name, "Legacy");
  // A file without a version node reads as version 0.
  EXPECT_EQ(fp.Version, 0);
  ASSERT_EQ(fp.Pads.size(), 2u);
  EXPECT_EQ(fp.Pads[0].Number, "1");
  // The bare word unlocked after the coordinates must not be taken for a rotation.
  EXPECT_EQ(fp.Pads[1].Angle, 0) << "\"unlocked\" is no angle";
  EXPECT_EQ(fp.Pads[1].Layers, (std::vector<std::string>{"*.Cu", "*.Mask"}));
  EXPECT_EQ(fp.Models.at(0).Path, "${KISYS3DMOD}/Legacy.wrl");
  // (start CENTRE) (end FIRST) (angle 90): a quarter from (1, 0) to (0, 1).
  const TFootprintGraphic& arc = fp.Graphics.at(1);
  // The legacy arc gives centre, first point and sweep; the reader turns it into three points, and
  // for centre (0, 0), start (1, 0) and 90 degrees the end comes out at (0, 1).
  ASSERT_EQ(arc.Kind, EFootprintGraphic::Arc);
  // EXPECT_NEAR because rotating by sine and cosine leaves tiny rounding in the coordinates.
  EXPECT_NEAR(arc.Points[0].X, 1, 1e-9);
  EXPECT_NEAR(arc.Points[2].X, 0, 1e-9);
  EXPECT_NEAR(arc.Points[2].Y, 1, 1e-9);
}

// Each case gives the reader to call, a malformed text and the exact message, which starts with
// "file:line:" for the node at fault.
TEST(KicadReader, MalformedFilesNameTheirLineAndProblem) {
  const struct {
    bool Symbols;
    const char* Text;
    const char* Message;
  } cases[] = {
      {true, "(footprint \"x\")", "f:1: not a KiCad symbol library (it starts with (footprint ...))"},
      {false, "(kicad_symbol_lib)", "f:1: not a KiCad footprint (it starts with (kicad_symbol_lib ...))"},
      {false, "(footprint)", "f:1: (footprint ...) needs a value at place 1"},
      {false, "(footprint \"x\"\n (pad \"1\" smd rect (size 1 1)))", "f:2: a pad needs (at X Y)"},
      {false, "(footprint \"x\"\n (pad \"1\" smd rect\n  (at 1,5 2)))", "f:3: \"1,5\" in (at ...) is not a number"},
      {false, "(footprint \"x\" (pad \"1\" smd rect (at nan 0)))", "f:1: \"nan\" in (at ...) is not a number"},
      {false, "(footprint \"x\" (fp_line (start 0) (end 1 1)))", "f:1: (start ...) needs a value at place 2"},
      {true, "(kicad_symbol_lib\n (symbol \"A\"\n  (symbol \"A_1_1\" (pin input line (length 1)))))",
       "f:3: a pin needs (at X Y ANGLE)"},
      {true, "(kicad_symbol_lib (symbol \"A\" (arc (start 0 0) (radius (at 0 0) (length 1)))))",
       "f:1: an arc's (radius ...) needs (angles START END)"},
      {true, "(kicad_symbol_lib (symbol (property \"Reference\")))", "f:1: (symbol ...) needs a value at place 1"},
      {true, "(kicad_symbol_lib\n (version 2e127))", "f:2: \"2e127\" is not a file version"},
      {false, "(footprint \"x\" (version 20211014.5))", "f:1: \"20211014.5\" is not a file version"},
  };
  // Runs each case; "1,5", "nan", "2e127" and "20211014.5" show that a coordinate must be a finite
  // number and a version a whole number.
  for (const auto& c : cases) {
    try {
      if (c.Symbols)
        ReadSymbolLibrary(c.Text, "f");
      else
        ReadFootprint(c.Text, "f");
      // Reached only when the reader accepted the text, which counts as a failure.
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const EKicadFormat& e) {
      EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
    }
  }
}

}  // namespace
