/*
 * Turns KiCad library paths into host library text: the extension picks the kind, the KiCad reader
 * parses symbols or footprints, and kicad::SchLibText or kicad::PcbLibText gives the host's JSON.
 * Reading a ".pretty" folder sorts its ".kicad_mod" files and keeps going past a file that fails,
 * collecting its message as a problem. The symbol import drops derived symbols whose base is
 * absent and reports them as skipped. ReadKicadAsHost is stricter: a folder with any failed file
 * raises the first message. Paths of no KiCad kind are read as they stand.
 */
#include "hostapp/formats/kicad/KicadLibraries.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "common/Files.h"
#include "common/Text.h"
#include "hostapp/formats/kicad/KicadReader.h"
#include "hostapp/formats/kicad/KicadToHost.h"

namespace qh {

namespace fs = std::filesystem;

namespace {

// Matched exactly, so case counts: ".PRETTY" or ".Kicad_sym" reads as no KiCad kind.
const std::pair<const char*, EKicadLibrary> cKinds[] = {
    {".kicad_sym", EKicadLibrary::Symbols},
    {".kicad_mod", EKicadLibrary::Footprint},
    {".pretty", EKicadLibrary::FootprintFolder},
};

// Every read failure becomes a runtime_error that starts with the path, so messages collected from
// a folder say which file failed.
std::string ReadText(const std::string& path) {
  std::string text;
  if (!quor::ReadFileText(path, text)) throw std::runtime_error(path + ": cannot be read");
  return text;
}

// Both the parse errors and the range check below surface as exceptions naming the path;
// ReadFootprintFolder turns them into problems rather than stopping.
kicad::TFootprint ReadFootprintFile(const std::string& path) {
  kicad::TFootprint footprint = kicad::ReadFootprint(ReadText(path), path);
  // The library's own name is its file's; older files may differ.
  footprint.Name = kicad::FootprintNameOfFile(path);
  if (!kicad::FitsHostCoordinates(footprint))
    throw std::runtime_error(path + ": a length is beyond the host's coordinates");
  return footprint;
}

}  // namespace

EKicadLibrary KicadLibraryKind(const std::string& path) {
  // The trailing delimiter is removed first, so a folder given as "Conn.pretty/" still yields
  // ".pretty".
  const std::string extension = quor::ExtractFileExt(quor::ExcludeTrailingPathDelimiter(path));
  for (const auto& [name, kind] : cKinds)
    if (extension == name) return kind;
  return EKicadLibrary::None;
}

std::string KicadLibraryName(const std::string& path) {
  // The last dot splits off the extension unless it is the first character: "Conn.pretty" gives
  // "Conn", "a.b.kicad_sym" gives "a.b", ".hidden" stays ".hidden".
  const std::string file = quor::ExtractFileName(quor::ExcludeTrailingPathDelimiter(path));
  const std::size_t dot = file.rfind('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

TFootprintFolder ReadFootprintFolder(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // The error code stops the walk at its first failure, including one from is_regular_file, and
  // that failure then fails the whole folder rather than one file.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".kicad_mod" && it->is_regular_file(error)) files.push_back(it->path().string());
  if (error) throw std::runtime_error(folder + ": cannot be read (" + error.message() + ")");
  // Sorting the full paths puts the footprints in file name order, since all share the same folder
  // prefix.
  std::sort(files.begin(), files.end());
  TFootprintFolder out;
  out.Footprints.reserve(files.size());
  for (const std::string& file : files) {
    try {
      out.Footprints.push_back(ReadFootprintFile(file));
    } catch (const std::exception& e) {
      out.Problems.push_back(e.what());
    }
  }
  return out;
}

TImportedLibrary ImportSymbolLibrary(const std::string& path) {
  kicad::TSymbolLibrary library = kicad::ReadSymbolLibrary(ReadText(path), path);
  TImportedLibrary out;
  // A derived symbol whose base is missing has nothing to draw.
  const auto orphan = [&](const kicad::TSymbol& symbol) {
    if (symbol.Extends.empty()) return false;
    for (const kicad::TSymbol& other : library.Symbols)
      if (other.Name == symbol.Extends && other.Extends.empty()) return false;
    out.Skipped.push_back(path + ":" + std::to_string(symbol.Line) + ": " + symbol.Name + " extends " +
                          symbol.Extends + ", which the library does not hold");
    return true;
  };
  std::erase_if(library.Symbols, orphan);
  // Counted after the orphans are removed, so Items matches what the text holds.
  out.Items = library.Symbols.size();
  out.Text = kicad::SchLibText(library, KicadLibraryName(path));
  return out;
}

TImportedLibrary ImportFootprintFolder(const std::string& folder) {
  TFootprintFolder read = ReadFootprintFolder(folder);
  TImportedLibrary out;
  out.Skipped = std::move(read.Problems);
  out.Items = read.Footprints.size();
  out.Text = kicad::PcbLibText(read.Footprints, KicadLibraryName(folder));
  return out;
}

THostLibraryText ReadKicadAsHost(const std::string& path) {
  const std::string name = KicadLibraryName(path);
  switch (KicadLibraryKind(path)) {
    case EKicadLibrary::Symbols:
      // Unlike ImportSymbolLibrary, derived symbols without a base are not filtered here.
      return {".SchLib", kicad::SchLibText(kicad::ReadSymbolLibrary(ReadText(path), path), name)};
    case EKicadLibrary::Footprint:
      return {".PcbLib", kicad::PcbLibText({ReadFootprintFile(path)}, name)};
    case EKicadLibrary::FootprintFolder: {
      TImportedLibrary folder = ImportFootprintFolder(path);
      // A single unreadable file fails the whole folder, with that file's message.
      if (!folder.Skipped.empty()) throw std::runtime_error(folder.Skipped.front());
      return {".PcbLib", std::move(folder.Text)};
    }
    case EKicadLibrary::None:
      break;
  }
  throw std::runtime_error(path + ": not a KiCad library (.kicad_sym, .kicad_mod or .pretty)");
}

THostLibraryText ReadLibraryAsHost(const std::string& path) {
  if (KicadLibraryKind(path) != EKicadLibrary::None) return ReadKicadAsHost(path);
  // A non-KiCad file keeps its own extension and its text unconverted; a directory or unreadable
  // file raises.
  THostLibraryText library{quor::ExtractFileExt(path), {}};
  if (!quor::IsRegularFile(path) || !quor::ReadFileText(path, library.Text))
    throw std::runtime_error(path + ": cannot be read");
  return library;
}

}  // namespace qh
