#pragma once
// KiCad's library files as the host's library documents: a ".kicad_sym"
// symbol library reads as a SchLib, a ".kicad_mod" footprint or a ".pretty"
// folder of them as a PcbLib, so that the host's verbs and painters take
// them as they take its own files.
#include <string>
#include <vector>

#include "hostapp/formats/kicad/KicadValues.h"

namespace qh {

enum class EKicadLibrary { None, Symbols, Footprint, FootprintFolder };

// What kind of KiCad library path names, by its extension.
EKicadLibrary KicadLibraryKind(const std::string& path);

// A library's text as the host's JSON and the host extension it stands for
// (".SchLib" or ".PcbLib").
struct THostLibraryText {
  std::string Extension;
  std::string Text;
};

// Reads a KiCad library into the host's JSON; raises std::runtime_error
// naming the file (and line) of the first problem.
THostLibraryText ReadKicadAsHost(const std::string& path);
// A library file's text as the host reads it: a KiCad library converted,
// any other file as it stands with its own extension. Raises
// std::runtime_error naming the file when it cannot be read.
THostLibraryText ReadLibraryAsHost(const std::string& path);

// The footprints of a ".pretty" folder, in name order, and the files that
// could not be read with their messages.
struct TFootprintFolder {
  std::vector<kicad::TFootprint> Footprints;
  std::vector<std::string> Problems;
};
TFootprintFolder ReadFootprintFolder(const std::string& folder);

// One KiCad library imported as the text of a host library: how many items
// it holds, and the items left out, each with its file, line and reason.
struct TImportedLibrary {
  std::string Text;
  std::size_t Items = 0;
  std::vector<std::string> Skipped;
};
// Raise std::runtime_error when the library cannot be read at all.
TImportedLibrary ImportSymbolLibrary(const std::string& path);
TImportedLibrary ImportFootprintFolder(const std::string& folder);

// The library's name: the file or folder name without its extension.
std::string KicadLibraryName(const std::string& path);

}  // namespace qh
