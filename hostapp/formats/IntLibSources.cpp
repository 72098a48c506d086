/*
 * Collects the files a package's search paths match, and reads a library file's text.
 * FindSearchPathFiles runs one TFileSearch over every path in turn. Each path resets the record of
 * visited folders, but the set of files already found carries across paths, so a file matched
 * twice is listed once, at its first place. Within a folder, its files are matched in sorted order
 * before its sub-folders are entered, also sorted.
 */
#include "hostapp/formats/IntLibSources.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "common/Text.h"
#include "common/Files.h"

namespace qh {

namespace fs = std::filesystem;

namespace {

struct TFolderEntries {
  std::vector<std::string> Files;
  std::vector<std::string> Folders;
};

TFolderEntries ListFolder(const std::string& folder) {
  TFolderEntries entries;
  std::error_code error;
  // A listing error ends the walk of that folder quietly, and entries that are neither folders nor
  // regular files are skipped, so a missing folder yields nothing.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kindError;
    if (it->is_directory(kindError))
      entries.Folders.push_back(it->path().string());
    else if (it->is_regular_file(kindError))
      entries.Files.push_back(it->path().string());
  }
  std::sort(entries.Files.begin(), entries.Files.end());
  std::sort(entries.Folders.begin(), entries.Folders.end());
  return entries;
}

class TFileSearch {
 public:
  void Search(const TSearchPath& path) {
    // Only the visited folders are forgotten between paths. found_ and seen_ carry over, so
    // FindSearchPathFiles gets one combined, duplicate-free list.
    visited_.clear();
    SearchFolder(path.Folder, path);
  }
  std::vector<std::string> Found() { return std::move(found_); }

 private:
  // A folder linked back into its own tree is searched once, not forever.
  // Known by its device and inode: one look, where resolving its real path
  // would look at every folder above it.
  bool FirstVisit(const std::string& folder) {
    struct stat status {};
    // A folder that stat cannot read counts as already visited and is skipped.
    return stat(folder.c_str(), &status) == 0 && visited_.emplace(status.st_dev, status.st_ino).second;
  }

  void SearchFolder(const std::string& folder, const TSearchPath& path) {
    if (!FirstVisit(folder)) return;
    const TFolderEntries entries = ListFolder(folder);
    for (const std::string& file : entries.Files)
      if (MatchesMask(quor::ExtractFileName(file), path.Mask) && seen_.insert(file).second) found_.push_back(file);
    if (!path.IncludeSubFolders) return;
    for (const std::string& sub : entries.Folders) SearchFolder(sub, path);
  }

  std::vector<std::string> found_;
  std::set<std::string> seen_;
  std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

std::vector<std::string> FindSearchPathFiles(const std::vector<TSearchPath>& paths) {
  TFileSearch search;
  for (const TSearchPath& path : paths) search.Search(path);
  return search.Found();
}

std::string ReadLibraryText(const std::string& path) {
  std::string text;
  // The problem text tells a missing file apart from one that exists but could not be read.
  if (!quor::ReadFileText(path, text)) throw ELibrarySource(fs::exists(path) ? "cannot be read" : "file not found");
  return text;
}

}  // namespace qh
