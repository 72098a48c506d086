#pragma once
// KiCad's library tables ("sym-lib-table", "fp-lib-table"): one row per
// library, its nickname and where it is.
#include <string>
#include <string_view>
#include <vector>

namespace qh::kicad {

struct TLibTableRow {
  std::string Nickname;
  std::string Uri;
};

// kind: "sym_lib_table" or "fp_lib_table". Rows are written as given, in
// the KiCad 6 form every later KiCad reads.
std::string LibTableText(const char* kind, const std::vector<TLibTableRow>& rows);

// A name as KiCad keeps it in a library identifier ("LIB:ITEM") and a file
// name: ":" and "/" (and "\") in KiCad's own escapes, line breaks dropped.
std::string LibIdName(std::string_view name);

}  // namespace qh::kicad
