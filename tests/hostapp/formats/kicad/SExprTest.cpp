// The S-expression parser keeps lines and source texts, resolves KiCad's
// escapes, refuses malformed or unbounded input with its file and line,
// and the writer prints what parses back to the same tree.
#include <gtest/gtest.h>

#include <string>

#include "hostapp/formats/kicad/SExprWriter.h"

namespace {

using qh::kicad::EKicadFormat;
using qh::kicad::TSExpr;

// A list node's Text is its exact source slice, a quoted node's Text has its escapes resolved, and
// Line counts from 1.
TEST(SExpr, AtomsListsLinesAndSourceTexts) {
  const std::string text = "(top (a 1 -2.5)\n  \"quoted \\\"x\\\" \\\\ y\"\n  (b\n (c \"two\nlines\" d)))";
  const TSExpr tree = TSExpr::Parse(text, "t.kicad_sym");
  ASSERT_EQ(tree.Roots().size(), 1u);
  const auto root = tree.Roots()[0];
  EXPECT_EQ(tree.Head(root), "top");
  // Count includes the head: top, (a ...), the quoted text and (b ...) make 4.
  EXPECT_EQ(tree.Node(root).Count, 4u);
  EXPECT_EQ(tree.Node(root).Text, text);
  const auto a = tree.Find(root, "a");
  EXPECT_EQ(tree.Node(a).Text, "(a 1 -2.5)");
  // At counts the head as place 0, so place 2 of (a 1 -2.5) is -2.5.
  EXPECT_EQ(tree.Node(tree.At(a, 2)).Text, "-2.5");
  const auto quoted = tree.At(root, 2);
  EXPECT_EQ(tree.Node(quoted).Kind, qh::kicad::ENodeKind::Quoted);
  EXPECT_EQ(tree.Node(quoted).Text, "quoted \"x\" \\ y");
  EXPECT_EQ(tree.Node(quoted).Line, 2u);
  const auto c = tree.Find(tree.Find(root, "b"), "c");
  EXPECT_EQ(tree.Node(c).Line, 4u);
  EXPECT_EQ(tree.Node(tree.At(c, 1)).Text, "two\nlines");
  EXPECT_EQ(tree.Node(tree.At(c, 2)).Line, 5u) << "lines inside quotes count";
  // Find returns cNoNode rather than throwing when no child has that head.
  EXPECT_EQ(tree.Find(root, "missing"), qh::kicad::cNoNode);
}

TEST(SExpr, MalformedInputsNameTheirFileAndLine) {
  // Small limits let short texts overrun them: lists at most 4 deep, atoms at most 8 bytes.
  qh::kicad::TSExprLimits small;
  small.MaxDepth = 4;
  small.MaxAtom = 8;
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"", "f:1: the file holds no S-expression"},
      {"  \n\n", "f:3: the file holds no S-expression"},
      {"(a\n(b c)\n", "f:1: this list is not closed"},
      {"(a (b\n c)", "f:1: this list is not closed"},
      {"(a)\n)", "f:2: \")\" without its \"(\""},
      {"(a \"open\n\n", "f:1: a quoted text is not closed"},
      {"word (a)", "f:1: text outside of a list"},
      {"(a)\n\"b\"", "f:2: text outside of a list"},
      {"(1 (2 (3 (4 (5)))))", "f:1: lists are nested deeper than 4"},
      {"(a\n 123456789)", "f:2: an atom is longer than 8 bytes"},
      {"(a \"123456789\")", "f:1: an atom is longer than 8 bytes"},
  };
  for (const auto& c : cases) {
    try {
      TSExpr::Parse(c.Text, "f", small);
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const EKicadFormat& e) {
      EXPECT_EQ(std::string(e.what()), c.Message) << c.Text;
    }
  }
}

TEST(SExpr, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // With the default limits, 100000 nested lists must raise EKicadFormat instead of crashing.
  const std::string text = std::string(100000, '(') + std::string(100000, ')');
  EXPECT_THROW(TSExpr::Parse(text, "deep"), EKicadFormat);
}

