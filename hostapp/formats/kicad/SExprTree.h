#pragma once
// A tree to print, held in one arena: nodes are appended to one array and
// atom texts to one buffer, so building a large library costs no allocation
// per node. Its text has the layout of WriteSExpr, each list's length and
// depth measured once, bottom-up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/formats/kicad/SExpr.h"

namespace qh::kicad {

class TSExprTree;

// A node of a tree, for building it: Add and the atom shorthands append to
// a list and return it, so a list reads as one expression.
class TSRef {
 public:
  TSRef(TSExprTree& tree, std::uint32_t index) : tree_(&tree), index_(index) {}
  std::uint32_t Index() const { return index_; }
  TSRef& Add(TSRef item);
  TSRef& Atom(std::string_view text);
  TSRef& Quoted(std::string_view text);

 private:
  TSExprTree* tree_;
  std::uint32_t index_;
};

class TSExprTree {
 public:
  // A list whose first element is the atom head.
  TSRef List(std::string_view head);
  TSRef Atom(std::string_view text) { return {*this, NewAtom(ENodeKind::Atom, text)}; }
  TSRef Quoted(std::string_view text) { return {*this, NewAtom(ENodeKind::Quoted, text)}; }
  // A copy of a tree built the other way.
  TSRef Copy(const TSOut& tree);
  // Appends item, a node in no list yet, to the end of list.
  void Append(std::uint32_t list, std::uint32_t item);
  // A list that stays on one line, built by build(tree) on its first use
  // under key and added as that line at every use: a part repeated all
  // over a file costs one node. FindNamed does not look into it.
  template <class Build>
  TSRef Repeated(std::string_view key, Build&& build) {
    for (const TRepeated& repeated : repeated_)
      if (repeated.Key == key) return Copy(repeated);
    return Freeze(key, build(*this).Index());
  }

  // The node and all below it, for editing.
  TSOut ToOut(std::uint32_t node) const;
  // The first element list of list whose head is head and whose second
  // element is the atom name ("(property NAME ...)"); cNoNode when none.
  std::uint32_t FindNamed(std::uint32_t list, std::string_view head, std::string_view name) const;

  // The text of the tree below root in KiCad's layout, as WriteSExpr.
  std::string Text(std::uint32_t root) const;

 private:
  struct TNode {
    std::size_t TextBegin = 0;
    std::uint32_t TextSize = 0;
    std::uint32_t First = cNoNode;
    std::uint32_t Last = cNoNode;
    std::uint32_t Next = cNoNode;
    std::uint32_t FrozenDepth = 0;  // a repeated list: its depth, its line the text
    ENodeKind Kind = ENodeKind::List;
  };
  struct TRepeated {
    std::string Key;
    std::size_t TextBegin = 0;
    std::uint32_t TextSize = 0;
    std::uint32_t Depth = 0;
  };
  // What the layout needs of a node: its depth and its length on one line.
  struct TMeasure {
    std::uint32_t Depth = 0;
    std::size_t Flat = 0;
  };
  class TPrinter;

  std::uint32_t NewAtom(ENodeKind kind, std::string_view text);
  // Keeps list's line under key when it stays on one line; a node of it.
  TSRef Freeze(std::string_view key, std::uint32_t list);
  TSRef Copy(const TRepeated& repeated);
  std::string_view TextOf(const TNode& node) const { return std::string_view(texts_).substr(node.TextBegin, node.TextSize); }
  std::string_view AtomAt(std::uint32_t node) const;

  std::vector<TNode> nodes_;
  std::string texts_;
  std::vector<TRepeated> repeated_;
};

}  // namespace qh::kicad
