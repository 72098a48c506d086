// The KiCad writers on small fixtures, read back by the KiCad readers.
#include <gtest/gtest.h>

#include <charconv>

#include <string>
#include <vector>

#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/formats/host/SchLibReader.h"
#include "hostapp/formats/kicad/FootprintWriter.h"
#include "hostapp/formats/kicad/KicadReader.h"
#include "hostapp/formats/kicad/LibTable.h"
#include "hostapp/formats/kicad/SymbolWriter.h"

namespace qh::kicad {
namespace {

// A host component or footprint as the one reader of its library reads it.
qh::TSymbol ReadHostSymbol(const std::string& component) {
  // Wraps one component's JSON in a minimal SchLib document; at() throws if the reader returns no
  // component.
  return ReadSchLib(R"({"format": "quorhost.SchLib", "version": 1, "components": [)" + component + "]}")
      .Components.at(0);
}

TPcbFootprint ReadHostFootprint(const std::string& footprint) {
  return ReadPcbLib(R"({"format": "quorhost.PcbLib", "version": 1, "footprints": [)" + footprint + "]}")
      .Footprints.at(0);
}

// Five fields, each as name, value and hidden flag; Footprint and Datasheet are hidden. Value
// stays "LM358" whatever the symbol name, which shows whenever a written symbol's own value gets
// replaced.
TSymbolFields Fields(const std::string& name) {
  return {name,
          {{"Reference", "U", false},
           {"Value", "LM358", false},
           {"Footprint", "PKG:SOIC-8", true},
           {"Datasheet", "https://example.com/ds.pdf", true},
           {"Note", "shown", false}}};
}

// Returns a pointer into symbol.Pins, valid only while symbol lives, or null when no pin has that
// number.
const TPin* PinNumbered(const TSymbol& symbol, const std::string& number) {
  for (const TPin& pin : symbol.Pins)
    if (pin.Number == number) return &pin;
  return nullptr;
}

// NumberText rounds to the given decimals, then drops trailing zeros and a bare point. For
// example, 0.5999988 at 5 decimals is 0.60000, printed "0.6"; -0.00001 at 4 is -0.0000, printed
// "0" with no sign; and 0.000254 at 5 gives "0.00025".
TEST(KicadNumbers, AreWrittenAsKicadWritesThem) {
  const struct {
    double Value;
    int Decimals;
    const char* Text;
  } cases[] = {{0, 4, "0"}, {-0.00001, 4, "0"}, {2.54, 4, "2.54"}, {-7.62, 4, "-7.62"},
               {0.5999988, 5, "0.6"}, {1.905, 5, "1.905"}, {100, 2, "100"}, {0.000254, 5, "0.00025"}};
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.Value, c.Decimals), c.Text) << c.Value;
}

// Values on the grid of the decimals take a quicker path; it must print
// exactly what rounding the value itself prints, near halves and far out too.
TEST(KicadNumbers, GridValuesPrintAsRoundingPrintsThem) {
  // Reference printer: std::to_chars in fixed form rounds from the exact binary value, then the
  // same trimming runs. Zeros are stripped only when a point exists, so "100" keeps its zeros, and
  // "-0" becomes "0".
  const auto rounded = [](double value, int decimals) {
    char buffer[400];
    const auto end = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed, decimals).ptr;
    std::string out(buffer, end);
    if (out.find('.') != std::string::npos) {
      while (out.back() == '0') out.pop_back();
      if (out.back() == '.') out.pop_back();
    }
    return out == "-0" ? std::string("0") : out;
  };
  // The fixed values cover signed zero, magnitudes near 1e14, values on either side of half the
  // fourth decimal (0.00005 against 0.000049999), and one below every decimal count tested.
  std::vector<double> values{0.0, -0.0, 1e14, -1e14 - 0.5, 123456789.0001, 0.00005, -0.00005, 0.000049999, 2.5e-7};
  // 6001 steps times four series give 24004 generated values, each checked at four decimal counts.
  for (int i = -3000; i <= 3000; ++i) {
    values.push_back(i * 0.0254);        // host units to mm
    values.push_back(i / 3.0);           // off the grid
    values.push_back(i * 0.00005);       // halves of four decimals
    // The 1e-9 offset is less than half a unit of the sixth decimal, so these values sit just
    // beside the grid rather than on it.
    values.push_back(i * 1.27 + 1e-9);   // just beside the grid
  }
  for (const double value : values)
    for (const int decimals : {2, 4, 5, 6}) EXPECT_EQ(NumberText(value, decimals), rounded(value, decimals)) << value;
}

