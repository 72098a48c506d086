// KiCad's items as the host's library documents: units and directions of
// pins and pads, shapes and layers, multi-unit and derived symbols, the
// height rule, and the KiCad text kept whole on each item.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "hostapp/formats/kicad/KicadReader.h"
#include "hostapp/formats/kicad/KicadToHost.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qh::kicad;
using TJson = nlohmann::ordered_json;

// Reads a fixture by file name from the KiCad fixtures folder in the source tree.
std::string Fixture(const std::string& name) {
  return quortest::ReadFile(quortest::SourceDir() + "/tests/fixtures/kicad/" + name);
}

// Reads the parts fixture, converts it with SchLibText under the library name Fixture_Parts and
// returns the components array of the resulting JSON.
TJson Components() {
  const std::string text = Fixture("Fixture_Parts.kicad_sym");
  return TJson::parse(SchLibText(ReadSymbolLibrary(text, "Fixture_Parts.kicad_sym"), "Fixture_Parts"))["components"];
}

// Finds an item by its name field and throws when none matches, so a missing item fails with its
// name.
const TJson& Named(const TJson& items, const std::string& name) {
  for (const TJson& item : items)
    if (item["name"] == name) return item;
  throw std::runtime_error("no item " + name);
}

// Finds a pin by designator and throws runtime_error when the component has none.
const TJson& Pin(const TJson& component, const std::string& designator) {
  for (const TJson& pin : component["pins"])
    if (pin["designator"] == designator) return pin;
  throw std::runtime_error("no pin " + designator);
}

// Symbol units are 0.254 mm, so 2.54 mm gives 10 and 1.27 mm gives 5; PCB units are 393701 per mm,
// so -2.475 mm gives -974409.45, kept as -974409, and 6000 mm, about 2.36 billion units, throws
// range_error.
TEST(KicadToHost, UnitsAreHundredthsOfAnInchAndMillimetresInHostUnits) {
  EXPECT_EQ(SymbolCoord(2.54), 10);
  EXPECT_EQ(SymbolCoord(-7.62), -30);
  EXPECT_EQ(SymbolCoord(1.27), 5);
  EXPECT_EQ(PcbCoord(1), 393701);
  EXPECT_EQ(PcbCoord(0.0254), 10000);
  EXPECT_EQ(PcbCoord(-2.475), -974409);
  EXPECT_THROW(PcbCoord(6000), std::range_error);
}

// A KiCad pin's (at) is its electrical end and its angle points to the
// body; the host's (x, y) is the body end and its orientation points away.
TEST(KicadToHost, PinsLandAtTheirBodyEndsPointingOutward) {
  // Worked case: pin 3 sits at (-7.62, 2.54) with length 2.54 and angle 0, so its body end is x
  // -5.08 mm, which is -20, and y 2.54 mm, which is 10; pin 4 at y -7.62 with length 3.81 ends at
  // y -3.81, which is -15.
  const TJson opamp = Named(Components(), "DualOpAmp");
  const struct {
    const char* Designator;
    int X, Y, Orientation, Length;
    const char* Electrical;
  } cases[] = {
      {"3", -20, 10, 2, 10, "input"},   // at (-7.62, 2.54) angle 0: points left
      {"2", -20, -10, 2, 10, "input"},
      {"1", 20, 0, 0, 10, "output"},    // at (7.62, 0) angle 180: points right
      {"4", -10, -15, 3, 15, "power"},  // unit 3, at (-2.54, -7.62) angle 90: points down
      {"8", -10, 15, 1, 15, "power"},   // angle 270: points up
  };
  // Pins 5 and 3 share one KiCad position in units 2 and 1, so their x difference is the offset
  // between neighbouring units.
  const int unitStep = Pin(opamp, "5")["x"].get<int>() - Pin(opamp, "3")["x"].get<int>();
  EXPECT_GE(unitStep, 60) << "the units stand side by side, each as wide as the widest";
  for (const auto& c : cases) {
    const TJson& pin = Pin(opamp, c.Designator);
    // Each pin moves right by its unit minus one times that step, so unit 3 pins move two steps.
    const int shift = (pin["unit"].get<int>() - 1) * unitStep;
    EXPECT_EQ(pin["x"], c.X + shift) << c.Designator;
    EXPECT_EQ(pin["y"], c.Y) << c.Designator;
    EXPECT_EQ(pin["orientation"], c.Orientation) << c.Designator;
    EXPECT_EQ(pin["length"], c.Length) << c.Designator;
    EXPECT_EQ(pin["electrical"], c.Electrical) << c.Designator;
  }
  EXPECT_EQ(Pin(opamp, "1")["name"], "") << "KiCad's \"~\" is no name";
  EXPECT_EQ(Pin(opamp, "8")["hidden"], true);
  EXPECT_EQ(opamp["pins"].size(), 8u);
  // The reference R or U becomes the designator text with "?" added, and the value becomes the
  // comment.
  EXPECT_EQ(opamp["designator"]["text"], "U?");
  EXPECT_EQ(opamp["comment"]["text"], "DualOpAmp");
  EXPECT_EQ(opamp["description"], "Dual operational amplifier");
  // The triangle of units 1 and 2; the De Morgan arc is left out.
  ASSERT_EQ(opamp["graphics"].size(), 2u);
  EXPECT_EQ(opamp["graphics"][0]["points"][1], (TJson{{"x", 20}, {"y", 0}}));
  EXPECT_EQ(opamp["graphics"][1]["points"][1]["x"], 20 + unitStep);
}

