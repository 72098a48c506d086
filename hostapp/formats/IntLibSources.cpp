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

// "[json.exception.parse_error.101] parse error at line 2, ..." without
// the library's own prefix.
std::string ParseProblem(const nlohmann::json::parse_error& error) {
  const std::string what = error.what();
  const std::size_t close = what.find("] ");
  return close == std::string::npos ? what : what.substr(close + 2);
}

[[noreturn]] void Fail(const std::string& pointer, const std::string& problem) {
  throw ELibrarySource(pointer.empty() ? problem : pointer + ": " + problem);
}

TOrderedJson ParseSource(const std::string& text) {
  try {
    return TOrderedJson::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    Fail({}, ParseProblem(error));
  }
}

void CheckLibraryDom(const TDom& dom, const std::string& format, const char* listKey) {
  if (!dom.IsObject() || TextOf(dom, "format", {}) != format) Fail({}, "not a " + format + " document");
  ObjectsOf(dom, listKey, {});
}

}  // namespace

std::vector<std::string> FindSearchPathFiles(const std::vector<TSearchPath>& paths) {
  TFileSearch search;
  for (const TSearchPath& path : paths) search.Search(path);
  return search.Found();
}


std::string ReadLibraryText(const std::string& path) {
  std::string text;
  if (!quor::ReadFileText(path, text)) Fail({}, fs::exists(path) ? "cannot be read" : "file not found");
  return text;
}

TOrderedJson ReadLibraryJson(const std::string& path, const std::string& format, const char* listKey) {
  TOrderedJson root = ParseSource(ReadLibraryText(path));
  if (!root.is_object() || TextOf(root, "format", {}) != format) Fail({}, "not a " + format + " document");
  ObjectsOf(root, listKey, {});
  return root;
}

void ParseLibraryDom(const std::string& text, const std::string& format, const char* listKey, TDom& dom) {
  if (!ParseDom(text, dom) && !ParseDom(DumpOrderedJson(ParseSource(text)), dom))
    Fail({}, "nested deeper than " + std::to_string(cMaxJsonDepth) + " levels");
  CheckLibraryDom(dom, format, listKey);
}

void ParseLibraryDomInPlace(std::string& text, const std::string& path, const std::string& format,
                            const char* listKey, TDom& dom) {
  if (ParseDomInPlace(text, dom)) return CheckLibraryDom(dom, format, listKey);
  text = ReadLibraryText(path);
  ParseLibraryDom(text, format, listKey, dom);
}

std::string TextOf(const TDomValue& object, const char* key, const std::string& pointer) {
  const auto it = object.FindMember(key);
  if (it == object.MemberEnd() || it->value.IsNull()) return {};
  if (!it->value.IsString()) Fail(pointer, std::string(key) + " is not a text");
  return std::string(DomText(it->value));
}

const TDomValue& ObjectsOf(const TDomValue& object, const char* key, const std::string& pointer) {
  static const TDomValue empty(rapidjson::kArrayType);
  const auto it = object.FindMember(key);
  if (it == object.MemberEnd() || it->value.IsNull()) return empty;
  if (!it->value.IsArray()) Fail(pointer, std::string(key) + " is not a list");
  for (rapidjson::SizeType i = 0; i < it->value.Size(); ++i)
    if (!it->value[i].IsObject()) Fail(pointer + "/" + key + "/" + std::to_string(i), "not an object");
  return it->value;
}

std::string TextOf(const TOrderedJson& object, const char* key, const std::string& pointer) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) Fail(pointer, std::string(key) + " is not a text");
  return it->get<std::string>();
}

const TOrderedJson& ObjectsOf(const TOrderedJson& object, const char* key, const std::string& pointer) {
  static const TOrderedJson empty = TOrderedJson::array();
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return empty;
  if (!it->is_array()) Fail(pointer, std::string(key) + " is not a list");
  for (std::size_t i = 0; i < it->size(); ++i)
    if (!(*it)[i].is_object()) Fail(pointer + "/" + key + "/" + std::to_string(i), "not an object");
  return *it;
}

std::string DumpOrderedJson(const TOrderedJson& root) {
  return WriteJsonText([&](TJsonWriter& writer) { writer.Value(root); });
}

}  // namespace qh
