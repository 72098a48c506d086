/*
 * Builds on-disk package layouts for the compile tests. Free helpers build the JSON of model
 * links, components and footprints, and the fixture writes them as host library files beside a
 * package file. SetUp resets the host singleton and makes a fresh temporary root, so each test
 * starts with nothing open and every path under root_. The Write helpers must run before a test
 * opens package_. IntLibPath and IntLib point at where the OutputPath written by WritePackage
 * lands.
 */
#pragma once
// A library package laid out the way the plug-in publishes one: schematic
// libraries next to the package file, models in Pcb/, Pcb3D/ and Sim/, the
// integrated library compiled one folder up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hostapp/server/Host.h"
#include "tests/support/TestSupport.h"

using Json = nlohmann::ordered_json;

inline Json Link(const std::string& type, const std::string& name, const std::string& location = {}) {
  Json link{{"modelName", name}, {"modelType", type},           {"description", ""},
            {"map", ""},         {"parameters", Json::array()}, {"dataFileLinks", Json::array()}};
  // A dataFileLinks entry is added only when a location is given; with the default empty location
  // the list stays empty.
  if (!location.empty())
    link["dataFileLinks"].push_back({{"entityName", name}, {"location", location}, {"fileKind", type}});
  return link;
}

inline Json Component(const std::string& name, std::vector<Json> links) {
  return {{"name", name},
          {"aliases", Json::array()},
          {"designator", {{"text", "U?"}, {"hidden", false}}},
          {"implementations", links},
          {"graphics", Json::array({{{"kind", "rectangle"}, {"x1", 0}, {"y1", 0}}})},
          {"vendorNote", "kept as it is"}};
}

inline Json Footprint(const std::string& name) {
  return {{"name", name},
          {"description", name + " package"},
          {"height", 12000},
          {"pads", Json::array({{{"designator", "1"}, {"x", 0}, {"y", 0}, {"shape", "rect"}}})}};
}

class PackageFixture : public testing::Test {
 protected:
  void SetUp() override {
    qh::ResetHost();
    qh::TheHost().Workspace().Messages().SetEcho(false);
    root_ = quortest::MakeTempFolder("package");
    folder_ = root_ + "Source/Pkg/";
    package_ = folder_ + "Pkg.LibPkg";
  }

  // The package file as the plug-in writes it ("\" separators included).
  void WritePackage(const std::vector<std::string>& documents) {
    // OutputPath "..\..\Out\", taken from Source/Pkg/, gives root_ + "Out/". IntLibPath repeats
    // that folder, so change both together.
    std::string text =
        "[Design]\nVersion=1.0\nHierarchyMode=0\nOutputPath=..\\..\\Out\\\nOpenOutputs=0\n"
        "ArchiveProject=0\nTimestampOutput=0\nSeparateFolders=0\n";
    // Documents become [Document1], [Document2] and so on in vector order, each with a path
    // relative to the package folder.
    for (std::size_t i = 0; i < documents.size(); ++i)
      text += "\n[Document" + std::to_string(i + 1) + "]\nDocumentPath=" + documents[i] +
              "\nEnabled=0\nFromValue=0\nToValue=0\nSuffix=\n";
    // Every search path sets IncludeSubFolders=1, which is what lets the search reach Pcb/Later/
    // and Pcb3D/Deep/.
    const char* searchPaths[] = {"Pcb\\*.*", "Pcb3D\\*.*", "Sim\\*.*"};
    for (int j = 0; j < 3; ++j)
      text += "\n[SearchPath" + std::to_string(j + 1) + "]\nPath=" + searchPaths[j] + "\nIncludeSubFolders=1\n";
    quortest::WriteFile(package_, text);
  }
  void WriteSchLib(const std::string& name, std::vector<Json> components) {
    Json root{{"format", "quorhost.SchLib"}, {"version", 1}, {"components", components}};
    quortest::WriteFile(folder_ + name, root.dump(2));
  }
  void WritePcbLib(const std::string& relative, std::vector<Json> footprints) {
    Json root{{"format", "quorhost.PcbLib"}, {"version", 1}, {"footprints", footprints}};
    quortest::WriteFile(folder_ + relative, root.dump(2));
  }
  void WriteModelFiles() {
    WritePcbLib("Pcb/X.PcbLib", {Footprint("SOT23"), Footprint("SOIC8")});
    // SOT23 is in both footprint libraries, so the same footprint name can be reached twice
    // through the Pcb search path.
    WritePcbLib("Pcb/Later/Y.PcbLib", {Footprint("SOT23"), Footprint("DIP8")});
    quortest::WriteFile(folder_ + "Pcb3D/Deep/LM358.PCB3DLib", "3d");
    quortest::WriteFile(folder_ + "Sim/D1N4148.mdl", ".model D1N4148 D()\n");
  }

  std::string IntLibPath() const { return root_ + "Out/Pkg.IntLib"; }
  // Parses the compiled output, so it is only meaningful after a compile has written IntLibPath.
  Json IntLib() const { return Json::parse(quortest::ReadFile(IntLibPath())); }
  qh::TMessagesPanel& Panel() { return qh::TheHost().Workspace().Messages(); }

  std::string root_;
  std::string folder_;
  std::string package_;
};
