#pragma once
// What an integrated library (".IntLib") holds, as plain values: the
// package's components, each with the library it came from and its model
// links as the compile resolved them, the footprints they use, and the
// model files the package takes along.
#include <optional>
#include <string>
#include <vector>

#include "hostapp/formats/Json.h"
#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"

namespace qh {

// The "format" an integrated library names.
inline constexpr const char* cIntLibFormat = "quorhost.IntLib";

// A model link of a component as the compile resolved it: the file it
// resolved to, relative to the package, or none.
struct TResolvedModel {
  std::string ModelType;
  std::string ModelName;
  std::optional<std::string> Resolved;
  TJson Extra;
};

struct TIntLibComponent {
  std::string Library;  // file name of its schematic library
  TSymbol Symbol;
  std::vector<TResolvedModel> Models;
};

// A model file of the package ("SIM", "PCB3DLib"), relative to the package.
struct TIntLibFile {
  std::string Path;
  std::string Kind;
  TJson Extra;
};

struct TIntLibrary {
  std::string Package;  // file name of the .LibPkg
  std::vector<TIntLibComponent> Components;
  std::vector<TPcbFootprint> Footprints;
  std::vector<TIntLibFile> Files;
  TJson Extra;  // unknown keys of the root
};

}  // namespace qh