// Every component keeps its own symbol node, a verbatim slice of the fixture, plus the library
// name given to SchLibText.
TEST(KicadToHost, ComponentsKeepTheirKicadTextWhole) {
  const std::string text = Fixture("Fixture_Parts.kicad_sym");
  const TJson components = Components();
  for (const TJson& component : components) {
    const std::string kept = component[cKicadKey];
    EXPECT_TRUE(kept.starts_with("(symbol \"" + component["name"].get<std::string>() + "\"")) << kept;
    EXPECT_NE(text.find(kept), std::string::npos) << component["name"];
    EXPECT_EQ(component[cKicadLibraryKey], "Fixture_Parts");
  }
  // Unmodelled nodes survive in the kept text as they stand.
  EXPECT_NE(Named(components, "DualOpAmp")[cKicadKey].get<std::string>().find("(future_node (kept \"as it stands\") 1.5)"),
            std::string::npos);
}

// A derived symbol is drawn with the pins and graphics of its base but keeps its own comment and
// description; only derived symbols carry the base text under cKicadBaseKey.
TEST(KicadToHost, DerivedSymbolsDrawTheirBaseWithTheirOwnTexts) {
  const TJson components = Components();
  const TJson& base = Named(components, "DualOpAmp");
  const TJson& variant = Named(components, "DualOpAmpVariant");
  EXPECT_EQ(variant["pins"], base["pins"]);
  EXPECT_EQ(variant["graphics"], base["graphics"]);
  EXPECT_EQ(variant["comment"]["text"], "DualOpAmpVariant");
  EXPECT_EQ(variant["description"], "The same amplifier, another grade");
  EXPECT_EQ(variant[cKicadBaseKey], base[cKicadKey]);
  EXPECT_FALSE(base.contains(cKicadBaseKey));
}

// Host graphics in host units: the circle becomes a full 0 to 360 arc of radius 5 (1.27 mm), the
// text height 10 is 2.54 mm, and the Bezier becomes a 9-point polyline.
TEST(KicadToHost, SymbolGraphics) {
  const TJson components = Components();
  const TJson& resistor = Named(components, "R_Small");
  EXPECT_EQ(resistor["graphics"][0],
            (TJson{{"kind", "rectangle"}, {"x1", -3}, {"y1", 7}, {"x2", 3}, {"y2", -7}, {"filled", false},
                   {"lineWidth", 1}}));
  EXPECT_EQ(Pin(resistor, "1")["showName"], false);
  EXPECT_EQ(Pin(resistor, "1")["showDesignator"], false);
  EXPECT_EQ(resistor["designator"]["text"], "R?");
  const TJson& shapes = Named(components, "Shapes");
  EXPECT_EQ(shapes["graphics"][0], (TJson{{"kind", "arc"}, {"x", 0}, {"y", 5}, {"radius", 5}, {"startAngle", 0},
                                          {"endAngle", 360}, {"lineWidth", 1}}));
  EXPECT_EQ(shapes["graphics"][1], (TJson{{"kind", "text"}, {"text", "Vcc"}, {"x", 0}, {"y", 15}, {"height", 10}}));
  EXPECT_EQ(shapes["graphics"][2]["kind"], "polyline");
  EXPECT_EQ(shapes["graphics"][2]["points"].size(), 9u) << "the curve as a polyline";
  // The De Morgan arc through (0, 2.54), (2.54, 0), (0, -2.54) runs clockwise
  // from the top: counter-clockwise from -90 to 90 degrees.
  TSymbolLibrary library = ReadSymbolLibrary(Fixture("Fixture_Parts.kicad_sym"), "f");
  TSymbol arcOnly;
  arcOnly.Graphics.push_back(library.Symbols[1].Graphics.back());
  arcOnly.Graphics.back().BodyStyle = 1;
  library.Symbols = {arcOnly};
  // Radius 10 is 2.54 mm, and the angles run from 270 to 90.
  const TJson arc = TJson::parse(SchLibText(library, "f"))["components"][0]["graphics"][0];
  EXPECT_EQ(arc, (TJson{{"kind", "arc"}, {"x", 0}, {"y", 0}, {"radius", 10}, {"startAngle", 270}, {"endAngle", 90},
                        {"lineWidth", 1}}));
}

// Reads one fixture footprint, converts it alone with PcbLibText and returns the first and only
// footprint.
TJson Footprint(const std::string& file) {
  const TFootprint fp = ReadFootprint(Fixture("Fixture_Pads.pretty/" + file), file);
  return TJson::parse(PcbLibText({fp}, "Fixture_Pads"))["footprints"][0];
}

