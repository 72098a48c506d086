/*
 * Tests the text helpers: quoting and splitting comma text, cutting text to a count of code
 * points, case folding that touches only ASCII letters, building and taking apart paths, and
 * splitting name=value lines.
 */
#include <gtest/gtest.h>

#include "common/Text.h"

using namespace quor;

// Each list is joined by CommaText and split again, and it must come back equal; the lists cover
// blanks, commas, double quotes and empty items at the start and at the end.
TEST(Text, CommaTextRoundTrip) {
  const std::vector<std::vector<std::string>> lists = {
      {"C1", "C2"}, {"SOT 23", "a,b", "say \"hi\""}, {"", "1.5"}, {"desc", ""}, {"x"}};
  for (const auto& items : lists) EXPECT_EQ(SplitCommaText(CommaText(items)), items) << CommaText(items);
}

// Outside quotes a blank separates items just as a comma does, and blanks around items are
// dropped. An empty string gives no items, but a trailing comma gives a trailing empty item. An
// unterminated quote runs to the end of the text.
TEST(Text, SplitCommaTextSplitsAtBlanksOutsideQuotes) {
  EXPECT_EQ(SplitCommaText("a b,\"c d\""), (std::vector<std::string>{"a", "b", "c d"}));
  EXPECT_EQ(SplitCommaText("  a ,  b  "), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitCommaText(""), std::vector<std::string>{});
  EXPECT_EQ(SplitCommaText("a,"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(SplitCommaText("\"unterminated"), std::vector<std::string>{"unterminated"});
}

TEST(Text, CutToCountsCodePoints) {
  EXPECT_EQ(CutTo(std::string(300, 'x')).size(), 255u);
  std::string accented;
  // Each é is two bytes, so 300 of them are 600 bytes. The cut keeps 255 code points, which is 510
  // bytes, and so does not split a two-byte sequence here.
  for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";  // é
  const std::string cut = CutTo(accented);
  EXPECT_EQ(CharCount(cut), 255u);
  EXPECT_EQ(cut.size(), 510u);
  EXPECT_EQ(CutTo("short"), "short");
}

// Only ASCII letters fold: é (C3 A9) and É (C3 89) compare as different. FindText returns the byte
// offset of the match: "Diodes " is 7 bytes.
TEST(Text, CaseFoldingIsAsciiOnly) {
  EXPECT_TRUE(SameText("RunQuorLibMaker", "runquorlibmaker"));
  EXPECT_FALSE(SameText("\xC3\xA9", "\xC3\x89"));  // é and É differ
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(FindText("Diodes Component Record", "COMPONENT RECORD"), 7u);
}

TEST(Text, Paths) {
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(ExtractFileName("/x/y\\Lib.SchLib"), "Lib.SchLib");
  EXPECT_EQ(ExtractFilePath("/x/y\\Lib.SchLib"), "/x/y\\");
  EXPECT_EQ(ChangeFileExt("/x/Book.xls", ".log"), "/x/Book.log");
  EXPECT_EQ(ChangeFileExt("/x.d/Book", ".log"), "/x.d/Book.log");
  EXPECT_EQ(JoinPath("/a", "/b"), "/a/b");
}

// The text is split at the first '=' only, so "5% =x" keeps its later '='. Name and value are
// trimmed of blanks and tabs. Without any '=', the whole trimmed text is the name and the value is
// empty.
TEST(Text, SplitNameValue) {
  const auto [name, value] = SplitNameValue(" Tolerance = 5% =x");
  EXPECT_EQ(name, "Tolerance");
  EXPECT_EQ(value, "5% =x");
  const auto [only, none] = SplitNameValue("\tOnlyName ");
  EXPECT_EQ(only, "OnlyName");
  EXPECT_EQ(none, "");
  EXPECT_EQ(SplitNameValue("  ").Name, "");
}
