#pragma once
// The sources of an integrated library: the files a package's search paths
// take, and the JSON of its schematic and PCB libraries, read only as far
// as the compile needs it (items are copied whole).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostapp/formats/JsonDom.h"
#include "hostapp/formats/Package.h"

namespace qh {

using TOrderedJson = nlohmann::ordered_json;

// A library file that is not valid for its kind; the text names the place.
class ELibrarySource : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every file the search paths take, each once, in search order: the paths
// in the package's order, in each folder its files by name before its
// sub-folders. Folders that do not exist take nothing.
std::vector<std::string> FindSearchPathFiles(const std::vector<TSearchPath>& paths);

// Parses the library file at path whose "format" must be format and whose
// items are the objects of the array under listKey.
TOrderedJson ReadLibraryJson(const std::string& path, const std::string& format, const char* listKey);

// The text under key ("" when missing); a value of another type raises,
// naming the object by its JSON pointer.
std::string TextOf(const TOrderedJson& object, const char* key, const std::string& pointer);
// The array under key (empty when missing), each element an object.
const TOrderedJson& ObjectsOf(const TOrderedJson& object, const char* key, const std::string& pointer);

// The text of a library file; raises when it cannot be read.
std::string ReadLibraryText(const std::string& path);
// The same reading into the quick parser's tree: a text the quick parser
// does not take is read by the careful one (which names its problem) and
// taken in its normal form.
void ParseLibraryDom(const std::string& text, const std::string& format, const char* listKey, TDom& dom);
// The same on a text it may overwrite (ParseDomInPlace), so that dom reads
// text as long as it lives; a text the quick parser does not take is read
// again from path and parsed as above.
void ParseLibraryDomInPlace(std::string& text, const std::string& path, const std::string& format,
                            const char* listKey, TDom& dom);
std::string TextOf(const TDomValue& object, const char* key, const std::string& pointer);
const TDomValue& ObjectsOf(const TDomValue& object, const char* key, const std::string& pointer);

// Two-space indented text with a final line break.
std::string DumpOrderedJson(const TOrderedJson& root);

}  // namespace qh
