// The .PcbLib reader and writer: texts the writer gives come back byte for
// byte, keys no reader knows stay where they were, missing fields take
// their defaults, and a malformed text is refused with its line.
#include <gtest/gtest.h>

#include <string>

#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/formats/host/PcbLibWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// Renders the library through WritePcbLib as a string, so it can be compared with the text that
// was read.
std::string Written(const qh::TPcbLibrary& library) {
  return qh::WriteJsonText([&](qh::TJsonWriter& out) { qh::WritePcbLib(out, library); });
}

// Every kind of object, with unknown keys on each, the geometry of drawn
// primitives, a text beyond ASCII and numbers at the ends of their range.
const char* const cFullLibrary = R"({
  "format": "quorhost.PcbLib",
  "version": 1,
  "footprints": [
    {
      "name": "SOT23",
      "description": "Kleinleistung µ",
      "height": 2147483647,
      "pads": [
        {
          "designator": "1",
          "x": -9223372036854775807,
          "y": 0,
          "sizeX": 236220,
          "sizeY": 275590,
          "shape": "roundrect",
          "layer": "multi",
          "hole": 120000,
          "cornerRatio": 0.25,
          "net": null
        }
      ],
      "bodies": [
        {
          "identifier": "SOT23.step",
          "height": 393701,
          "standoff": -2147483648,
          "rotation": [
            0,
            90.5,
            true
          ]
        }
      ],
      "primitives": [
        {
          "kind": "line",
          "layer": "overlay",
          "x1": -1,
          "y1": 2,
          "x2": 3,
          "y2": 4,
          "width": 5
        },
        {
          "kind": "text",
          "layer": "bottomOverlay",
          "text": "\"quoted\"\n"
        }
      ],
      "keywords": {
        "a": "b"
      }
    },
    {
      "name": "EMPTY",
      "description": "",
      "height": 0,
      "pads": [],
      "bodies": [],
      "primitives": []
    }
  ],
  "generator": "elsewhere"
}
)";

// The two example libraries are read from the source tree at SourceDir, so the test needs those
// files to be there.
TEST(PcbLibFormat, WrittenTextsComeBackByteForByte) {
  const std::string root = quortest::SourceDir();
  const std::string texts[] = {cFullLibrary, quortest::ReadFile(root + "examples/component-system/Footprint/ICs.PcbLib"),
                               quortest::ReadFile(root + "examples/component-system/Footprint/Discretes.PcbLib")};
  for (const std::string& text : texts) EXPECT_EQ(Written(qh::ReadPcbLib(text)), text);
}

TEST(PcbLibFormat, ReadsKnownFieldsAndKeepsTheRest) {
  const qh::TPcbLibrary library = qh::ReadPcbLib(cFullLibrary);
  ASSERT_EQ(library.Footprints.size(), 2u);
  const qh::TPcbFootprint& sot = library.Footprints[0];
  // 2147483647 and -2147483648 are read exactly, the ends of a 32-bit signed range.
  EXPECT_EQ(sot.Height, 2147483647);
  ASSERT_EQ(sot.Pads.size(), 1u);
  EXPECT_EQ(sot.Pads[0]->Shape, "roundrect");
  EXPECT_EQ(sot.Pads[0]->Hole, 120000);
  // An unknown key whose value is null is kept as null, not dropped.
  EXPECT_EQ(sot.Pads[0]->Extra.dump(), R"({"cornerRatio":0.25,"net":null})");
  EXPECT_EQ(sot.Bodies.at(0).Standoff, -2147483648);
  EXPECT_EQ(sot.Primitives.at(1)->Layer, "bottomOverlay");
  // Kind and layer are fields of the primitive, while a line's coordinates and width stay in Extra
  // in the order they were read.
  EXPECT_EQ(sot.Primitives.at(0)->Extra.dump(), R"({"x1":-1,"y1":2,"x2":3,"y2":4,"width":5})");
  EXPECT_EQ(library.Extra.dump(), R"({"generator":"elsewhere"})");
  EXPECT_TRUE(library.Footprints[1].Extra.is_null()) << "no unknown keys take no memory";
}

// Missing fields are written out with their defaults: the name "", a pad with shape rect, layer
// top and hole 0, and a primitive with kind line and layer overlay.
TEST(PcbLibFormat, MissingFieldsAreWrittenWithTheirDefaults) {
  const qh::TPcbLibrary library = qh::ReadPcbLib(
      R"({"format": "quorhost.PcbLib", "version": 1, "footprints": [{"pads": [{}], "primitives": [{}]}]})");
  const std::string text = Written(library);
  // The searched texts include the newline and indentation at pad and primitive depth, so they
  // also pin where the writer puts these keys.
  EXPECT_NE(text.find(R"("name": "",)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("shape": "rect",
          "layer": "top",
          "hole": 0)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("kind": "line",
          "layer": "overlay")"),
            std::string::npos)
      << text;
  // The text written with defaults reads back and writes again unchanged.
  EXPECT_EQ(Written(qh::ReadPcbLib(text)), text);
}

TEST(PcbLibFormat, MalformedTextsNameTheLineOfTheProblem) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"{\n  \"format\": \"quorhost.PcbLib\",\n  \"version\": 1\n  \"footprints\": []\n}", "line 4"},
      {"", "line 1"},
      {"{\"format\": \"quorhost.SchLib\", \"version\": 1}", "line 1: not a \"quorhost.PcbLib\" document"},
      {"{\"format\": \"quorhost.PcbLib\", \"version\": 2}", "line 1: version 2 is not supported"},
      {"{\"format\": \"quorhost.PcbLib\", \"version\": 1,\n\"footprints\": [\n{\"name\": 5}]}",
       "line 3: \"name\" must be a text"},
      {"{\"format\": \"quorhost.PcbLib\", \"version\": 1,\n\"footprints\": [{\"pads\": [\n\n{\"x\": \"1\"}]}]}",
       "line 4: \"x\" must be a whole number"},
      {"{\"format\": \"quorhost.PcbLib\", \"version\": 1, \"footprints\": [{\n\"height\": 2147483648}]}",
       "line 1: \"height\" is out of range"},
      {"{\"format\": \"quorhost.PcbLib\", \"version\": 1, \"footprints\": [{\"bodies\": [\n{\"height\": 1.5}]}]}",
       "line 2: \"height\" must be a whole number"},
      {"{\"format\": \"quorhost.PcbLib\", \"version\": 1, \"footprints\": [\n7]}",
       "line 1: entry 1 of \"footprints\" must be an object"},
      {"{\"format\": \"quorhost.PcbLib\", \"version\": 1, \"footprints\": [{\"primitives\": {}}]}",
       "line 1: \"primitives\" must be a list"},
  };
  for (const auto& c : cases) {
    try {
      qh::ReadPcbLib(c.Text);
      ADD_FAILURE() << "read: " << c.Text;
    } catch (const qh::EJsonFormat& e) {
      // A prefix test, as in the IntLib cases: the error text must begin with Message.
      EXPECT_EQ(std::string(e.what()).rfind(c.Message, 0), 0u) << e.what() << "\nfor: " << c.Text;
    }
  }
}

}  // namespace
