// The .SchLib reader and writer: texts the writer gives come back byte for
// byte, keys no reader knows stay where they were, the pins' kept text
// follows the depth it is written at, and a malformed text is refused with
// its line.
#include <gtest/gtest.h>

#include <string>

#include "hostapp/formats/host/SchLibReader.h"
#include "hostapp/formats/host/SchLibWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// Renders the library through WriteSchLib as a string, so it can be compared with the text that
// was read.
std::string Written(const qh::TSchLibrary& library) {
  return qh::WriteJsonText([&](qh::TJsonWriter& out) { qh::WriteSchLib(out, library); });
}

// Every kind of object, with unknown keys on each, graphics kept whole and
// texts beyond ASCII.
const char* const cFullLibrary = R"({
  "format": "quorhost.SchLib",
  "version": 1,
  "components": [
    {
      "name": "LM358",
      "aliases": [
        "LM358A",
        "Zweifach µ"
      ],
      "description": "Dual op-amp",
      "sheetPartFileName": "amp.SchDoc",
      "designator": {
        "text": "U?",
        "hidden": false,
        "font": 3
      },
      "comment": {
        "text": "*",
        "hidden": true
      },
      "state": 2,
      "parameters": [
        {
          "name": "Value",
          "text": "LM358",
          "hidden": false,
          "valueType": 3,
          "state": 1,
          "colour": "red"
        }
      ],
      "pins": [
        {
          "designator": "1",
          "name": "OUT",
          "description": "output",
          "x": -9223372036854775807,
          "y": 10,
          "length": 30,
          "orientation": 2,
          "electrical": "output",
          "parameters": [
            {
              "name": "Slew",
              "text": "0.3",
              "hidden": true,
              "valueType": 0,
              "state": 0
            }
          ],
          "swap": 1
        },
        {
          "designator": "2",
          "name": "",
          "description": "",
          "x": 0,
          "y": 0,
          "length": 30,
          "orientation": 0,
          "electrical": "passive",
          "parameters": []
        }
      ],
      "implementations": [
        {
          "modelName": "SOIC-8",
          "modelType": "PCBLIB",
          "description": "",
          "map": "1 1",
          "parameters": [],
          "dataFileLinks": [
            {
              "entityName": "SOIC-8",
              "location": "Footprint/ICs.PcbLib",
              "fileKind": "PCBLIB",
              "checksum": 17
            }
          ],
          "current": true
        }
      ],
      "graphics": [
        {
          "kind": "rectangle",
          "x1": 0,
          "y1": 0,
          "x2": 50.5,
          "y2": -60,
          "points": [
            {
              "x": 1
            }
          ]
        }
      ],
      "library": "kept"
    }
  ],
  "generator": null
}
)";

TEST(SchLibFormat, WrittenTextsComeBackByteForByte) {
  const std::string folder = quortest::SourceDir() + "examples/component-system/Schematic/";
  const std::string texts[] = {cFullLibrary, quortest::ReadFile(folder + "Analog.SchLib"),
                               quortest::ReadFile(folder + "Lattice FPGA.SchLib")};
  // Each text is written twice from one read: the first write keeps the pins' text, and the second
  // write must use that kept text and give the same bytes.
  for (const std::string& text : texts) {
    const qh::TSchLibrary library = qh::ReadSchLib(text);
    EXPECT_EQ(Written(library), text);
    EXPECT_EQ(Written(library), text) << "written again from the pins' kept text";
  }
}

