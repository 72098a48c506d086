#include "hostapp/formats/kicad/SExprWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace qh::kicad {

namespace {

// A list that short and at most this deep stays on one line.
constexpr std::size_t cInlineWidth = 60;
constexpr std::uint32_t cInlineDepth = 3;

bool NeedsEscape(char c) { return c == '"' || c == '\\' || c == '\n'; }

constexpr long long cPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Most lengths lie on a grid of the decimals written (2.54, -7.62): printed
// from the whole number of steps, which rounding to the decimals gives too
// when the value lies that close to a step. Others: none.
std::optional<std::string_view> GridNumberChars(double value, int decimals, char (&buffer)[cNumberChars]) {
  if (decimals < 0 || decimals >= static_cast<int>(std::size(cPowersOfTen))) return std::nullopt;
  const long long unit = cPowersOfTen[decimals];
  const double scaled = value * static_cast<double>(unit);
  if (!(std::abs(scaled) < 1e15)) return std::nullopt;
  const double steps = std::nearbyint(scaled);
  if (std::abs(scaled - steps) > 1e-3) return std::nullopt;
  const long long whole = static_cast<long long>(std::abs(steps));
  char* out = buffer;
  if (steps < 0) *out++ = '-';
  out = std::to_chars(out, std::end(buffer), whole / unit).ptr;
  if (long long fraction = whole % unit; fraction != 0) {
    int places = decimals;
    while (fraction % 10 == 0) fraction /= 10, --places;
    char digits[8];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), fraction).ptr;
    *out++ = '.';
    out = std::fill_n(out, places - (end - digits), '0');
    out = std::copy(static_cast<const char*>(digits), end, out);
  }
  return std::string_view(buffer, static_cast<std::size_t>(out - buffer));
}

}  // namespace

std::string_view NumberChars(double value, int decimals, char (&buffer)[cNumberChars]) {
  if (const std::optional<std::string_view> grid = GridNumberChars(value, decimals, buffer)) return *grid;
  const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed, decimals);
  std::string_view out(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
  if (out.find('.') != std::string_view::npos) {
    while (out.back() == '0') out.remove_suffix(1);
    if (out.back() == '.') out.remove_suffix(1);
  }
  return out == "-0" ? std::string_view("0") : out;
}

TSExprWriter::TSExprWriter(std::size_t expectedSize) { text_.reserve(expectedSize); }

// An element of the open list: its separator, and its place while the
// list is still on one line.
void TSExprWriter::BeginItem(bool list) {
  if (depth_ == 0) return;
  TOpenList& parent = Top();
  if (parent.Count > 0) {
    // On lines, the head and the atoms before the first list share the
    // opening line; everything after takes a line of its own.
    if (parent.Expanded && (list || parent.ListSeen)) {
      NewLine(2 * depth_);
      ++parent.Breaks;
    } else {
      text_ += ' ';
    }
  }
  if (!parent.Expanded) parent.Children.push_back({text_.size(), list});
  parent.ListSeen = parent.ListSeen || list;
  ++parent.Count;
}

// An element that does not stay on one line puts every open list that is
// still on one line over lines too, innermost first: each then moves only
// its own short elements and the one being written.
void TSExprWriter::EndItem(std::uint32_t depth, bool inlined) {
  if (depth_ == 0) return;
  Top().Deepest = std::max(Top().Deepest, depth);
  if (inlined) return;
  for (std::size_t level = depth_; level-- > 0;)
    if (!open_[level].Expanded) Expand(level);
}

void TSExprWriter::NewLine(std::size_t indent) {
  text_ += '\n';
  text_.append(indent, ' ');
}

// Lays the open list at level, written on one line so far, out over lines.
// Its last element may already be laid out: it moves as it is, and so do
// the lists open inside it.
void TSExprWriter::Expand(std::size_t level) {
  TOpenList& list = open_[level];
  scratch_.assign(text_, list.Begin, std::string::npos);
  text_.resize(list.Begin + 1);  // its "("
  bool listSeen = false;
  const std::size_t count = list.Children.size();
  for (std::size_t i = 0; i < count; ++i) {
    const TChild& child = list.Children[i];
    if (i > 0) {
      if (child.List || listSeen) NewLine(2 * (level + 1));
      else text_ += ' ';
    }
    listSeen = listSeen || child.List;
    const std::size_t begin = child.Begin - list.Begin;
    const std::size_t end = i + 1 < count ? list.Children[i + 1].Begin - list.Begin - 1 : scratch_.size();
    if (i + 1 == count) {
      const std::size_t moved = text_.size() - child.Begin;
      for (std::size_t inner = level + 1; inner < depth_; ++inner) open_[inner].Begin += moved;
      if (lastBegin_ >= child.Begin) lastBegin_ += moved;
    }
    text_.append(scratch_, begin, end - begin);
  }
  list.Expanded = true;
  list.Children.clear();
}