// KiCad's Y grows downward and the host's upward, so pad 1 at y -1 lands at y 1; oval becomes
// round, trapezoid and custom become rect, and F.Cu, B.Cu and *.Cu map to top, bottom and multi.
TEST(KicadToHost, PadsWithYUpOnTheHostsShapesAndLayers) {
  const TJson fp = Footprint("AllPads.kicad_mod");
  const struct {
    const char* Designator;
    double X, Y, SizeX, SizeY;
    const char* Shape;
    const char* Layer;
    double Hole;
  } pads[] = {
      {"1", -2, 1, 1, 0.5, "rect", "top", 0},         {"2", -2, 0, 1, 0.5, "roundrect", "top", 0},
      {"3", -2, -1, 1, 0.5, "round", "bottom", 0},    {"4", 2, 1, 1, 0.5, "rect", "top", 0},
      {"5", 2, 0, 1.7, 1.7, "round", "multi", 1},     {"6", 2, -1, 1, 2, "round", "multi", 0.6},
      {"", 0, -2, 1.2, 1.2, "round", "multi", 1.2},   {"7", 0, 1.5, 0.5, 0.5, "rect", "top", 0},
      {"8", 0, -1, 0.4, 0.4, "rect", "top", 0},
  };
  ASSERT_EQ(fp["pads"].size(), std::size(pads));
  for (std::size_t i = 0; i < std::size(pads); ++i) {
    const TJson& pad = fp["pads"][i];
    EXPECT_EQ(pad["designator"], pads[i].Designator);
    // Expected millimetres go through PcbCoord, so both sides share the same rounding.
    EXPECT_EQ(pad["x"], PcbCoord(pads[i].X)) << i;
    EXPECT_EQ(pad["y"], PcbCoord(pads[i].Y)) << i;
    EXPECT_EQ(pad["sizeX"], PcbCoord(pads[i].SizeX)) << i;
    EXPECT_EQ(pad["sizeY"], PcbCoord(pads[i].SizeY)) << i;
    EXPECT_EQ(pad["shape"], pads[i].Shape) << i;
    EXPECT_EQ(pad["layer"], pads[i].Layer) << i;
    EXPECT_EQ(pad["hole"], PcbCoord(pads[i].Hole)) << i;
  }
}

TEST(KicadToHost, FootprintGraphicsOnTheHostsLayers) {
  const TJson fp = Footprint("AllPads.kicad_mod");
  // Counts primitives by layer and kind, so the check ignores order; each rectangle arrives as
  // four lines.
  std::map<std::string, int> perLayerKind;
  for (const TJson& primitive : fp["primitives"])
    ++perLayerKind[primitive["layer"].get<std::string>() + " " + primitive["kind"].get<std::string>()];
  // Silkscreen: the reference text, a line, the arc, the triangle's three
  // sides; fabrication and courtyard: a box each; bottom silkscreen: the
  // circle; copper: the custom pad's outline. The hidden value and the
  // paste layer are not drawn.
  EXPECT_EQ(perLayerKind, (std::map<std::string, int>{{"overlay text", 1},
                                                      {"overlay line", 4},
                                                      {"overlay arc", 1},
                                                      {"mechanical13 line", 4},
                                                      {"mechanical15 line", 4},
                                                      {"bottomOverlay arc", 1},
                                                      {"top line", 3}}));
  const TJson& text = fp["primitives"][0];
  // The reference text becomes the host's .Designator text, with its y in PCB units.
  EXPECT_EQ(text["text"], ".Designator");
  EXPECT_EQ(text["y"], PcbCoord(4));
  EXPECT_EQ(fp["description"], "Every pad shape and type");
  // The kept footprint text is the whole file, unchanged.
  EXPECT_EQ(fp[cKicadKey], Fixture("Fixture_Pads.pretty/AllPads.kicad_mod"));
  EXPECT_EQ(fp[cKicadLibraryKey], "Fixture_Pads");
}

// Height: a height in the name, else half the smaller side of the
// fabrication outline, else of the courtyard.
TEST(KicadToHost, HeightRule) {
  // The SOIC fixture's fabrication outline has 3.9 mm as its smaller side, giving 1.95.
  TFootprint fp = ReadFootprint(Fixture("Fixture_Pads.pretty/SOIC-8_Fixture.kicad_mod"), "s");
  EXPECT_DOUBLE_EQ(FootprintHeightMm(fp), 1.95);
  std::erase_if(fp.Graphics, [](const TFootprintGraphic& g) { return g.Layer == "F.Fab"; });
  // Without the fabrication layer the courtyard's smaller side, 5.4 mm, gives 2.7.
  EXPECT_DOUBLE_EQ(FootprintHeightMm(fp), 2.7);
  fp.Name = "Crystal_HC49-U_Vertical_H13.5mm";
  // A height in the name, H13.5mm, wins even while the courtyard is still there.
  EXPECT_DOUBLE_EQ(FootprintHeightMm(fp), 13.5);
  fp.Name = "Neither";
  fp.Graphics.clear();
  // With no height in the name and no graphics, the height is 0.
  EXPECT_DOUBLE_EQ(FootprintHeightMm(fp), 0);
}

}  // namespace