// A host pin's body end and outward direction become KiCad's outer end
// with the direction back to the body, in mm.
TEST(HostSymbols, PinsLandWhereKicadPlacesThem) {
  // Symbol units here are 0.254 mm each. Orientations 0 to 3 point right, up, left and down, and y
  // keeps its sign. Pin 2 points right from x=100 with length 20, so its outer end is x=120, or
  // 30.48 mm, and its angle 180 points back left to the body.
  const qh::TSymbol component = ReadHostSymbol(R"({"name": "X", "pins": [
      {"designator": "1", "name": "A", "x": 0, "y": -10, "length": 30, "orientation": 2, "electrical": "input"},
      {"designator": "2", "name": "", "x": 100, "y": -10, "length": 20, "orientation": 0, "electrical": "output"},
      {"designator": "3", "name": "V+", "x": 20, "y": 0, "length": 30, "orientation": 1, "electrical": "power"},
      {"designator": "4", "name": "GND", "x": 20, "y": -50, "length": 30, "orientation": 3, "electrical": "io"},
      {"designator": "5", "name": "Q", "x": 0, "y": 0, "length": 10, "orientation": 0, "electrical": "strange"}],
    "graphics": [{"kind": "rectangle", "x1": 0, "y1": 0, "x2": 100, "y2": -50},
                 {"kind": "arc", "x": 50, "y": -25, "radius": 10, "startAngle": 0, "endAngle": 90},
                 {"kind": "arc", "x": 50, "y": -25, "radius": 5, "startAngle": 0, "endAngle": 360},
                 {"kind": "blob"}]})");
  std::vector<std::string> problems;
  TSymbolWriter writer;
  // Problems arrive through the callback in the writer's order: here the unknown graphic comes
  // before the unknown pin type.
  writer.AddHostSymbol(component, Fields("X"), [&](const std::string& p) { problems.push_back(p); });
  const std::string text = writer.Finish();
  const TSymbolLibrary library = ReadSymbolLibrary(text, "x.kicad_sym");
  ASSERT_EQ(library.Symbols.size(), 1u);
  EXPECT_EQ(library.Version, cSymbolLibVersion);
  const TSymbol& symbol = library.Symbols[0];
  // Input and output map unchanged, power maps to power_in, io maps to bidirectional, and anything
  // unknown maps to unspecified with a reported problem.
  const struct {
    const char* Number;
    double X, Y, Angle, Length;
    const char* Electrical;
  } pins[] = {{"1", -7.62, -2.54, 0, 7.62, "input"},
              {"2", 30.48, -2.54, 180, 5.08, "output"},
              {"3", 5.08, 7.62, 270, 7.62, "power_in"},
              {"4", 5.08, -20.32, 90, 7.62, "bidirectional"},
              {"5", 2.54, 0, 180, 2.54, "unspecified"}};
  for (const auto& want : pins) {
    const TPin* pin = PinNumbered(symbol, want.Number);
    ASSERT_TRUE(pin) << want.Number;
    EXPECT_DOUBLE_EQ(pin->At.X, want.X) << want.Number;
    EXPECT_DOUBLE_EQ(pin->At.Y, want.Y) << want.Number;
    EXPECT_DOUBLE_EQ(pin->Angle, want.Angle) << want.Number;
    EXPECT_DOUBLE_EQ(pin->Length, want.Length) << want.Number;
    EXPECT_EQ(pin->Electrical, want.Electrical) << want.Number;
  }
  // An empty pin name is written as "~".
  EXPECT_EQ(PinNumbered(symbol, "2")->Name, "~");
  EXPECT_EQ(symbol.Property("Footprint"), "PKG:SOIC-8");
  EXPECT_EQ(symbol.Property("Note"), "shown");
  // The rectangle, the arc and the circle; the unknown graphic is named.
  EXPECT_EQ(symbol.Graphics.size(), 3u);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("blob"), std::string::npos);
  EXPECT_NE(problems[1].find("strange"), std::string::npos);
  // Shown fields are placed by the drawing, hidden ones carry KiCad's hide.
  EXPECT_NE(text.find("(property \"Datasheet\" \"https://example.com/ds.pdf\"\n      (id 3)\n      (at 0 0 0)\n"
                      "      (effects (font (size 1.27 1.27)) hide)"),
            std::string::npos)
      << text;
}