TEST(SchLibFormat, ReadsKnownFieldsAndKeepsTheRest) {
  const qh::TSchLibrary library = qh::ReadSchLib(cFullLibrary);
  ASSERT_EQ(library.Components.size(), 1u);
  const qh::TSymbol& symbol = library.Components[0];
  // Unknown keys end up in the Extra of the object they sat on: designator font, pin swap, link
  // checksum, symbol library and the library's generator, which is kept even though it is null.
  EXPECT_EQ(symbol.Aliases.size(), 2u);
  EXPECT_EQ(symbol.Designator.Extra.dump(), R"({"font":3})");
  EXPECT_EQ(symbol.Parameters.at(0)->ValueType, 3);
  // Pins sit behind a pointer in symbol.Pins, and each pin's place data is reached through Place.
  ASSERT_EQ(symbol.Pins->Pins.size(), 2u);
  EXPECT_EQ(symbol.Pins->Pins[0].Extra.dump(), R"({"swap":1})");
  EXPECT_EQ(symbol.Pins->Pins[1].Place->Electrical, "passive");
  EXPECT_EQ(symbol.Implementations.at(0).DataFileLinks.at(0).Extra.dump(), R"({"checksum":17})");
  EXPECT_EQ(symbol.Extra.dump(), R"({"library":"kept"})");
  EXPECT_EQ(library.Extra.dump(), R"({"generator":null})");
}

// The pins written inside a library are indented deeper than those of a
// symbol written alone: the kept text is used only where it fits.
TEST(SchLibFormat, PinsKeptTextFollowsItsDepth) {
  const qh::TSchLibrary library = qh::ReadSchLib(cFullLibrary);
  const qh::TSymbol& symbol = library.Components[0];
  const auto alone = [&] { return qh::WriteJsonText([&](qh::TJsonWriter& out) { qh::WriteSymbol(out, symbol); }); };
  // Writing alone, then inside the library, then alone again must give the same two texts each
  // time, so the kept text of one depth is never written at the other.
  const std::string first = alone();
  EXPECT_EQ(Written(library), cFullLibrary);
  EXPECT_EQ(alone(), first);
  // Written alone, the pins list is indented by two spaces, its entries by four and their keys by
  // six.
  EXPECT_NE(first.find("\n  \"pins\": [\n    {\n      \"designator\": \"1\""), std::string::npos) << first;
  const std::string skipped =
      qh::WriteJsonText([&](qh::TJsonWriter& out) {
        out.BeginObject();
        // The skip list leaves "library" out of the output even though the symbol's Extra holds
        // it.
        qh::WriteSymbolMembers(out, symbol, {"library"});
        out.EndObject();
      });
  EXPECT_EQ(skipped.find("\"library\""), std::string::npos);
}

// The valueType case shows the allowed range 0 to 3; 4 is refused at the line where it sits.
TEST(SchLibFormat, MalformedTextsNameTheLineOfTheProblem) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"{\n  \"format\": \"quorhost.SchLib\",\n  \"version\": 1\n  \"components\": []\n}", "line 4"},
      {"{\"format\": \"quorhost.PcbLib\", \"version\": 1}", "line 1: not a \"quorhost.SchLib\" document"},
      {"{\"format\": \"quorhost.SchLib\", \"version\": 1,\n\"components\": [\n{\"name\": 5}]}",
       "line 3: \"name\" must be a text"},
      {"{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [\n{\"aliases\": [1]}]}",
       "line 2: \"aliases\" must be a list of texts"},
      {"{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [{\"designator\": \"U\"}]}",
       "line 1: \"designator\" must be an object"},
      {"{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [{\"comment\": {\n\"hidden\": 1}}]}",
       "line 1: \"hidden\" must be true or false"},
      {"{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [{\"pins\": [{},\n{\"parameters\": [\n{"
       "\"valueType\": 4}]}]}]}",
       "line 3: \"valueType\" must be 0 to 3"},
      {"{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [{\"implementations\": [\n{\"dataFileLinks\": "
       "[\n{\"location\": false}]}]}]}",
       "line 3: \"location\" must be a text"},
      {"{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [\n{\"graphics\": {}}]}",
       "line 2: \"graphics\" must be a list"},
  };
  for (const auto& c : cases) {
    try {
      qh::ReadSchLib(c.Text);
      ADD_FAILURE() << "read: " << c.Text;
    } catch (const qh::EJsonFormat& e) {
      // A prefix test: the error text must begin with Message.
      EXPECT_EQ(std::string(e.what()).rfind(c.Message, 0), 0u) << e.what() << "\nfor: " << c.Text;
    }
  }
}

}  // namespace
