/*
 * Splits parameter text on '|' into trimmed name/value entries and looks values up by name with
 * letter case ignored. Parse replaces any earlier entries, and lookups see the first matching
 * entry.
 */
#include "shell/ParameterList.h"

#include "common/Text.h"

namespace quor {

void TParameterList::Parse(std::string_view text) {
  entries_.clear();
  std::size_t start = 0;
  // Using <= makes the text after the last '|' a segment too: "A=1|" ends with one empty segment,
  // and empty text yields one empty segment, both dropped.
  while (start <= text.size()) {
    std::size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view segment = text.substr(start, end - start);
    const std::size_t eq = segment.find('=');
    // A segment without '=' is dropped; only the first '=' splits, so "A=x=y" gives value "x=y".
    if (eq != std::string_view::npos) {
      Entry entry{Trim(segment.substr(0, eq)), Trim(segment.substr(eq + 1))};
      // A segment such as "=5" trims to an empty name and is skipped.
      if (!entry.Name.empty()) entries_.push_back(std::move(entry));
    }
    start = end + 1;
  }
}

bool TParameterList::FindValue(std::string_view name, std::string& value) const {
  for (const Entry& entry : entries_) {
    if (SameText(entry.Name, name)) {
      value = entry.Value;
      return true;
    }
  }
  value.clear();
  return false;
}

bool TParameterList::FindBoolean(std::string_view name, bool& flag) const {
  std::string value;
  if (!FindValue(name, value)) return false;
  // Any value other than "True" (case ignored), such as "yes", reads as false, yet the name was
  // found so the result is true.
  flag = SameText(value, "True");
  return true;
}

}  // namespace quor