// AddDerivedSymbol writes a symbol that extends its parent by name and carries only the fields it
// is given; Count includes it.
TEST(HostSymbols, AliasesAreDerivedSymbolsOfTheirParent) {
  const qh::TSymbol component = ReadHostSymbol(R"({"name": "A", "pins": [], "graphics": []})");
  TSymbolWriter writer;
  writer.AddHostSymbol(component, Fields("A"), [](const std::string&) {});
  TSymbolFields alias = Fields("A2");
  // Fields[1] is Value.
  alias.Fields[1].Value = "A2";
  writer.AddDerivedSymbol("A", alias);
  EXPECT_EQ(writer.Count(), 2u);
  const TSymbolLibrary library = ReadSymbolLibrary(writer.Finish(), "x.kicad_sym");
  ASSERT_EQ(library.Symbols.size(), 2u);
  EXPECT_EQ(library.Symbols[1].Name, "A2");
  EXPECT_EQ(library.Symbols[1].Extends, "A");
  EXPECT_EQ(library.Symbols[1].Property("Value"), "A2");
  EXPECT_EQ(library.Symbols[1].Property("Datasheet"), "https://example.com/ds.pdf");
}

// A base symbol with a drawing unit OLD_0_1, a pin unit OLD_1_1, fields at ids 0, 1 and 4, and a
// token no reader knows. It is used both on its own and as a base.
constexpr const char* cKicadBase = R"((symbol "OLD" (pin_names (offset 0.127)) (in_bom yes) (on_board yes)
  (property "Reference" "U" (id 0) (at 1 2 0) (effects (font (size 1.27 1.27))))
  (property "Value" "OLD" (id 1) (at 1 -2 0) (effects (font (size 1.27 1.27))))
  (property "ki_keywords" "amp" (id 4) (at 0 0 0) (effects (font (size 1.27 1.27)) hide))
  (future_token 1 (deep "kept"))
  (symbol "OLD_0_1" (rectangle (start -5 5) (end 5 -5) (stroke (width 0.254)) (fill (type background))))
  (symbol "OLD_1_1" (pin input line (at -7.62 0 0) (length 2.54) (name "IN" (effects (font (size 1.27 1.27)))) (number "1" (effects (font (size 1.27 1.27))))))
))";

