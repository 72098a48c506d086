/*
 * Builds the text of a KiCad library table from nickname and URI rows, each row becoming a (lib
 * ...) list with a fixed type and empty options and description, printed by WriteSExpr; LibIdName
 * rewrites a name one character at a time through a small escape table.
 */
#include "hostapp/formats/kicad/LibTable.h"

#include <array>
#include <utility>

#include "hostapp/formats/kicad/SExprWriter.h"

namespace qh::kicad {

namespace {

TSOut Field(const char* head, const std::string& text) { return TSOut::List(head).Add(TSOut::Quoted(text)); }

// Each character maps to its replacement; an empty replacement is still a match, so line breaks
// are dropped rather than kept.
constexpr std::array<std::pair<char, const char*>, 5> cEscapes = {{
    {':', "{colon}"},
    {'/', "{slash}"},
    {'\\', "{backslash}"},
    {'\n', ""},
    {'\r', ""},
}};

}  // namespace

std::string LibTableText(const char* kind, const std::vector<TLibTableRow>& rows) {
  TSOut table = TSOut::List(kind);
  for (const TLibTableRow& row : rows)
    table.Add(TSOut::List("lib")
                  .Add(Field("name", row.Nickname))
                  .Add(Field("type", "KiCad"))
                  .Add(Field("uri", row.Uri))
                  .Add(Field("options", ""))
                  .Add(Field("descr", "")));
  return WriteSExpr(table);
}

std::string LibIdName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    const char* escape = nullptr;
    for (const auto& [plain, text] : cEscapes)
      if (c == plain) escape = text;
    if (escape) out += escape;
    else out += c;
  }
  return out;
}

}  // namespace qh::kicad
