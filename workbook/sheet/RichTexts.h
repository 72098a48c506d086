#pragma once
// Texts with formatting runs: parts of the text in other fonts than the
// cell's. Only the fonts are kept, for the font colour of the cell.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace workbook {

struct FontRun {
  std::uint16_t firstChar = 0;
  std::uint16_t font = 0;
};

class RichTexts {
 public:
  // The font of a run that keeps the cell's own font.
  static constexpr std::uint16_t kCellFont = 0xFFFF;

  struct Entry {
    std::uint32_t text = 0;        // index in the string pool
    std::uint32_t fontsBegin = 0;  // in fonts_
    std::uint32_t fontsCount = 0;
    bool startsInCellFont = false;  // the first characters have no run
  };

  // runs as the record lists them, each with firstChar below the text's length.
  void Add(std::uint32_t text, std::span<const FontRun> runs) {
    if (runs.empty()) return;
    Entry e;
    e.text = text;
    e.fontsBegin = static_cast<std::uint32_t>(fonts_.size());
    e.startsInCellFont =
        std::none_of(runs.begin(), runs.end(), [](const FontRun& r) { return r.firstChar == 0; });
    for (const FontRun& r : runs) fonts_.push_back(r.font);
    const auto first = fonts_.begin() + e.fontsBegin;
    std::sort(first, fonts_.end());
    fonts_.erase(std::unique(first, fonts_.end()), fonts_.end());
    e.fontsCount = static_cast<std::uint32_t>(fonts_.size()) - e.fontsBegin;
    if (!entries_.empty() && entries_.back().text >= text) sorted_ = false;
    entries_.push_back(e);
  }

  // Call once all texts are added.
  void Finish() {
    if (!sorted_)
      std::stable_sort(entries_.begin(), entries_.end(),
                       [](const Entry& a, const Entry& b) { return a.text < b.text; });
    entries_.shrink_to_fit();
    fonts_.shrink_to_fit();
  }

  const Entry* Find(std::uint32_t text) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), text,
                                     [](const Entry& e, std::uint32_t t) { return e.text < t; });
    return it != entries_.end() && it->text == text ? &*it : nullptr;
  }
  std::span<const std::uint16_t> Fonts(const Entry& e) const {
    return std::span<const std::uint16_t>(fonts_).subspan(e.fontsBegin, e.fontsCount);
  }

 private:
  std::vector<Entry> entries_;
  std::vector<std::uint16_t> fonts_;
  bool sorted_ = true;
};

}  // namespace workbook