// A symbol from KiCad goes back whole under its published name: its units
// renamed with it, the record's fields set, what no reader knows kept.
TEST(KicadSymbols, AreWrittenBackWholeWithTheRecordsFields) {
  TSymbolWriter writer;
  // An empty base argument means the symbol stands alone. With ids 0, 1 and 4 taken, the first new
  // field, Footprint, gets id 5 rather than filling the gap at 2.
  writer.AddKicadSymbol(cKicadBase, {}, Fields("NEW"));
  const std::string text = writer.Finish();
  const TSymbolLibrary library = ReadSymbolLibrary(text, "x.kicad_sym");
  ASSERT_EQ(library.Symbols.size(), 1u);
  const TSymbol& symbol = library.Symbols[0];
  EXPECT_EQ(symbol.Name, "NEW");
  // The record's fields replace the symbol's own values, so Value becomes "LM358"; ki_keywords,
  // which the record does not name, stays as it was.
  EXPECT_EQ(symbol.Property("Value"), "LM358");
  EXPECT_EQ(symbol.Property("ki_keywords"), "amp");
  EXPECT_EQ(symbol.Property("Footprint"), "PKG:SOIC-8");
  ASSERT_EQ(symbol.Pins.size(), 1u);
  EXPECT_DOUBLE_EQ(symbol.Pins[0].At.X, -7.62);
  EXPECT_NE(text.find("(symbol \"NEW_0_1\""), std::string::npos);
  EXPECT_NE(text.find("(symbol \"NEW_1_1\""), std::string::npos);
  // No "OLD" remains anywhere, so the rename reaches both unit names as well as the symbol's own.
  EXPECT_EQ(text.find("OLD"), std::string::npos) << text;
  EXPECT_NE(text.find("(future_token 1 (deep \"kept\"))"), std::string::npos);
  // Fields new to the symbol take the next free id.
  EXPECT_NE(text.find("(property \"Footprint\" \"PKG:SOIC-8\"\n      (id 5)"), std::string::npos) << text;
}

// A derived KiCad symbol is flattened against the base passed in. No extends is written, the
// base's pin and rectangle are copied, and the child's ki_keywords wins over the base's.
TEST(KicadSymbols, ADerivedOneIsWrittenWithItsBasesDrawing) {
  const char* derived = R"((symbol "CHILD" (extends "OLD")
      (property "Reference" "U" (id 0) (at 0 0 0) (effects (font (size 1.27 1.27))))
      (property "Value" "CHILD" (id 1) (at 0 0 0) (effects (font (size 1.27 1.27))))
      (property "ki_keywords" "child words" (id 4) (at 0 0 0) (effects (font (size 1.27 1.27)) hide))))";
  TSymbolWriter writer;
  writer.AddKicadSymbol(derived, cKicadBase, Fields("PART"));
  const TSymbolLibrary library = ReadSymbolLibrary(writer.Finish(), "x.kicad_sym");
  ASSERT_EQ(library.Symbols.size(), 1u);
  EXPECT_EQ(library.Symbols[0].Extends, "");
  EXPECT_EQ(library.Symbols[0].Property("ki_keywords"), "child words");
  EXPECT_EQ(library.Symbols[0].Pins.size(), 1u);
  EXPECT_EQ(library.Symbols[0].Graphics.size(), 1u);
}

TEST(KicadSymbols, ATextThatIsNotASymbolIsRefused) {
  TSymbolWriter writer;
  // Both a list that is not a symbol and an unclosed list throw EKicadFormat, and a refused text
  // adds nothing to Count.
  EXPECT_THROW(writer.AddKicadSymbol("(footprint \"X\")", {}, Fields("X")), EKicadFormat);
  EXPECT_THROW(writer.AddKicadSymbol("(symbol \"X\"", {}, Fields("X")), EKicadFormat);
  EXPECT_EQ(writer.Count(), 0u);
}

