/*
 * Provides the shared fixture for the document tests: two library texts in the host's own JSON
 * layout, a host reset before each test with a fresh temporary folder, and helpers that open
 * documents through the host client and fetch the SCH and PCB server modules. Open goes through
 * Client().OpenDocument, and SchLib and PcbLib only cast its result to the library interface. Walk
 * drives a PCB iterator through caller-supplied create and destroy lambdas, so one loop serves
 * both a library's footprints and a footprint's group of bodies. NameOf and TextOf turn
 * out-parameter getters into return values.
 */
#include "DocsFixture.h"

#include "tests/support/TestSupport.h"

// The round-trip test compares a saved file with this text byte for byte. Its key order, spacing
// and trailing newline must therefore be exactly what the writer emits. Keys such as "vendorData",
// "generator" and the parameter's "color" must also come through a save unchanged.
const char* const cSchLibText = R"({
  "format": "quorhost.SchLib",
  "version": 1,
  "components": [
    {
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
        "text": "*",
        "hidden": true
      },
      "state": 0,
      "parameters": [
        {
          "name": "Value",
          "text": "LM358",
          "hidden": false,
          "valueType": 0,
          "state": 0
        },
        {
          "name": "Height",
          "text": "1.2",
          "hidden": true,
          "valueType": 3,
          "state": 0,
          "color": "red"
        }
      ],
      "pins": [
        {
          "designator": "1",
          "name": "OUT",
          "description": "",
          "x": 0,
          "y": 0,
          "length": 30,
          "orientation": 0,
          "electrical": "output",
          "parameters": [
            {
              "name": "Slew",
              "text": "0.3",
              "hidden": true,
              "valueType": 0,
              "state": 0
            }
          ]
        },
        {
          "designator": "A1[2]",
          "name": "IN",
          "description": "input",
          "x": 0,
          "y": -10,
          "length": 30,
          "orientation": 2,
          "electrical": "input",
          "parameters": []
        }
      ],
      "implementations": [
        {
          "modelName": "SOT23",
          "modelType": "PCBLIB",
          "description": "Footprint",
          "map": "",
          "parameters": [
            {
              "name": "Created",
              "text": "2007",
              "hidden": true,
              "valueType": 0,
              "state": 0
            }
          ],
          "dataFileLinks": [
            {
              "entityName": "SOT23",
              "location": "X.PcbLib",
              "fileKind": "PCBLIB"
            }
          ]
        }
      ],
      "graphics": [
        {
          "kind": "rectangle",
          "x1": 0,
          "y1": 0,
          "x2": 40,
          "y2": -30
        }
      ],
      "vendorData": {
        "keep": true
      }
    },
    {
      "name": "R",
      "aliases": [],
      "description": "",
      "sheetPartFileName": "",
      "designator": {
        "text": "R?",
        "hidden": false
      },
      "comment": {
        "text": "",
        "hidden": true
      },
      "state": 0,
      "parameters": [],
      "pins": [],
      "implementations": [],
      "graphics": []
    }
  ],
  "generator": "hand"
}
)";

// Coordinates and heights are in the host's internal units. The summary test expects the footprint
// height 433071 to print as 1.1000 mm. The board-copy test looks for the "overlay" line and the
// second body's "color": 12 in the saved copy.
const char* const cPcbLibText = R"({
  "format": "quorhost.PcbLib",
  "version": 1,
  "footprints": [
    {
      "name": "SOT23",
      "description": "Small outline transistor",
      "height": 433071,
      "pads": [
        {
          "designator": "1",
          "x": -374016,
          "y": -433071,
          "sizeX": 236220,
          "sizeY": 275590,
          "shape": "rect",
          "layer": "top",
          "hole": 0
        },
        {
          "designator": "2",
          "x": 374016,
          "y": -433071,
          "sizeX": 236220,
          "sizeY": 275590,
          "shape": "rect",
          "layer": "top",
          "hole": 0
        },
        {
          "designator": "3",
          "x": 0,
          "y": 433071,
          "sizeX": 236220,
          "sizeY": 275590,
          "shape": "rect",
          "layer": "top",
          "hole": 0
        }
      ],
      "bodies": [
        {
          "identifier": "case",
          "height": 393701,
          "standoff": 0
        },
        {
          "identifier": "leads",
          "height": 100000,
          "standoff": 0,
          "color": 12
        }
      ],
      "primitives": [
        {
          "kind": "line",
          "layer": "overlay",
          "x1": 0,
          "y1": 0,
          "x2": 10,
          "y2": 0
        }
      ]
    },
    {
      "name": "R0603",
      "description": "",
      "height": 0,
      "pads": [],
      "bodies": [],
      "primitives": []
    }
  ]
}
)";