// Flattens a tree to text, marking quoted and bare atoms apart, so a round trip that adds or drops
// quotes no longer compares equal.
std::string Flat(const TSExpr& tree, std::uint32_t node) {
  const auto& n = tree.Node(node);
  if (n.IsAtom()) return (n.Kind == qh::kicad::ENodeKind::Quoted ? "q:" : "a:") + std::string(n.Text);
  std::string out = "[";
  for (auto child : tree.Children(node)) out += Flat(tree, child) + " ";
  return out + "]";
}

TEST(SExpr, WrittenTreesParseBackToTheSameTree) {
  const std::string text =
      "(kicad_symbol_lib (version 20211014) (generator \"x\")\n"
      "(symbol \"A \\\"B\\\"\" (in_bom yes) (property \"Reference\" \"U\" (id 0) (at 0 0 0)"
      " (effects (font (size 1.27 1.27)) (justify left) hide))"
      " (symbol \"A_1_1\" (pin input line (at 0 0 0) (length 2.54) (name \"multi\nline\" (effects (font (size 1 1)))))))"
      ")";
  const TSExpr tree = TSExpr::Parse(text, "in");
  // CopyTree turns the parsed root into a writable TSOut, and WriteSExpr prints it; parsing the
  // output again must give the same flattened tree.
  const std::string written = qh::kicad::WriteSExpr(qh::kicad::CopyTree(tree, tree.Roots()[0]));
  const TSExpr again = TSExpr::Parse(written, "out");
  EXPECT_EQ(Flat(again, again.Roots()[0]), Flat(tree, tree.Roots()[0])) << written;
  // KiCad's layout: lists holding lists open lines two spaces deeper, short
  // ones stay inline, the closing parenthesis has a line of its own.
  EXPECT_EQ(written.substr(0, written.find('\n', written.find('\n') + 1)),
            "(kicad_symbol_lib\n  (version 20211014)");
  EXPECT_NE(written.find("\n  (symbol \"A \\\"B\\\"\"\n    (in_bom yes)\n"), std::string::npos) << written;
  EXPECT_NE(written.find("(effects (font (size 1 1)))"), std::string::npos) << written;
  // A newline inside quoted text is written as the escape \n and parses back to a newline.
  EXPECT_NE(written.find("\"multi\\nline\""), std::string::npos) << written;
  // The output ends with the root's closing parenthesis and a newline.
  EXPECT_EQ(written.substr(written.size() - 2), ")\n");
}

// Every list started over lines: the short, shallow ones go back on one
// line, and the text is the one written list by list.
void WriteOverLines(qh::kicad::TSExprWriter& writer, const qh::kicad::TSOut& tree) {
  // Atoms go out through Tree; a list opens with its head through OpenLines, writes its other
  // items the same way and ends with Close.
  if (tree.Kind != qh::kicad::ENodeKind::List) {
    writer.Tree(tree);
    return;
  }
  writer.OpenLines(tree.Items.at(0).Text);
  for (std::size_t i = 1; i < tree.Items.size(); ++i) WriteOverLines(writer, tree.Items[i]);
  writer.Close();
}

// Finish must give the same text as WriteSExpr, so lists opened over lines that turn out short and
// shallow are put back on one line, while long ones stay spread.
TEST(SExpr, ListsStartedOverLinesAreLaidOutTheSame) {
  for (const char* text :
       {"(a)", "(a b \"c d\")", "(at 1 2 (x))", "(pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\"))",
        "(lib (version 1) (symbol \"S\" (property \"K\" \"V\" (id 0) (effects (font (size 1 1)) hide)) tail"
        " (symbol \"S_1_1\" (pin input line (at 0 0 0) (name \"~\" (effects (font (size 1 1))))))) (end x))",
        "(a (b (c (d))) e (f g))", "(outer (inner 0123456789 0123456789 0123456789 0123456789 0123456789) (x))"}) {
    const TSExpr tree = TSExpr::Parse(text, "in");
    const qh::kicad::TSOut copy = qh::kicad::CopyTree(tree, tree.Roots()[0]);
    qh::kicad::TSExprWriter writer;
    WriteOverLines(writer, copy);
    EXPECT_EQ(writer.Finish(), qh::kicad::WriteSExpr(copy)) << text;
  }
}

}  // namespace
