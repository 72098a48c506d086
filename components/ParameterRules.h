#pragma once
// How record cells become component parameter lines and model-link
// parameters: name/value pairs in notes, the "Published" date, the latest
// revision, link cells and simulation parameter defaults.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/models/ComponentImplementation.h"

namespace quor {

// Marks a parameter that has a name but no value.
constexpr std::string_view cParamNameOnly = "$$$ParamNameOnly$$$";

// A record value that should be a number and is not (the "Published" date).
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How TParameterLines::AddParameter treats a value.
struct TParameterOptions {
  bool AllowDuplicates = false;
  bool SplitPairs = false;
  bool KeepNameOnly = false;
};

// Component parameter lines "name=value", in the order added. The lines
// are kept back to back in one text: a component has dozens of them, and a
// run builds tens of thousands of components.
class TParameterLines {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const TParameterLines* lines, std::size_t index) : lines_(lines), index_(index) {}
    std::string_view operator*() const { return (*lines_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const TParameterLines* lines_ = nullptr;
    std::size_t index_ = 0;
  };

  // Adds value under name. Every "|" starts a further piece made of the rest
  // of the text; with SplitPairs a piece "a:b" adds "a=b" (a "b" holding a
  // value and a type name becomes their quoted pair); KeepNameOnly adds an
  // empty value as the name-only marker; a name is added only once unless
  // AllowDuplicates. Costs linear time in the text and the lines it adds.
  void AddParameter(std::string_view name, std::string_view value, TParameterOptions options = {});
  // True when a line has that name (the text before its first "="), letter
  // case ignored.
  bool HasName(std::string_view name) const;

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, ends_.size()}; }
  // The lines as texts of their own.
  std::vector<std::string> ToVector() const { return {begin(), end()}; }
  // Gives back the room kept for further lines.
  void ShrinkToFit() {
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
  }

 private:
  void Append(std::string_view name, std::string_view value);

  std::string text_;
  std::vector<std::uint32_t> ends_;
};

// Adds a model-link parameter (nothing for an empty name); with splitPair a
// value "a:b" becomes the parameter a with value b.
void AddLinkParameter(std::vector<TParameter>& list, std::string_view name, std::string_view value,
                      int typeCode, bool splitPair);

// The "Published" parameter value: a date of three parts separated by "/"
// or "-" reads "dd-Mon-yyyy" (blank-padded numbers), anything else stays as
// written. Raises EConvertError when the day, or a month beginning with "0"
// or "1", is not a whole number.
std::string PublishedValue(std::string_view published);

// Date and note of the last "Modified" entry of a revision history.
struct TLatestRevision {
  std::string Date;
  std::string Note;
};
TLatestRevision LatestRevision(std::string_view revision);

// A link cell "description|URL" or just "URL" (described by defaultLabel).
struct TLinkCell {
  std::string Description;
  std::string Url;
  // False when the URL (without "|") or the description (with "|") is empty.
  bool Valid = false;
};
TLinkCell SplitLinkCell(std::string_view cell, std::string_view defaultLabel);

// The default of simulation parameter j ("fj:value" in "SIM Defaults"); a
// quoted comma "\",\"" stands for a literal comma. Empty when absent.
std::string SimParameterDefault(std::string_view defaults, int j);

}  // namespace quor
