#pragma once
// A streaming XML parser (expat) for the parts of .xlsx and .ods files.
// Names arrive as "prefix:local" with a fixed prefix for each namespace the
// readers know ("table:table-cell", "office:value-type"), so a file's own
// choice of prefixes does not matter; the main SpreadsheetML namespace has
// no prefix ("c", "v"). Document type declarations are refused (no entity
// is ever expanded), and so is nesting deeper than any workbook needs.
#include <cstddef>
#include <memory>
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
  std::vector<std::pair<std::string, std::string_view>>& Items() { return items_; }

 private:
  std::vector<std::pair<std::string, std::string_view>> items_;
};

class Handler {
 public:
  virtual ~Handler() = default;
  virtual void Start(std::string_view name, const Attributes& attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view text) = 0;
};

class Parser {
 public:
  // partName names the part in error messages.
  Parser(Handler& handler, std::string partName);
  ~Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Feeds the next piece of the part; last marks its end. A malformed part
  // throws XlsError naming the part and the line; so does an exception the
  // handler throws (it is passed on as it is).
  void Feed(const char* data, std::size_t size, bool last);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The archive's part name, parsed as it is read.
void ParseArchivePart(zip::ZipArchive& archive, const std::string& name, Handler& handler);

}  // namespace workbook::xml