// Host units (1/10000 mil, y up) become mm with y down; shapes, layers and
// holes as KiCad names them.
TEST(HostFootprints, PadsBecomeKicadPads) {
  // Host units are 2.54e-6 mm each, with y flipped. So pad 1 at x=-974409, y=750000 lands at
  // -2.475, -1.905 mm; its size of 767717 by 236220 becomes 1.95 by 0.6; and pad 2's hole of
  // 400000 becomes 1.016.
  const TPcbFootprint footprint = ReadHostFootprint(R"({"name": "FP", "description": "d", "pads": [
      {"designator": "1", "x": -974409, "y": 750000, "sizeX": 767717, "sizeY": 236220, "shape": "rect", "layer": "top", "hole": 0},
      {"designator": "2", "x": 0, "y": 0, "sizeX": 600000, "sizeY": 600000, "shape": "round", "layer": "multi", "hole": 400000},
      {"designator": "3", "x": 0, "y": 0, "sizeX": 600000, "sizeY": 300000, "shape": "round", "layer": "bottom", "hole": 0},
      {"designator": "4", "x": 0, "y": 0, "sizeX": 500000, "sizeY": 500000, "shape": "roundrect", "layer": "top", "hole": 0},
      {"designator": "5", "x": 0, "y": 0, "sizeX": 500000, "sizeY": 500000, "shape": "octagonal", "layer": "top", "hole": 0},
      {"designator": "6", "x": 0, "y": 0, "sizeX": 500000, "sizeY": 500000, "shape": "star", "layer": "top", "hole": 0}],
    "primitives": [
      {"kind": "line", "layer": "overlay", "x1": 0, "y1": 393701, "x2": 393701, "y2": 393701, "width": 39370},
      {"kind": "arc", "layer": "mechanical15", "x": 0, "y": 0, "radius": 393701, "startAngle": 0, "endAngle": 360, "width": 39370},
      {"kind": "text", "layer": "overlay", "text": ".Designator", "x": 0, "y": 1000000, "height": 393701},
      {"kind": "line", "layer": "keepout", "x1": 0, "y1": 0, "x2": 1, "y2": 1, "width": 1}]})");
  std::vector<std::string> problems;
  const std::string text = HostFootprintText(footprint, "FP", [&](const std::string& p) { problems.push_back(p); });
  const TFootprint read = ReadFootprint(text, "FP.kicad_mod");
  EXPECT_EQ(read.Name, "FP");
  EXPECT_EQ(read.Version, cFootprintVersion);
  EXPECT_EQ(read.Description, "d");
  ASSERT_EQ(read.Pads.size(), 6u);
  // Top pads get F.Cu, F.Paste and F.Mask, bottom pads get the B set, and a multi-layer pad with a
  // hole becomes thru_hole on *.Cu and *.Mask. Round pads of unequal size become oval, octagonal
  // reads back as roundrect, and an unknown shape falls back to rect with a problem.
  const struct {
    const char* Type;
    const char* Shape;
    std::vector<std::string> Layers;
  } pads[] = {{"smd", "rect", {"F.Cu", "F.Paste", "F.Mask"}},  {"thru_hole", "circle", {"*.Cu", "*.Mask"}},
              {"smd", "oval", {"B.Cu", "B.Paste", "B.Mask"}},  {"smd", "roundrect", {"F.Cu", "F.Paste", "F.Mask"}},
              {"smd", "roundrect", {"F.Cu", "F.Paste", "F.Mask"}}, {"smd", "rect", {"F.Cu", "F.Paste", "F.Mask"}}};
  for (std::size_t i = 0; i < read.Pads.size(); ++i) {
    EXPECT_EQ(read.Pads[i].Type, pads[i].Type) << i;
    EXPECT_EQ(read.Pads[i].Shape, pads[i].Shape) << i;
    EXPECT_EQ(read.Pads[i].Layers, pads[i].Layers) << i;
  }
  EXPECT_DOUBLE_EQ(read.Pads[0].At.X, -2.475);
  EXPECT_DOUBLE_EQ(read.Pads[0].At.Y, -1.905);
  EXPECT_DOUBLE_EQ(read.Pads[0].Size.X, 1.95);
  EXPECT_DOUBLE_EQ(read.Pads[0].Size.Y, 0.6);
  EXPECT_DOUBLE_EQ(read.Pads[1].Drill.Width, 1.016);
  EXPECT_DOUBLE_EQ(read.Pads[3].RoundRectRatio, 0.25);
  EXPECT_NE(text.find("(chamfer_ratio 0.25)"), std::string::npos);
  // The overlay line maps to F.SilkS; y 393701 becomes -1 mm and width 39370 becomes 0.1 mm.
  EXPECT_NE(text.find("(fp_line\n    (start 0 -1)\n    (end 1 -1)\n    (layer \"F.SilkS\")\n    (width 0.1)\n  )"),
            std::string::npos)
      << text;
  // The 360-degree arc is written as a circle.
  EXPECT_NE(text.find("(fp_circle"), std::string::npos);
  // The ".Designator" text becomes the REF** reference at y 1000000, which is -2.54 mm, and the
  // value text takes the footprint's published name.
  EXPECT_NE(text.find("(fp_text reference \"REF**\"\n    (at 0 -2.54)\n    (layer \"F.SilkS\")"), std::string::npos) << text;
  EXPECT_NE(text.find("(fp_text value \"FP\""), std::string::npos);
  // Problems come in order: first the unknown pad shape, then the keepout line.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("star"), std::string::npos);
  EXPECT_NE(problems[1].find("keepout"), std::string::npos);
}

