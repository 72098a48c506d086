// The integrated library's reader and writer, and the drawing fields read
// from the host's library values: texts the writer gives come back byte for
// byte, unknown keys stay where they were, and a drawing field that is
// missing or mistyped reads as its default.
#include <gtest/gtest.h>

#include <string>

#include "hostapp/formats/host/Drawing.h"
#include "hostapp/formats/host/IntLibReader.h"
#include "hostapp/formats/host/IntLibWriter.h"
#include "hostapp/formats/host/SchLibReader.h"

namespace {

// Renders the library through WriteIntLib as a string, so it can be compared with the text that
// was read.
std::string Written(const qh::TIntLibrary& library) {
  return qh::WriteJsonText([&](qh::TJsonWriter& out) { qh::WriteIntLib(out, library); });
}

// A resolved and an unresolved link, unknown keys at every level the
// integrated library adds, and a footprint.
const char* const cIntLib = R"json({
  "format": "quorhost.IntLib",
  "version": 1,
  "package": "Ä Package.LibPkg",
  "components": [
    {
      "library": "Ä Package.SchLib",
      "name": "LM358",
      "aliases": [
        "LM358A"
      ],
      "description": "Dual op-amp",
      "sheetPartFileName": "",
      "designator": {
        "text": "U?",
        "hidden": false
      },
      "comment": {
        "text": "=Value",
        "hidden": true
      },
      "state": 0,
      "parameters": [],
      "pins": [
        {
          "designator": "1",
          "name": "OUT",
          "description": "",
          "x": 0,
          "y": 0,
          "length": 30,
          "orientation": 2,
          "electrical": "output",
          "parameters": [],
          "showName": false
        }
      ],
      "implementations": [],
      "graphics": [
        {
          "kind": "rectangle",
          "x1": 0,
          "y1": 0,
          "x2": 40,
          "y2": -30,
          "lineWidth": 1,
          "filled": true
        }
      ],
      "kicad": "(symbol \"LM358\")",
      "models": [
        {
          "modelType": "PCBLIB",
          "modelName": "SOIC-8",
          "resolved": "Footprint/ICs.PcbLib"
        },
        {
          "modelType": "SIM",
          "modelName": "LM358",
          "resolved": null,
          "checked": true
        }
      ]
    }
  ],
  "footprints": [
    {
      "name": "SOIC-8",
      "description": "",
      "height": 0,
      "pads": [],
      "bodies": [],
      "primitives": []
    }
  ],
  "files": [
    {
      "path": "SIM Model/LM358.ckt",
      "kind": "SIM"
    }
  ],
  "compiled": "today"
}
)json";

// Reading and writing again must give back cIntLib exactly, including its non-ASCII package name
// and its unknown keys ("kicad", "checked" and "compiled").
TEST(IntLibFormat, WrittenTextsComeBackByteForByte) {
  const qh::TIntLibrary library = qh::ReadIntLib(cIntLib);
  EXPECT_EQ(Written(library), cIntLib);
  ASSERT_EQ(library.Components.size(), 1u);
  const qh::TIntLibComponent& c = library.Components[0];
  EXPECT_EQ(c.Library, "Ä Package.SchLib");
  // Only "kicad" is unknown to the symbol; "library" and "models" belong to the integrated
  // library's component that holds the symbol, not to the symbol's Extra.
  EXPECT_EQ(c.Symbol.Extra.dump(), R"json({"kicad":"(symbol \"LM358\")"})json") << "the holder's keys are not the symbol's";
  ASSERT_EQ(c.Models.size(), 2u);
  // Resolved is optional: a text gives a value, while a JSON null (model 1) gives none.
  EXPECT_EQ(c.Models[0].Resolved.value_or("none"), "Footprint/ICs.PcbLib");
  EXPECT_FALSE(c.Models[1].Resolved.has_value());
  EXPECT_EQ(library.Files.at(0).Kind, "SIM");
  EXPECT_EQ(library.Extra.dump(), R"({"compiled":"today"})");
}

// Each case must throw qh::EJsonFormat; if the read returns normally, the case is reported as a
// failure.
TEST(IntLibFormat, MalformedTextsNameTheLineOfTheProblem) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"{\"format\": \"quorhost.SchLib\", \"version\": 1}", "line 1: not a \"quorhost.IntLib\" document"},
      {"{\"format\": \"quorhost.IntLib\", \"version\": 1,\n\"components\": [{\"models\": [\n{\"resolved\": 3}]}]}",
       "line 3: \"resolved\" must be a text"},
      {"{\"format\": \"quorhost.IntLib\", \"version\": 1,\n\"files\": [\n4]}", "line 1: entry 1 of \"files\" must be an object"},
  };
  for (const auto& c : cases) {
    try {
      qh::ReadIntLib(c.Text);
      ADD_FAILURE() << "read: " << c.Text;
    } catch (const qh::EJsonFormat& e) {
      // rfind(Message, 0) returns 0 only when the error text begins with Message, so any detail
      // after that prefix is allowed.
      EXPECT_EQ(std::string(e.what()).rfind(c.Message, 0), 0u) << e.what() << "\nfor: " << c.Text;
    }
  }
}

