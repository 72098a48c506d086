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
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workbook/zip/ZipArchive.h"

namespace workbook::xml {

class Attributes {
 public:
  // The value of the attribute named name, "" when it is missing.
  std::string_view Get(std::string_view name) const {
    for (const auto& [n, v] : items_)
      if (n == name) return v;
    return {};
  }
  bool Has(std::string_view name) const {
    for (const auto& item : items_)
      if (item.first == name) return true;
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
};

// Fills into with up to room bytes of the part; 0 at its end.
using Source = std::function<std::size_t(char* into, std::size_t room)>;

// Parses the part read from source; partName names it in error messages. A
// malformed part throws XlsError naming the part and the line; so does an
// exception the handler throws (it is passed on as it is).
void Parse(const Source& source, Handler& handler, const std::string& partName);

// The archive's part name, parsed as it is read.
void ParseArchivePart(zip::ZipArchive& archive, const std::string& name, Handler& handler);

}  // namespace workbook::xml
