#pragma once
// Name/value entries of a command's parameter text ("A=1|B=2").
#include <string>
#include <string_view>
#include <vector>

namespace quor {

class TParameterList {
 public:
  struct Entry {
    std::string Name;
    std::string Value;
  };

  void Parse(std::string_view text);
  bool FindValue(std::string_view name, std::string& value) const;
  // Leaves flag untouched when name is absent.
  bool FindBoolean(std::string_view name, bool& flag) const;
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace quor
