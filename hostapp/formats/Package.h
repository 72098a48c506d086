#pragma once
// A library package file (".LibPkg"): the schematic libraries it lists, the
// folders searched for their models and the folder the integrated library
// is compiled to. Paths in the file are relative to it; "/" and "\" both
// separate.
#include <string>
#include <string_view>
#include <vector>

namespace qh {

struct TSearchPath {
  std::string Folder;  // full path with a trailing separator
  std::string Mask;    // file-name mask; "*.*" takes every file
  bool IncludeSubFolders = false;
};

struct TPackageFile {
  std::string Path;                    // full path of the package file
  std::string OutputFolder;            // full path with a trailing separator
  std::vector<std::string> Documents;  // full paths of the schematic libraries, in order
  std::vector<TSearchPath> SearchPaths;

  // The package file's folder, with a trailing separator.
  std::string Folder() const;
  // OutputFolder + the package file's name with the extension ".IntLib".
  std::string IntLibPath() const;
  // path relative to the package folder, "/" separated.
  std::string RelativePath(const std::string& path) const;
};

// Reads the package file at path (its text into text when given); returns
// "" or the first problem found.
std::string ReadPackageFile(const std::string& path, TPackageFile& package, std::string* text = nullptr);

// Whether a file name matches a mask of "*" and "?" (letters folded;
// "*.*" takes every name, with or without a dot).
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace qh
