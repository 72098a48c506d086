#pragma once
// A streaming XML parser for the parts of .xlsx and .ods files, written for
// their size: a sheet of 20,000 records is hundreds of megabytes of XML.
// Names arrive as "prefix:local" with a fixed prefix for each namespace the
// readers know ("table:table-cell", "office:value-type"), so a file's own
// choice of prefixes does not matter; the main SpreadsheetML namespace has
// no prefix ("c", "v"). Texts are UTF-8 with character and the predefined
// entity references resolved. Document type declarations are refused (no
// entity is ever expanded), and so are nesting deeper than any workbook
// needs, a tag longer than any workbook writes and parts in encodings other
// than UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workbook/zip/ZipArchive.h"

namespace workbook::xml {

// Names compare often and are short: eight bytes at a time, without a call.
inline bool SameName(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  if (n > 32) return a == b;
  const auto word = [](std::string_view s, std::size_t at) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + at, 8);
    return w;
  };
  // Words at 0, 8, n-16 and n-8 cover every byte up to 32.
  const std::size_t middle = n > 16 ? n - 16 : 0;
  return word(a, 0) == word(b, 0) && word(a, n - 8) == word(b, n - 8) &&
         (n <= 16 || (word(a, 8) == word(b, 8) && word(a, middle) == word(b, middle)));
}

class Attributes {
 public:
  // The value of the attribute named name, "" when it is missing.
  std::string_view Get(std::string_view name) const {
    for (const auto& [n, v] : items_)
      if (SameName(n, name)) return v;
    return {};
  }
  bool Has(std::string_view name) const {
    for (const auto& item : items_)
      if (SameName(item.first, name)) return true;
    return false;
  }
  std::vector<std::pair<std::string_view, std::string_view>>& Items() { return items_; }

 private:
  std::vector<std::pair<std::string_view, std::string_view>> items_;
};

// Names and texts handed over are only valid during the call.
class Handler {
 public:
  virtual ~Handler() = default;
  virtual void Start(std::string_view name, const Attributes& attributes) = 0;
  virtual void End(std::string_view name) = 0;
  // A text may come in several pieces.
  virtual void Text(std::string_view text) = 0;

  // The prefixes of the names the handler skims ("" for unprefixed element
  // names in SpreadsheetML's main namespace); none: it skims nothing.
  virtual std::span<const std::string_view> SkimPrefixes() const { return {}; }
  // At a '<' within an element: reads the markup the handler knows well
  // there (a cell) on its own, quicker than the parser, and returns where it
  // ends; nullptr leaves it to the parser. It takes only markup that is
  // complete in [p, end) and well-formed and acts only once all of it is
  // read (see ReadQuickTag). Bit i of bound is set while SkimPrefixes()[i]
  // stands for its own namespace.
  virtual const char* Skim(const char* /*p*/, const char* /*end*/, unsigned /*bound*/) { return nullptr; }
};

// For skims. The start tag "<name" at p with attributes separated by one
// space each, all named in known, none twice, each in double quotes and of
// printable ASCII without references, up to '>' or "/>". Fills attributes
// with them and returns the end of the tag (empty tells "/>"); nullptr for
// anything else or a tag cut by end.
const char* ReadQuickTag(const char* p, const char* end, std::string_view name,
                         std::span<const std::string_view> known, Attributes& attributes, bool& empty);
// The same with the value of known[i] in values[i] and bit i of present
// set when it is there (values of those missing are left as they were): no
// list to search. Up to 32 names.
const char* ReadQuickTag(const char* p, const char* end, std::string_view name,
                         std::span<const std::string_view> known, std::span<std::string_view> values,
                         std::uint32_t& present, bool& empty);
// The text at p up to the next '<' when all of it is printable ASCII
// without references; nullptr otherwise.
const char* ReadQuickText(const char* p, const char* end);
// p past what when [p, end) starts with it, else nullptr.
inline const char* Skip(const char* p, const char* end, std::string_view what) {
  return p && static_cast<std::size_t>(end - p) >= what.size() && SameName(std::string_view(p, what.size()), what)
             ? p + what.size()
             : nullptr;
}

// Fills into with up to room bytes of the part; 0 at its end.
using Source = std::function<std::size_t(char* into, std::size_t room)>;

// Parses the part read from source; partName names it in error messages. A
// malformed part throws WorkbookError naming the part and the line; so does an
// exception the handler throws (it is passed on as it is).
void Parse(const Source& source, Handler& handler, const std::string& partName);

// The archive's part name, parsed as it is read.
void ParseArchivePart(zip::ZipArchive& archive, const std::string& name, Handler& handler);

}  // namespace workbook::xml
