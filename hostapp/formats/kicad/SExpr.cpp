/*
 * Parses KiCad S-expression text into a TSExpr. TSExprParser walks the input once, appending every
 * list and atom to the tree's flat node array and linking it to its parent through First, Next and
 * Count; a stack of open lists gives that parent. Node texts are views into the input, except
 * quoted atoms with escapes, whose resolved text the tree keeps. A breached limit or malformed
 * text throws EKicadFormat with the file and the current line. The tree's queries walk the sibling
 * links, and CopyTree turns a parsed subtree into an editable TSOut.
 */
#include "hostapp/formats/kicad/SExpr.h"

#include <array>

namespace qh::kicad {

EKicadFormat::EKicadFormat(const std::string& file, int line, const std::string& problem)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + problem), line_(line), problem_(problem) {}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool EndsAtom(char c) { return IsBlank(c) || c == '(' || c == ')' || c == '"'; }

// The escapes KiCad's lexer resolves inside quotes; any other character
// after a backslash stands for itself.
constexpr std::array<std::pair<char, char>, 8> cEscapes = {
    {{'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'v', '\v'}, {'0', '\0'}}};

char Unescaped(char c) {
  for (const auto& [letter, value] : cEscapes)
    if (letter == c) return value;
  return c;
}

}  // namespace

class TSExprParser {
 public:
  TSExprParser(TSExpr& tree, std::string_view text, const TSExprLimits& limits)
      : tree_(tree), text_(text), limits_(limits) {}

  void Run() {
    // MaxInput >> 20 gives the limit in whole MiB, so the default 512u << 20 reads as 512.
    if (text_.size() > limits_.MaxInput) Fail("the file is larger than " + std::to_string(limits_.MaxInput >> 20) + " MiB");
    // A guess of one node per eight bytes; it only saves regrowth, and the vector still grows past
    // it.
    tree_.nodes_.reserve(text_.size() / 8 + 16);
    while (Skip()) Element();
    // The error names the line of the innermost unclosed list's "(", not the end of the file.
    if (!open_.empty()) {
      line_ = tree_.nodes_[open_.back().List].Line;
      Fail("this list is not closed");
    }
    // A text of only blanks fails here; a text with atoms at the top level has already failed in
    // Element.
    if (tree_.roots_.empty()) Fail("the file holds no S-expression");
  }

 private:
  // One open list: its node and its last element so far, so a new child is linked without walking
  // the siblings; Last is cNoNode while the list is empty.
  struct TOpen {
    std::uint32_t List;
    std::uint32_t Last;
  };

  [[noreturn]] void Fail(const std::string& problem) const { throw EKicadFormat(tree_.file_, line_, problem); }

  // Skips blanks and counts lines; false at the end of the text.
  bool Skip() {
    for (; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      // The line is counted before the blank test, so at_ stops on a non-blank character with
      // line_ already its line.
      if (c == '\n') ++line_;
      if (!IsBlank(c)) return true;
    }
    return false;
  }

  void Element() {
    const char c = text_[at_];
    if (c == '(') return Open();
    if (c == ')') return Close();
    if (open_.empty()) Fail("text outside of a list");
    if (c == '"') return QuotedAtom();
    PlainAtom();
  }

  std::uint32_t Append(ENodeKind kind, std::string_view text) {
    TSNode node;
    node.Kind = kind;
    node.Text = text;
    node.Line = static_cast<std::uint32_t>(line_);
    const auto index = static_cast<std::uint32_t>(tree_.nodes_.size());
    tree_.nodes_.push_back(node);
    // With no list open the node becomes a new root.
    if (open_.empty()) {
      tree_.roots_.push_back(index);
      return index;
    }
    TOpen& parent = open_.back();
    // The first element is recorded in the list itself; later ones are chained through the
    // previous sibling's Next.
    if (parent.Last == cNoNode)
      tree_.nodes_[parent.List].First = index;
    else
      tree_.nodes_[parent.Last].Next = index;
    parent.Last = index;
    ++tree_.nodes_[parent.List].Count;
    return index;
  }

  void Open() {
    // The depth is checked before appending, so at most MaxDepth lists are open at once.
    if (open_.size() >= limits_.MaxDepth) Fail("lists are nested deeper than " + std::to_string(limits_.MaxDepth));
    // The list's text starts as its "(" alone; Close widens it from that start to the matching
    // ")".
    const std::uint32_t list = Append(ENodeKind::List, text_.substr(at_, 1));
    open_.push_back({list, cNoNode});
    ++at_;
  }

  void Close() {
    if (open_.empty()) Fail("\")\" without its \"(\"");
    TSNode& list = tree_.nodes_[open_.back().List];
    // The offset of the "(" is recovered from where its view points into the input, e.g. "(" at 10
    // and ")" at 24 give a text of 15 bytes.
    const std::size_t begin = static_cast<std::size_t>(list.Text.data() - text_.data());
    list.Text = text_.substr(begin, at_ + 1 - begin);
    open_.pop_back();
    ++at_;
  }

  void CheckLength(std::size_t length) const {
    if (length > limits_.MaxAtom) Fail("an atom is longer than " + std::to_string(limits_.MaxAtom) + " bytes");
  }

  void PlainAtom() {
    const std::size_t begin = at_;
    while (at_ < text_.size() && !EndsAtom(text_[at_])) ++at_;
    CheckLength(at_ - begin);
    Append(ENodeKind::Atom, text_.substr(begin, at_ - begin));
  }

  // A quoted atom: a view of the input unless it has escapes.
  void QuotedAtom() {
    const int startLine = line_;
    const std::size_t begin = ++at_;
    bool escaped = false;
    // A backslash skips the next character, so an escaped quote does not end the atom; a line
    // break skipped that way is still counted.
    for (; at_ < text_.size() && text_[at_] != '"'; ++at_) {
      if (text_[at_] == '\n') ++line_;
      if (text_[at_] != '\\') continue;
      escaped = true;
      if (++at_ < text_.size() && text_[at_] == '\n') ++line_;
    }
    // Reaching the end means no closing quote; the error points at the line where the quote
    // opened.
    if (at_ >= text_.size()) {
      line_ = startLine;
      Fail("a quoted text is not closed");
    }
    CheckLength(at_ - begin);
    const std::string_view raw = text_.substr(begin, at_ - begin);
    ++at_;
    const int endLine = line_;
    // The node takes the line where the quote began; line_ then resumes after the atom's last line
    // break.
    line_ = startLine;
    Append(ENodeKind::Quoted, escaped ? Unescape(raw) : raw);
    line_ = endLine;
  }

  std::string_view Unescape(std::string_view raw) {
    // A deque keeps earlier strings in place as new ones are added, so views already handed to
    // nodes stay valid.
    std::string& out = tree_.unescaped_.emplace_back();
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
      out += raw[i] == '\\' && i + 1 < raw.size() ? Unescaped(raw[++i]) : raw[i];
    return out;
  }

  TSExpr& tree_;
  std::string_view text_;
  const TSExprLimits& limits_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::vector<TOpen> open_;
};

TSExpr TSExpr::Parse(std::string_view text, const std::string& file, const TSExprLimits& limits) {
  TSExpr tree;
  tree.file_ = file;
  TSExprParser(tree, text, limits).Run();
  return tree;
}

std::string_view TSExpr::Head(std::uint32_t list) const {
  const std::uint32_t first = nodes_[list].First;
  // Empty both for an empty list and for one whose first element is itself a list.
  return first != cNoNode && nodes_[first].IsAtom() ? nodes_[first].Text : std::string_view();
}

std::uint32_t TSExpr::At(std::uint32_t list, std::size_t position) const {
  std::uint32_t at = nodes_[list].First;
  // Steps along the sibling chain, so the cost grows with position; position 0 is the head.
  for (; at != cNoNode && position > 0; --position) at = nodes_[at].Next;
  return at;
}

std::uint32_t TSExpr::Find(std::uint32_t list, std::string_view name) const {
  for (std::uint32_t child : Children(list))
    if (nodes_[child].IsList() && Head(child) == name) return child;
  return cNoNode;
}

TSOut CopyTree(const TSExpr& tree, std::uint32_t node) {
  const TSNode& n = tree.Node(node);
  // An atom keeps its kind, so a quoted atom is written quoted again.
  if (n.IsAtom()) return {n.Kind, std::string(n.Text), {}};
  TSOut out;
  out.Items.reserve(n.Count);
  for (std::uint32_t child : tree.Children(node)) out.Items.push_back(CopyTree(tree, child));
  return out;
}

}  // namespace qh::kicad
