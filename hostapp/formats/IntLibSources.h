#pragma once
// The sources of an integrated library: the files a package's search paths
// take, and the text of a library file the compile reads.
#include <stdexcept>
#include <string>
#include <vector>

#include "hostapp/formats/Package.h"

namespace qh {

// A library file that cannot be read; the text says why.
class ELibrarySource : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every file the search paths take, each once, in search order: the paths
// in the package's order, in each folder its files by name before its
// sub-folders. Folders that do not exist take nothing.
std::vector<std::string> FindSearchPathFiles(const std::vector<TSearchPath>& paths);

// The text of a library file; raises ELibrarySource when it cannot be read.
std::string ReadLibraryText(const std::string& path);

}  // namespace qh
