#pragma once
// KiCad's S-expressions written straight into one text, in the layout of
// KiCad's own files: a list that holds lists opens a new line for each of
// them, indented two spaces deeper, and closes on a line of its own; a
// short, shallow list stays on its parent's line. Lists are written on one
// line first (or over lines, when asked); the first list found too long or
// too deep reflows its open parents once, which only a few short lists ahead
// of it have to move for.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/formats/kicad/SExpr.h"

namespace qh::kicad {

// Room for any double in fixed notation.
inline constexpr std::size_t cNumberChars = 400;

// A number as KiCad writes it, into buffer: at most decimals places, no
// trailing zeros, never "-0".
std::string_view NumberChars(double value, int decimals, char (&buffer)[cNumberChars]);

class TSExprWriter {
 public:
  explicit TSExprWriter(std::size_t expectedSize = 0);

  // A list whose first element is the atom head; Close ends it.
  TSExprWriter& Open(std::string_view head);
  // The same for a list that almost surely goes over lines (a symbol, a
  // pin): laid out so from the start, and put on one line at its close if
  // it is short and shallow after all.
  TSExprWriter& OpenLines(std::string_view head);
  TSExprWriter& Close();
  TSExprWriter& Atom(std::string_view text);
  // A quoted atom, with KiCad's escapes: "\"" and "\\" escaped, line
  // breaks as \n.
  TSExprWriter& Quoted(std::string_view text);
  TSExprWriter& Number(double value, int decimals);
  TSExprWriter& Integer(long long value);
  // A tree built the other way.
  TSExprWriter& Tree(const TSOut& tree);
  // A list that stays on one line, written by write(*this) on its first use
  // under key and copied as that line at every later use.
  template <class Write>
  TSExprWriter& Repeated(std::string_view key, Write&& write) {
    for (const TRepeated& repeated : repeated_)
      if (repeated.Key == key) return Paste(repeated);
    write(*this);
    if (lastInline_) repeated_.push_back({std::string(key), text_.substr(lastBegin_), lastDepth_});
    return *this;
  }

  // The text of the list closed last, when nothing was written after it.
  std::string_view LastList() const { return std::string_view(text_).substr(lastBegin_); }
  // The whole text, every list closed, with its final line break.
  std::string Finish();

 private:
  struct TChild {
    std::size_t Begin;
    bool List;
  };
  // An open list: where it begins and what the layout needs of it.
  struct TOpenList {
    std::size_t Begin = 0;
    std::uint32_t Deepest = 0;  // the deepest element so far
    std::uint32_t Count = 0;
    std::uint32_t Breaks = 0;  // line breaks between its elements
    bool Expanded = false;  // laid out over lines
    bool ListSeen = false;
    std::vector<TChild> Children;  // while on one line
  };
  struct TRepeated {
    std::string Key;
    std::string Line;
    std::uint32_t Depth = 0;
  };

  TOpenList& Top() { return open_[depth_ - 1]; }
  void OpenList(bool lines);
  void BeginItem(bool list);
  void EndItem(std::uint32_t depth, bool inlined);
  void Expand(std::size_t level);
  void Collapse(std::size_t level);
  void NewLine(std::size_t indent);
  TSExprWriter& Paste(const TRepeated& repeated);

  std::string text_;
  std::vector<TOpenList> open_;  // frames kept for reuse; the first depth_ are open
  std::size_t depth_ = 0;
  std::string scratch_;
  std::vector<TRepeated> repeated_;
  // The list closed last: where it begins, its depth, whether on one line.
  std::size_t lastBegin_ = 0;
  std::uint32_t lastDepth_ = 0;
  bool lastInline_ = false;
};

// The text of a tree in KiCad's layout.
std::string WriteSExpr(const TSOut& tree);

}  // namespace qh::kicad
