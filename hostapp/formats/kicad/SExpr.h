#pragma once
// KiCad's S-expressions: a bounded parser into one flat array of nodes whose
// texts point into the input, and a tree of values to edit and write out
// (SExprWriter.h).
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qh::kicad {

// A file that is not a valid KiCad file; the message is "FILE:LINE: problem".
class EKicadFormat : public std::runtime_error {
 public:
  EKicadFormat(const std::string& file, int line, const std::string& problem);
  int Line() const { return line_; }
  const std::string& Problem() const { return problem_; }

 private:
  int line_;
  std::string problem_;
};

enum class ENodeKind : std::uint8_t { List, Atom, Quoted };

// No node is an index past the end.
constexpr std::uint32_t cNoNode = 0xFFFFFFFFu;

struct TSNode {
  // Atoms: the text, escapes resolved. Lists: the list's whole source text,
  // from "(" to ")".
  std::string_view Text;
  std::uint32_t Line = 0;
  std::uint32_t First = cNoNode;  // lists: the first element
  std::uint32_t Next = cNoNode;   // the following sibling
  std::uint32_t Count = 0;        // lists: the number of elements
  ENodeKind Kind = ENodeKind::Atom;

  bool IsList() const { return Kind == ENodeKind::List; }
  bool IsAtom() const { return Kind != ENodeKind::List; }
};

// What a parse may take; a file beyond them is refused with its line.
struct TSExprLimits {
  std::size_t MaxDepth = 128;
  std::size_t MaxAtom = 1 << 20;        // bytes of one atom
  std::size_t MaxInput = 512u << 20;    // bytes of one file
};

// A parsed text. The input must outlive it: atoms and list texts point into
// it (but for quoted atoms with escapes, kept here).
class TSExpr {
 public:
  // Parses text; raises EKicadFormat naming file and line.
  static TSExpr Parse(std::string_view text, const std::string& file, const TSExprLimits& limits = {});

  // The top-level lists in order (a KiCad file has exactly one).
  const std::vector<std::uint32_t>& Roots() const { return roots_; }
  const TSNode& Node(std::uint32_t index) const { return nodes_[index]; }
  std::size_t Size() const { return nodes_.size(); }
  const std::string& File() const { return file_; }

  // Elements of a list, as a range of node indexes.
  class TChildren {
   public:
    class Iterator {
     public:
      Iterator(const TSExpr* tree, std::uint32_t at) : tree_(tree), at_(at) {}
      std::uint32_t operator*() const { return at_; }
      Iterator& operator++() {
        at_ = tree_->nodes_[at_].Next;
        return *this;
      }
      bool operator!=(const Iterator& other) const { return at_ != other.at_; }

     private:
      const TSExpr* tree_;
      std::uint32_t at_;
    };
    TChildren(const TSExpr* tree, std::uint32_t first) : tree_(tree), first_(first) {}
    Iterator begin() const { return {tree_, first_}; }
    Iterator end() const { return {tree_, cNoNode}; }

   private:
    const TSExpr* tree_;
    std::uint32_t first_;
  };
  TChildren Children(std::uint32_t list) const { return {this, nodes_[list].First}; }
  // The list's head atom ("pad" of (pad ...)); empty when it has none.
  std::string_view Head(std::uint32_t list) const;
  // The element at position of a list; cNoNode past its end.
  std::uint32_t At(std::uint32_t list, std::size_t position) const;
  // The first element list whose head is name; cNoNode when there is none.
  std::uint32_t Find(std::uint32_t list, std::string_view name) const;

 private:
  std::vector<TSNode> nodes_;
  std::vector<std::uint32_t> roots_;
  std::deque<std::string> unescaped_;  // texts of quoted atoms that had escapes
  std::string file_;

  friend class TSExprParser;
};

// A tree to print: lists and atoms, built by a writer or copied from a parse.
struct TSOut {
  ENodeKind Kind = ENodeKind::List;
  std::string Text;  // atoms
  std::vector<TSOut> Items;

  static TSOut List(std::string head) {
    TSOut out;
    out.Items.push_back(Atom(std::move(head)));
    return out;
  }
  static TSOut Atom(std::string text) { return {ENodeKind::Atom, std::move(text), {}}; }
  static TSOut Quoted(std::string text) { return {ENodeKind::Quoted, std::move(text), {}}; }
  TSOut& Add(TSOut item) {
    Items.push_back(std::move(item));
    return *this;
  }
};

// A copy of a parsed node and all below it.
TSOut CopyTree(const TSExpr& tree, std::uint32_t node);

}  // namespace qh::kicad
