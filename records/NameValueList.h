#pragma once
// A list of name=value lines looked up by name without regard to letter
// case; the first line with a name wins.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quor {

class TNameValueList {
 public:
  struct TLine {
    std::string Name;
    std::string Value;
  };

  void Clear();
  // Appends a line, also when a line with that name exists already.
  void Add(std::string name, std::string value);
  // The first line carrying name, or nullptr.
  const TLine* Find(std::string_view name) const;
  TLine* Find(std::string_view name);
  const std::vector<TLine>& Lines() const { return lines_; }
  std::size_t Count() const { return lines_.size(); }

 private:
  std::vector<TLine> lines_;
  // Upper-cased name -> index of its first line.
  std::unordered_map<std::string, std::size_t> first_;
};

}  // namespace quor
