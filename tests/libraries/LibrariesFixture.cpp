/*
 * Implements the libraries fixture: a temporary folder for each test, records and components owned
 * by the fixture, JSON helpers and the source SchLib text. Records and components are kept behind
 * unique pointers, so references handed to a test stay valid as more are added. Components are
 * cleared before the host fixture tears down.
 */
#include "LibrariesFixture.h"

#include "common/Text.h"
#include "tests/support/TestSupport.h"

// Two components: OPAMP with pins, a parameter and hidden texts, and R with only a name and
// designator.
const char* const cSourceSchLib = R"({
  "format": "quorhost.SchLib", "version": 1,
  "components": [
    {"name": "OPAMP", "aliases": ["OPAMP_OLD"], "description": "source",
     "designator": {"text": "U?", "hidden": true}, "comment": {"text": "*", "hidden": true},
     "state": 3,
     "parameters": [{"name": "Old", "text": "x", "hidden": false, "valueType": 0, "state": 0}],
     "pins": [{"designator": "1", "name": "OUT"}, {"designator": "A1[2]", "name": "IN"},
              {"designator": "3", "name": "EN", "description": "enable"}],
     "implementations": [],
     "graphics": [{"kind": "line", "x1": 0, "y1": 0, "x2": 10, "y2": 0}]},
    {"name": "R", "designator": {"text": "R?", "hidden": false}}
  ]
}
)";

void LibrariesTest::SetUp() {
  HostFixture::SetUp();
  folder_ = quortest::MakeTempFolder("lib");
}

void LibrariesTest::TearDown() {
  // Components go before the host fixture's teardown; records_ is left to the fixture's
  // destructor.
  components_.clear();
  HostFixture::TearDown();
}

quor::TRecord& LibrariesTest::NewRecord(const std::string& name) {
  auto record = std::make_unique<quor::TRecord>(name);
  record->RecordKind = quor::cRecordKindPCB;
  record->ComponentDescription = "Dual op-amp";
  record->DefaultDesignator = "U?";
  record->SchematicSymbol = "OPAMP";
  record->SchematicLibrary = "Src.SchLib";
  // Every note slot is filled, components with "n" and symbol notes with "s".
  for (auto& note : record->ComponentNotes) note = "n";
  for (auto& note : record->SchNotes) note = "s";
  records_.push_back(std::move(record));
  return *records_.back();
}

quor::TQuorComponent& LibrariesTest::NewComponent(quor::TRecord& record) {
  components_.push_back(std::make_unique<quor::TQuorComponent>(record));
  return *components_.back();
}

qh::TJson LibrariesTest::ReadJson(const std::string& path) { return qh::TJson::parse(quortest::ReadFile(path)); }

// The first item whose "name" matches is returned as a pointer into list; an item with no "name"
// counts as "". Null means no match.
const qh::TJson* LibrariesTest::FindNamed(const qh::TJson& list, const std::string& name) {
  for (const qh::TJson& item : list)
    if (item.value("name", "") == name) return &item;
  return nullptr;
}

// File names only, in the order the host's client lists its open documents.
std::vector<std::string> LibrariesTest::OpenDocumentNames() const {
  std::vector<std::string> out;
  for (const auto& document : qh::TheHost().Client().OpenDocuments())
    out.push_back(quor::ExtractFileName(document->FileName()));
  return out;
}