// A list laid out over lines whose elements all stay on one line: each
// line break and its indentation become one space.
void TSExprWriter::Collapse(std::size_t level) {
  std::size_t out = open_[level].Begin;
  for (std::size_t in = out; in < text_.size(); ++in) {
    if (text_[in] != '\n') {
      text_[out++] = text_[in];
      continue;
    }
    text_[out++] = ' ';
    while (in + 1 < text_.size() && text_[in + 1] == ' ') ++in;
  }
  text_.resize(out);
  open_[level].Expanded = false;
}

void TSExprWriter::OpenList(bool lines) {
  BeginItem(true);
  if (depth_ == open_.size()) open_.emplace_back();
  TOpenList& list = open_[depth_++];
  list.Begin = text_.size();
  list.Deepest = 0;
  list.Count = 0;
  list.Breaks = 0;
  list.Expanded = lines;
  list.ListSeen = false;
  list.Children.clear();
  text_ += '(';
}

TSExprWriter& TSExprWriter::Open(std::string_view head) {
  OpenList(false);
  return Atom(head);
}

TSExprWriter& TSExprWriter::OpenLines(std::string_view head) {
  OpenList(true);
  return Atom(head);
}

TSExprWriter& TSExprWriter::Close() {
  const std::size_t level = depth_ - 1;
  TOpenList& list = open_[level];
  const std::uint32_t depth = list.Deepest + 1;
  // On one line, each line break and its indentation would be one space;
  // a list over lines because of a long element is longer anyway.
  const std::size_t flat = text_.size() + 1 - list.Begin - (list.Expanded ? list.Breaks * 2 * (level + 1) : 0);
  const bool inlined = depth <= cInlineDepth && (flat <= cInlineWidth || depth == 1);
  if (inlined && list.Expanded) Collapse(level);
  if (!inlined && !list.Expanded) Expand(level);
  if (!inlined) NewLine(2 * level);
  text_ += ')';
  lastBegin_ = list.Begin;
  lastDepth_ = depth;
  lastInline_ = inlined;
  --depth_;
  EndItem(depth, inlined);
  return *this;
}

TSExprWriter& TSExprWriter::Atom(std::string_view text) {
  BeginItem(false);
  text_ += text;
  EndItem(0, true);
  return *this;
}

TSExprWriter& TSExprWriter::Quoted(std::string_view text) {
  BeginItem(false);
  text_ += '"';
  for (std::size_t at = 0; at < text.size();) {
    const auto plain = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), NeedsEscape);
    const auto end = static_cast<std::size_t>(plain - text.begin());
    text_.append(text, at, end - at);
    if (end == text.size()) break;
    text_ += '\\';
    text_ += text[end] == '\n' ? 'n' : text[end];
    at = end + 1;
  }
  text_ += '"';
  EndItem(0, true);
  return *this;
}

TSExprWriter& TSExprWriter::Number(double value, int decimals) {
  char buffer[cNumberChars];
  return Atom(NumberChars(value, decimals, buffer));
}

TSExprWriter& TSExprWriter::Integer(long long value) {
  char buffer[24];
  const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value);
  return Atom(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

TSExprWriter& TSExprWriter::Tree(const TSOut& tree) {
  if (tree.Kind == ENodeKind::Quoted) return Quoted(tree.Text);
  if (tree.Kind == ENodeKind::Atom) return Atom(tree.Text);
  OpenList(false);
  for (const TSOut& item : tree.Items) Tree(item);
  return Close();
}

TSExprWriter& TSExprWriter::Paste(const TRepeated& repeated) {
  BeginItem(true);
  text_ += repeated.Line;
  EndItem(repeated.Depth, true);
  return *this;
}

std::string TSExprWriter::Finish() {
  while (depth_ > 0) Close();
  text_ += '\n';
  return std::move(text_);
}

std::string WriteSExpr(const TSOut& tree) {
  TSExprWriter writer;
  writer.Tree(tree);
  return writer.Finish();
}

}  // namespace qh::kicad
