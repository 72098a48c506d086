#pragma once
// All texts of a workbook in one block: shared strings once, cell texts
// once each; a text is known by its index. Index 0 is the empty text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/WorkbookError.h"

namespace workbook {

class StringPool {
 public:
  StringPool() : ends_{0, 0} {}

  std::uint32_t Add(std::string_view text) {
    if (text.size() > UINT32_MAX - chars_.size())
      throw WorkbookError("the workbook holds too much text");
    chars_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
    return static_cast<std::uint32_t>(ends_.size() - 2);
  }
  // A text stands at index: the empty text (0) for the index of a text
  // never added.
  std::string_view Get(std::uint32_t index) const {
    if (index >= Size()) return {};
    return std::string_view(chars_).substr(ends_[index], ends_[index + 1] - ends_[index]);
  }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(ends_.size() - 1); }
  // Room for this many texts of this many bytes in all; room never written
  // costs no memory.
  void Reserve(std::size_t bytes, std::size_t texts) {
    chars_.reserve(bytes);
    ends_.reserve(texts + 2);
  }
  void ShrinkToFit() {
    chars_.shrink_to_fit();
    ends_.shrink_to_fit();
  }

 private:
  std::string chars_;
  // ends_[i] is where text i starts, ends_[i + 1] where it ends.
  std::vector<std::uint32_t> ends_;
};

}  // namespace workbook
