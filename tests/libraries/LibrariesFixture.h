#pragma once
// A fresh standalone host whose client the plug-in uses, with helpers to
// write source libraries and read back what an export wrote.
#include <memory>
#include <string>
#include <vector>

#include "components/QuorComponent.h"
#include "hostapp/server/Host.h"
#include "hostapp/formats/Json.h"
#include "records/Record.h"
#include "tests/support/HostFixture.h"
#include "tests/support/LibraryTexts.h"

class LibrariesTest : public quortest::HostFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A record for a component of symbol "OPAMP" with all notes filled, so
  // that every parameter line becomes a symbol parameter.
  quor::TRecord& NewRecord(const std::string& name);
  quor::TQuorComponent& NewComponent(quor::TRecord& record);
  // A written library file, parsed.
  static qh::TJson ReadJson(const std::string& path);
  static const qh::TJson* FindNamed(const qh::TJson& list, const std::string& name);
  std::vector<std::string> OpenDocumentNames() const;

  std::string folder_;

 private:
  std::vector<std::unique_ptr<quor::TRecord>> records_;
  std::vector<std::unique_ptr<quor::TQuorComponent>> components_;
};

// Source library "Src.SchLib": OPAMP with pins 1, A1[2] and 3, a parameter
// "Old", hidden designator and comment texts; and R with no pins.
extern const char* const cSourceSchLib;
using quortest::PcbLibText;
using quortest::TTestFootprint;
