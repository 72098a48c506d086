#pragma once
// A fresh standalone host with a small component system: a source schematic
// library, a working copy of a PCB library, a 3D library and a diode model,
// registered the way the run engine registers them.
#include <memory>
#include <string>
#include <vector>

#include "components/QuorComponent.h"
#include "components/Registries.h"
#include "hostapp/formats/Json.h"
#include "libraries/LibraryPackage.h"
#include "records/Record.h"
#include "tests/support/HostFixture.h"

class PackageTest : public quortest::HostFixture {
 protected:
  void SetUp() override;

  // A record of package "M IC" for a component of symbol OPAMP with
  // footprint SOT23 from "Src.PcbLib".
  quor::TRecord& NewRecord(const std::string& name);
  static void With3d(quor::TRecord& record);
  static void WithSim(quor::TRecord& record);
  quor::TQuorComponent& NewComponent(const quor::TRecord& record);
  // The component matched by package.
  quor::TQuorComponent& Matched(quor::TLibraryPackage& package, const quor::TRecord& record);

  static qh::TJson ReadJson(const std::string& path);
  static std::vector<std::string> Names(const qh::TJson& list);
  // Every file below folder, relative to it, sorted.
  static std::vector<std::string> FilesBelow(const std::string& folder);

  std::string root_;
  std::string target_;
  quor::RegisteredSymbols symbols_;
  quor::RegisteredFootprints footprints_;
  quor::RegisteredSimModels simModels_;

 private:
  void RegisterSymbols();
  void RegisterFootprints();

  std::unique_ptr<quor::TSchematicLibrary> sourceLibrary_;
  std::unique_ptr<quor::TPCBLibrary> workingCopy_;
  std::vector<std::unique_ptr<quor::TRecord>> records_;
  std::vector<std::unique_ptr<quor::TQuorComponent>> components_;
};