// Resetting the host first keeps each test from seeing documents or a current library left by an
// earlier test. Paths are built as folder_ + name, so the folder string is used as a prefix.
void DocsTest::SetUp() {
  qh::ResetHost();
  folder_ = quortest::MakeTempFolder("docs");
}

// EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns a
// value. A failed open is recorded with the client's last error, and the test goes on with
// whatever reference OpenDocument left.
host::Ref<host::IServerDocument> DocsTest::Open(const std::string& kind, const std::string& path) {
  host::Ref<host::IServerDocument> document;
  EXPECT_EQ(Client().OpenDocument(kind, path, document), host::S_Ok) << Client().LastError();
  return document;
}

// Opening a path that is not yet on disk gives a new library, as
// NewLibraryHoldsPCBComponent1AndBecomesCurrent shows for PcbLib.
host::Ref<host::ISch_Lib> DocsTest::SchLib(const std::string& path) { return Open("SchLib", path).As<host::ISch_Lib>(); }

host::Ref<host::IPCB_Library> DocsTest::PcbLib(const std::string& path) {
  return Open("PcbLib", path).As<host::IPCB_Library>();
}

// The lookup's result code is not checked; a test that uses the module relies on the cast
// reference.
host::Ref<host::ISch_ServerInterface> DocsTest::SchServer() {
  host::Ref<host::IInterface> module;
  Client().GetServerModuleByName("SCH", module);
  return module.As<host::ISch_ServerInterface>();
}

host::Ref<host::IPCB_ServerInterface> DocsTest::PcbServer() {
  host::Ref<host::IInterface> module;
  Client().GetServerModuleByName("PCB", module);
  return module.As<host::IPCB_ServerInterface>();
}

namespace {
template <class I, class Create, class Destroy>
std::vector<host::Ref<I>> Walk(host::PcbObjectSet kinds, Create create, Destroy destroy) {
  host::Ref<host::IPCB_Iterator> it;
  EXPECT_EQ(create(it), host::S_Ok);
  it->AddFilter_ObjectSet(kinds);
  std::vector<host::Ref<I>> out;
  host::Ref<host::IPCB_Primitive> object;
  // The loop ends when First or NextPCBObject leaves the reference empty.
  for (it->FirstPCBObject(object); object; it->NextPCBObject(object))
    if (auto typed = object.As<I>()) out.push_back(typed);
  EXPECT_EQ(destroy(it.Get()), host::S_Ok);
  return out;
}
}  // namespace

// Iterates at library level with the component filter, so the result holds the footprints in
// iterator order.
std::vector<host::Ref<host::IPCB_LibComponent>> Footprints(host::IPCB_Library& library) {
  return Walk<host::IPCB_LibComponent>(
      host::MkPcbSet(host::eComponentObject), [&](auto& it) { return library.LibraryIterator_Create(it); },
      [&](auto* it) { return library.LibraryIterator_Destroy(it); });
}

// Uses the footprint's group iterator. The tests take index 0 as the "case" body (height 393701)
// and index 1 as "leads".
std::vector<host::Ref<host::IPCB_ComponentBody>> Bodies(host::IPCB_LibComponent& footprint) {
  return Walk<host::IPCB_ComponentBody>(
      host::MkPcbSet(host::eComponentBodyObject), [&](auto& it) { return footprint.GroupIterator_Create(it); },
      [&](auto* it) { return footprint.GroupIterator_Destroy(it); });
}

// A schematic component's name is read as its library reference.
std::string NameOf(host::ISch_Component& component) {
  std::string name;
  component.GetLibReference(name);
  return name;
}

std::string NameOf(host::IPCB_LibComponent& footprint) {
  std::string name;
  footprint.GetName(name);
  return name;
}

std::string TextOf(host::ISch_Parameter& parameter) {
  std::string text;
  parameter.GetText(text);
  return text;
}