TEST(KicadFootprints, AreWrittenBackUnderTheirPublishedName) {
  const char* source = R"((footprint "SOIC-8" (version 20211014) (generator pcbnew)
  (layer "F.Cu")
  (fp_text reference "REF**" (at 0 -3.4) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15))))
  (fp_text value "SOIC-8" (at 0 3.4) (layer "F.Fab") (effects (font (size 1 1) (thickness 0.15))))
  (pad "1" smd roundrect (at -2.475 -1.905) (size 1.95 0.6) (layers "F.Cu" "F.Paste" "F.Mask") (roundrect_rratio 0.25) (tstamp 0c02f0ee))
  (model "${KICAD6_3DMODEL_DIR}/Package_SO.3dshapes/SOIC-8.wrl" (offset (xyz 0 0 0)) (scale (xyz 1 1 1)) (rotate (xyz 0 0 0)))
))";
  std::vector<std::string> asked;
  // The callback is asked once for each model path, and its return value replaces that path.
  const std::string text = KicadFootprintText(source, "D0008A", [&](const std::string& path) {
    asked.push_back(path);
    return std::string("${KIPRJMOD}/X.3dshapes/SOIC-8.wrl");
  });
  const TFootprint read = ReadFootprint(text, "D0008A.kicad_mod");
  EXPECT_EQ(read.Name, "D0008A");
  ASSERT_EQ(read.Models.size(), 1u);
  EXPECT_EQ(read.Models[0].Path, "${KIPRJMOD}/X.3dshapes/SOIC-8.wrl");
  EXPECT_EQ(asked, std::vector<std::string>{"${KICAD6_3DMODEL_DIR}/Package_SO.3dshapes/SOIC-8.wrl"});
  EXPECT_NE(text.find("(fp_text value \"D0008A\""), std::string::npos);
  // Tokens the rewrite does not touch, such as the pad tstamp, are kept as they are.
  EXPECT_NE(text.find("(tstamp 0c02f0ee)"), std::string::npos);
  // Rewriting its own output with an identity callback gives back the same text, so the rewrite is
  // stable.
  EXPECT_EQ(text, KicadFootprintText(text, "D0008A", [](const std::string& path) { return path; }));
  EXPECT_THROW(KicadFootprintText("(symbol \"X\")", "X", [](const std::string& p) { return p; }), EKicadFormat);
}

TEST(LibTables, NameEveryLibraryInKicadsForm) {
  // Each library is written as a lib list with type KiCad and empty options and descr; an empty
  // list gives only the table's head.
  EXPECT_EQ(LibTableText("fp_lib_table", {{"A", "${KIPRJMOD}/M/A.pretty"}}),
            "(fp_lib_table\n  (lib\n    (name \"A\")\n    (type \"KiCad\")\n    (uri \"${KIPRJMOD}/M/A.pretty\")\n"
            "    (options \"\")\n    (descr \"\")\n  )\n)\n");
  EXPECT_EQ(LibTableText("sym_lib_table", {}), "(sym_lib_table)\n");
  // LibIdName spells '/', ':' and '\' as braced words and drops the newline; spaces and other
  // characters stay as they are.
  EXPECT_EQ(LibIdName("MCP6001T-I/OT"), "MCP6001T-I{slash}OT");
  EXPECT_EQ(LibIdName("a:b\\c\nd"), "a{colon}b{backslash}cd");
  EXPECT_EQ(LibIdName("plain name"), "plain name");
}

}  // namespace
}  // namespace qh::kicad