// Fields of the wrong type read as their defaults: y given as "7" reads as 0, a text given as 12
// reads as "", and the polyline point 3, though not an object, still counts as a point with x 0;
// unset fields give endAngle 360, height 5 and filled true, and the unknown kind "bezier" reads as
// Other but keeps its lineWidth of 3.
TEST(Drawing, FieldsMissingOrMistypedReadAsTheirDefaults) {
  const qh::TJson graphics = qh::TJson::parse(R"([
    {"kind": "arc", "x": 5, "y": "7", "radius": 2.5},
    {"kind": "text", "text": 12},
    {"kind": "polyline", "points": [{"x": 1, "y": 2}, 3, {"x": true}]},
    {"kind": "bezier", "lineWidth": 3}
  ])");
  qh::TSymbol symbol;
  symbol.Graphics = std::make_shared<const qh::TJson>(graphics);
  const std::vector<qh::TSchGraphic> read = qh::SchGraphicsOf(symbol);
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].Kind, qh::ESchGraphic::Arc);
  EXPECT_DOUBLE_EQ(read[0].At.X, 5);
  EXPECT_DOUBLE_EQ(read[0].At.Y, 0);
  EXPECT_DOUBLE_EQ(read[0].Radius, 2.5);
  EXPECT_DOUBLE_EQ(read[0].EndAngle, 360);
  EXPECT_EQ(read[1].Text, "");
  EXPECT_DOUBLE_EQ(read[1].Height, 5);
  ASSERT_EQ(read[2].Points.size(), 3u);
  EXPECT_DOUBLE_EQ(read[2].Points[1].X, 0);
  EXPECT_EQ(read[3].Kind, qh::ESchGraphic::Other);
  EXPECT_DOUBLE_EQ(read[3].LineWidth, 3);
  EXPECT_TRUE(read[3].Filled);
}

TEST(Drawing, NewObjectsCarryTheirKindsFieldsInTheHostsOrder) {
  // Only Kind, From, To and Filled are set, so the lineWidth of 1 in the output is the default,
  // written after "filled".
  qh::TSchGraphic box;
  box.Kind = qh::ESchGraphic::Rectangle;
  box.From = {-10, 20};
  box.To = {40.5, -30};
  box.Filled = false;
  EXPECT_EQ(qh::SchGraphicJson(box).dump(),
            R"({"kind":"rectangle","x1":-10,"y1":20,"x2":40.5,"y2":-30,"filled":false,"lineWidth":1})");
  qh::TSchGraphic text;
  text.Kind = qh::ESchGraphic::Text;
  text.Text = "+";
  EXPECT_EQ(qh::SchGraphicJson(text).dump(), R"({"kind":"text","text":"+","x":0,"y":0,"height":5})");

  qh::TPcbShape arc;
  arc.Kind = qh::EPcbShape::Arc;
  arc.Layer = "overlay";
  arc.Radius = 100;
  arc.Width = 7;
  // Kind and Layer are held outside Extra; the arc's other fields go into Extra in a fixed order,
  // and PcbShapeOf reads layer and width back.
  const auto drawn = qh::MakePcbDrawn(arc);
  EXPECT_EQ(drawn->Kind, "arc");
  EXPECT_EQ(drawn->Extra.dump(), R"({"x":0,"y":0,"radius":100,"startAngle":0,"endAngle":360,"width":7})");
  const qh::TPcbShape back = qh::PcbShapeOf(*drawn);
  EXPECT_EQ(back.Layer, "overlay");
  EXPECT_DOUBLE_EQ(back.Width, 7);

  qh::TSymbolPin pin;
  // The keys go into pin.Extra in the order showName, showDesignator, unit, hidden, whatever order
  // the fields are given in; a default pin shows its designator.
  qh::SetPinShow(pin, {.Name = false, .Designator = false, .Hidden = true, .Unit = 2});
  EXPECT_EQ(pin.Extra.dump(), R"({"showName":false,"showDesignator":false,"unit":2,"hidden":true})");
  const qh::TPinShow show = qh::PinShowOf(pin);
  EXPECT_EQ(show.Name, false);
  EXPECT_EQ(show.Unit, 2);
  EXPECT_TRUE(qh::PinShowOf(qh::TSymbolPin{}).Designator);
}

}  // namespace
