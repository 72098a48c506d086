/*
 * Builds print trees in an arena and lays them out as KiCad text. TSExprTree appends nodes to one
 * vector and atom texts to one string, linking list elements through First, Last and Next; TSRef,
 * a tree and an index, lets builds chain. A repeated list is printed once to a single line, kept
 * in texts_ and reused as a frozen node whose text stands for the whole list. TPrinter measures
 * nodes bottom-up, sizes the output exactly from those measures and then writes into it, so Size
 * and Write must stay in step.
 */
#include "hostapp/formats/kicad/SExprTree.h"

#include <algorithm>

namespace qh::kicad {

namespace {

// A list that short and at most this deep stays on one line.
constexpr std::size_t cInlineWidth = 60;
constexpr std::uint32_t cInlineDepth = 3;

// The only characters written escaped: quote and backslash get a backslash, and a line break
// becomes \n.
bool NeedsEscape(char c) { return c == '"' || c == '\\' || c == '\n'; }

// Two quotes plus one byte per escaped character, e.g. a"b gives 3 + 2 + 1 = 6 bytes for "a\"b".
std::size_t QuotedSize(std::string_view text) {
  return text.size() + 2 + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), NeedsEscape));
}

void AppendQuoted(std::string_view text, std::string& out) {
  out += '"';
  for (const char c : text) {
    if (!NeedsEscape(c)) {
      out += c;
      continue;
    }
    out += '\\';
    out += c == '\n' ? 'n' : c;
  }
  out += '"';
}

}  // namespace

TSRef& TSRef::Add(TSRef item) {
  tree_->Append(index_, item.Index());
  return *this;
}

TSRef& TSRef::Atom(std::string_view text) { return Add(tree_->Atom(text)); }

TSRef& TSRef::Quoted(std::string_view text) { return Add(tree_->Quoted(text)); }

std::uint32_t TSExprTree::NewAtom(ENodeKind kind, std::string_view text) {
  TNode node;
  node.Kind = kind;
  // Texts are kept as offsets rather than pointers, so growing texts_ leaves earlier nodes valid.
  node.TextBegin = texts_.size();
  node.TextSize = static_cast<std::uint32_t>(text.size());
  texts_ += text;
  nodes_.push_back(node);
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

TSRef TSExprTree::List(std::string_view head) {
  // The empty list node is pushed first so the head atom, created next, can be appended to it.
  nodes_.push_back(TNode{});
  TSRef list{*this, static_cast<std::uint32_t>(nodes_.size() - 1)};
  return list.Atom(head);
}

// Last makes appending constant-time; each node has a single Next, so an item belongs to at most
// one list.
void TSExprTree::Append(std::uint32_t list, std::uint32_t item) {
  TNode& node = nodes_[list];
  if (node.Last == cNoNode) node.First = item;
  else nodes_[node.Last].Next = item;
  node.Last = item;
}

TSRef TSExprTree::Copy(const TSOut& tree) {
  // Atoms keep their kind; a list gets a fresh node and each item is copied and appended in order.
  if (tree.Kind != ENodeKind::List) return {*this, NewAtom(tree.Kind, tree.Text)};
  nodes_.push_back(TNode{});
  const auto list = static_cast<std::uint32_t>(nodes_.size() - 1);
  for (const TSOut& item : tree.Items) Append(list, Copy(item).Index());
  return {*this, list};
}

TSOut TSExprTree::ToOut(std::uint32_t node) const {
  const TNode& n = nodes_[node];
  if (n.Kind != ENodeKind::List) return {n.Kind, std::string(TextOf(n)), {}};
  // A frozen list keeps only its line, so that line is parsed again to give back its elements as
  // one root list.
  if (n.FrozenDepth != 0) {
    const TSExpr line = TSExpr::Parse(TextOf(n), "repeated list");
    return CopyTree(line, line.Roots().front());
  }
  TSOut out;
  for (std::uint32_t at = n.First; at != cNoNode; at = nodes_[at].Next) out.Items.push_back(ToOut(at));
  return out;
}

std::string_view TSExprTree::AtomAt(std::uint32_t node) const {
  // cNoNode and lists both give an empty view, so a missing element and a non-atom test alike.
  return node != cNoNode && nodes_[node].Kind != ENodeKind::List ? TextOf(nodes_[node]) : std::string_view();
}

std::uint32_t TSExprTree::FindNamed(std::uint32_t list, std::string_view head, std::string_view name) const {
  for (std::uint32_t at = nodes_[list].First; at != cNoNode; at = nodes_[at].Next) {
    const TNode& item = nodes_[at];
    // Frozen lists have no First, so they never match; a quoted name compares without its quotes,
    // e.g. (property "Value" ...) matches head property and name Value.
    if (item.Kind == ENodeKind::List && item.First != cNoNode && AtomAt(item.First) == head &&
        nodes_[item.First].Next != cNoNode && AtomAt(nodes_[item.First].Next) == name)
      return at;
  }
  return cNoNode;
}

// Measures every node below the root once, sizes the text, then writes
// it: a list that holds lists opens a new line for each of them, indented
// two spaces deeper, and closes on a line of its own; a short list of atoms
// stays on its parent's line.
class TSExprTree::TPrinter {
 public:
  // measures_ has one slot per node, indexed like nodes_.
  explicit TPrinter(const TSExprTree& tree) : tree_(tree), measures_(tree.nodes_.size()) {}

  std::string Run(std::uint32_t root) {
    Measure(root);
    // The buffer is one byte longer than the layout and pre-filled with line breaks, so the byte
    // Write leaves untouched becomes the final newline.
    std::string out(Size(root, 0) + 1, '\n');
    at_ = out.data();
    Write(root, 0);
    return out;
  }

  // The list's line; false when it does not stay on one line.
  bool Line(std::uint32_t list, std::string& line, std::uint32_t& depth) {
    Measure(list);
    if (!StaysInline(list)) return false;
    // Flat is exactly what Inline writes, so the string is sized once and filled in place.
    line.assign(measures_[list].Flat, ' ');
    at_ = line.data();
    Inline(list);
    depth = measures_[list].Depth;
    return true;
  }

 private:
  const TNode& NodeAt(std::uint32_t index) const { return tree_.nodes_[index]; }
  bool IsList(std::uint32_t index) const { return NodeAt(index).Kind == ENodeKind::List; }

  void Measure(std::uint32_t index) {
    const TNode& node = NodeAt(index);
    TMeasure& measure = measures_[index];
    // Atoms and frozen lists are measured from their text, a quoted atom counting its quotes and
    // escapes; an atom's depth is 0 since its FrozenDepth stays 0.
    if (node.Kind != ENodeKind::List || node.FrozenDepth != 0) {
      const std::string_view text = tree_.TextOf(node);
      measure.Flat = node.Kind == ENodeKind::Quoted ? QuotedSize(text) : text.size();
      measure.Depth = node.FrozenDepth;
      return;
    }
    // Two parentheses, then each element plus one space between neighbours, e.g. (at 1 2) gives 2
    // + 2 + 1 + 1 + 2 = 8 with depth 1.
    measure.Flat = 2;
    std::uint32_t deepest = 0;
    for (std::uint32_t at = node.First; at != cNoNode; at = NodeAt(at).Next) {
      Measure(at);
      if (at != node.First) ++measure.Flat;
      measure.Flat += measures_[at].Flat;
      deepest = std::max(deepest, measures_[at].Depth);
    }
    measure.Depth = deepest + 1;
  }

  bool StaysInline(std::uint32_t index) const {
    const TMeasure& measure = measures_[index];
    if (measure.Depth > cInlineDepth) return false;
    // A list deeper than cInlineDepth always breaks; a list of atoms only (depth 1) stays on one
    // line however long.
    return measure.Flat <= cInlineWidth || measure.Depth == 1;
  }

  // The size of what Write writes.
  std::size_t Size(std::uint32_t index, std::size_t indent) const {
    if (!IsList(index) || StaysInline(index)) return measures_[index].Flat;
    // Mirrors Write: "(" plus the leading atoms and their spaces, then for each later element a
    // line break, indent + 2 spaces and its own size, and last a line break, indent spaces and
    // ")".
    std::size_t size = 1;
    std::uint32_t at = NodeAt(index).First;
    for (; at != cNoNode && !IsList(at); at = NodeAt(at).Next) size += measures_[at].Flat + (at != NodeAt(index).First);
    for (; at != cNoNode; at = NodeAt(at).Next) size += 1 + indent + 2 + Size(at, indent + 2);
    return size + 1 + indent + 1;
  }

  void Put(char c) { *at_++ = c; }
  void Put(std::string_view text) { at_ = std::copy(text.begin(), text.end(), at_); }
  void Indent(std::size_t indent) { at_ = std::fill_n(at_, indent, ' '); }

  void Atom(const TNode& node) {
    const std::string_view text = tree_.TextOf(node);
    if (node.Kind != ENodeKind::Quoted) return Put(text);
    Put('"');
    for (const char c : text) {
      if (NeedsEscape(c)) Put('\\');
      // The same escapes as AppendQuoted, so QuotedSize holds for this output too.
      Put(c == '\n' ? 'n' : c);
    }
    Put('"');
  }

  void Inline(std::uint32_t index) {
    const TNode& node = NodeAt(index);
    if (node.Kind != ENodeKind::List) return Atom(node);
    // A frozen list's text is already its whole line, parentheses included.
    if (node.FrozenDepth != 0) return Put(tree_.TextOf(node));
    Put('(');
    for (std::uint32_t at = node.First; at != cNoNode; at = NodeAt(at).Next) {
      if (at != node.First) Put(' ');
      Inline(at);
    }
    Put(')');
  }

  void Write(std::uint32_t index, std::size_t indent) {
    if (!IsList(index) || StaysInline(index)) return Inline(index);
    const TNode& node = NodeAt(index);
    Put('(');
    std::uint32_t at = node.First;
    // The head and the atoms before the first list share the opening line.
    for (; at != cNoNode && !IsList(at); at = NodeAt(at).Next) {
      if (at != node.First) Put(' ');
      Atom(NodeAt(at));
    }
    // Every element from the first list on starts its own line, atoms included.
    for (; at != cNoNode; at = NodeAt(at).Next) {
      Put('\n');
      Indent(indent + 2);
      Write(at, indent + 2);
    }
    Put('\n');
    Indent(indent);
    Put(')');
  }

  const TSExprTree& tree_;
  std::vector<TMeasure> measures_;
  char* at_ = nullptr;
};

// Each call uses a new printer, so measures reflect the tree as it is now.
std::string TSExprTree::Text(std::uint32_t root) const { return TPrinter(*this).Run(root); }

// When the list does not fit on one line nothing is kept under key: the list is returned as built
// and the next use of key builds it again.
TSRef TSExprTree::Freeze(std::string_view key, std::uint32_t list) {
  TRepeated repeated{std::string(key)};
  std::string line;
  if (!TPrinter(*this).Line(list, line, repeated.Depth)) return {*this, list};
  // The line is added to texts_ and the entry to repeated_; the node returned is a frozen copy,
  // not the list just built.
  repeated.TextBegin = texts_.size();
  repeated.TextSize = static_cast<std::uint32_t>(line.size());
  texts_ += line;
  repeated_.push_back(std::move(repeated));
  return Copy(repeated_.back());
}

TSRef TSExprTree::Copy(const TRepeated& repeated) {
  TNode node;
  node.TextBegin = repeated.TextBegin;
  node.TextSize = repeated.TextSize;
  // The stored depth is a list's measured depth, at least 1, so a nonzero FrozenDepth also marks
  // the node as frozen.
  node.FrozenDepth = repeated.Depth;
  nodes_.push_back(node);
  return {*this, static_cast<std::uint32_t>(nodes_.size() - 1)};
}

std::string WriteSExpr(const TSOut& tree) {
  TSExprTree copy;
  // Copies the TSOut into a fresh arena and prints it with TPrinter.
  return copy.Text(copy.Copy(tree).Index());
}

std::string QuoteAtom(std::string_view text) {
  std::string out;
  // QuotedSize counts exactly what AppendQuoted writes, so this reserve is exact.
  out.reserve(QuotedSize(text));
  AppendQuoted(text, out);
  return out;
}

}  // namespace qh::kicad
