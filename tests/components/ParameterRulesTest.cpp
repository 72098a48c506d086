/*
 * Tests the parameter-line rules and the helper functions built on them.
 * TParameterLines.AddParameter turns a value into "name=value" lines, steered by the
 * AllowDuplicates, SplitPairs and KeepNameOnly flags. Free functions convert Published dates, pick
 * the latest revision entry, split link cells, add link parameters and read simulation defaults by
 * number. Most tests are tables of inputs and expected outputs, with the input streamed on failure
 * so the differing row is named.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "components/ParameterRules.h"

using namespace quor;

namespace {

using Lines = std::vector<std::string>;
// The text expected in place of an empty value when KeepNameOnly is set.
const std::string M = "$$$ParamNameOnly$$$";

// One row of the AddParameter table: the value given under "Note", the three flags, and the lines
// expected after the line that was already present.
struct TParameterCase {
  const char* Value;
  bool AllowDuplicates, SplitPairs, KeepNameOnly;
  Lines Expected;
};

// Lines added under the name "Note" to a list that already holds "other=1".
Lines AddedLines(const TParameterCase& c) {
  TParameterLines lines;
  lines.AddParameter("other", "1");
  lines.AddParameter("Note", c.Value,
                     {.AllowDuplicates = c.AllowDuplicates, .SplitPairs = c.SplitPairs,
                      .KeepNameOnly = c.KeepNameOnly});
  // Skips the leading "other=1" line so each expectation lists only what the call added.
  return Lines(std::next(lines.begin()), lines.end());
}

}  // namespace

TEST(ParameterRules, AddParameterPiecesAndPairs) {
  // With SplitPairs, "k:v|w" gives "k=v", then the piece without a colon under the given name,
  // "Note=w". A URL after the first colon keeps its own colons. A third colon part becomes a
  // lower-cased, quoted type, as in Size="10","integer". With only AllowDuplicates, "a|" keeps the
  // whole value and then adds the empty trailing piece as "Note=".
  const TParameterCase cases[] = {
      // Notes: every flag set.
      {"", true, true, true, {"Note=" + M, "Note=" + M}},
      {"abc", true, true, true, {"Note=abc"}},
      {"Color:Red|Size:10:Integer", true, true, true, {"Color=Red", "Size=\"10\",\"integer\""}},
      {"Flag:Yes::Boolean", true, true, true, {"Flag=\"" + M + "\",\"boolean\""}},
      {"Flag::boolean", true, true, true, {"Flag=\"\",\"boolean\""}},
      {"Web:http://example.com:8080/a", true, true, true, {"Web=http://example.com:8080/a"}},
      {"Web:HTTPS://x:y|b", true, true, true, {"Web=HTTPS://x:y", "Note=b"}},
      {"x:|y:", true, true, true, {"x=" + M, "y=" + M}},
      {"a|b", true, true, true, {"Note=a|b", "Note=b"}},
      {"a|", true, true, true, {"Note=a|", "Note=" + M, "Note=" + M}},
      {":x", true, true, true, {"Note=:x"}},
      // The first colon may lie beyond a "|": the pair name then spans it.
      {"a|b:c", true, true, true, {"a|b=c", "b=c"}},
      {"k:v|w", true, true, true, {"k=v", "Note=w"}},
      // Plain values: a name is added once, the empty value adds nothing.
      {"", false, false, false, {}},
      {"v1|v2", false, false, false, {"Note=v1|v2"}},
      {"a:b", false, false, false, {"Note=a:b"}},
      {"", false, false, true, {"Note=" + M}},
      {"a|", false, false, true, {"Note=a|", "Note=" + M}},
      {"a|", true, false, false, {"Note=a|", "Note="}},
      {"p:1|", true, true, false, {"p=1", "Note="}},
  };
  // Every row otherwise looks alike in the failure output, so the value is streamed to name the
  // failing row.
  for (const auto& c : cases) EXPECT_EQ(AddedLines(c), c.Expected) << "value '" << c.Value << "'";
}

TEST(ParameterRules, AddParameterOnceByNameIgnoringCase) {
  // Without AllowDuplicates, "PUBLISHER" is dropped because "Publisher" already exists when case
  // is ignored. The third call passes the flag, so "Again" is still added.
  TParameterLines lines;
  lines.AddParameter("Publisher", "ACME");
  lines.AddParameter("PUBLISHER", "Other");
  lines.AddParameter("Publisher", "Again", {.AllowDuplicates = true});
  // The name of a line is the text before its first "=".
  lines.AddParameter("Note", "a=b:c", {.AllowDuplicates = true, .SplitPairs = true});
  EXPECT_EQ(lines.ToVector(), (Lines{"Publisher=ACME", "Publisher=Again", "a=b=c"}));
  // "a=b:c" is split at its first colon into name "a=b" and line "a=b=c". That line's name is then
  // only "a", so HasName finds "A" but not "a=b".
  EXPECT_TRUE(lines.HasName("A"));
  EXPECT_FALSE(lines.HasName("a=b"));
}

// 5000 pairs, each ending in "|", give 5000 pair lines plus one for the empty trailing piece,
// written as "Note=" since KeepNameOnly is off. The 5000 "x" pieces without AllowDuplicates
// collapse to one "Code" line.
TEST(ParameterRules, ThousandsOfPairsAndPieces) {
  std::string pairs, pieces;
  for (int i = 0; i < 5000; ++i) {
    pairs += "n" + std::to_string(i) + ":v|";
    pieces += "x|";
  }
  TParameterLines lines;
  lines.AddParameter("Note", pairs, {.AllowDuplicates = true, .SplitPairs = true});
  ASSERT_EQ(lines.size(), 5001u);
  EXPECT_EQ(lines[4999], "n4999=v");
  EXPECT_EQ(lines[5000], "Note=");
  TParameterLines once;
  once.AddParameter("Code", pieces, {.SplitPairs = true});
  EXPECT_EQ(once.size(), 1u);
}

// An empty name adds nothing, but an empty value is kept. With the last argument true, "Temp:27:C"
// is split at its first colon into name Temp and value "27:C", and a value without a colon stays
// under the given name. With false, "a:b" stays whole under Map. Every parameter here ends with
// type code 0.
TEST(ParameterRules, AddLinkParameter) {
  std::vector<TParameter> list;
  AddLinkParameter(list, "", "lost", 0, false);
  AddLinkParameter(list, "Kind", "", 0, false);
  AddLinkParameter(list, "Sim Note", "Temp:27:C", 0, true);
  AddLinkParameter(list, "Sim Note", "plain", 0, true);
  AddLinkParameter(list, "Map", "a:b", 0, false);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].Name, "Kind");
  EXPECT_EQ(list[0].Value, "");
  EXPECT_EQ(list[1].Name, "Temp");
  EXPECT_EQ(list[1].Value, "27:C");
  EXPECT_EQ(list[2].Name, "Sim Note");
  EXPECT_EQ(list[2].Value, "plain");
  EXPECT_EQ(list[3].Value, "a:b");
  for (const auto& p : list) EXPECT_EQ(p.TypeCode, 0);
}

// Slash-separated dates become a day padded to two characters, a month and a year padded to four.
// "12/01/2007" gives "12-Jan-2007". "1/0123/2007" keeps the unknown month cut to "012". Trailing
// letters after the year are dropped, and a year too large for int stops at 2147483647.
TEST(ParameterRules, PublishedDate) {
  const std::pair<const char*, const char*> cases[] = {
      {"12/01/2007", "12-Jan-2007"},
      {"5/5/2007", " 5-5-2007"},
      {"3-Feb-07", " 3-Feb-   7"},
      {"12 January 2007", "12 January 2007"},
      {"12-Jan-2007 10:00", "12-Jan-2007 10:00"},
      {"1/January/2007", " 1-Jan-2007"},
      {"1/12/2007", " 1-Dec-2007"},
      {"1/012/2007", " 1-Dec-2007"},
      // Month numbers outside 1 to 12 stay as written, cut to three characters.
      {"1/13/2007", " 1-13-2007"},
      {"1/00/2007", " 1-00-2007"},
      {"1/0123/2007", " 1-012-2007"},
      {"1/M\xC3\xA4rz/2020", " 1-M\xC3\xA4r-2020"},
      {"1//2007", " 1--2007"},
      {"1/1/", " 1-Jan-   0"},
      {"1/1/2007x", " 1-Jan-2007"},
      {"1/1/ +12", " 1-Jan-  12"},
      {"1/1/99999999999999", " 1-Jan-2147483647"},
      {"", ""},
  };
  for (const auto& [published, expected] : cases) EXPECT_EQ(PublishedValue(published), expected) << published;
}

// A part that does not read as a whole number raises EConvertError. The message quotes the part,
// its role and the whole date; an empty day and a day too long to read are reported the same way.
TEST(ParameterRules, PublishedDateWithBadNumbersNamesThePart) {
  const std::pair<const char*, const char*> cases[] = {
      {"1st/Jan/2007", "'1st' is not a valid day number in the Published date '1st/Jan/2007'"},
      {"12/1a/2007", "'1a' is not a valid month number in the Published date '12/1a/2007'"},
      {"/1/2007", "'' is not a valid day number"},
      {"99999999999/1/2007", "'99999999999' is not a valid day number"},
  };
  for (const auto& [published, message] : cases) {
    try {
      PublishedValue(published);
      // ADD_FAILURE, unlike FAIL, does not return from the test, so the remaining rows are still
      // checked.
      ADD_FAILURE() << published << " was taken";
    } catch (const EConvertError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

// With "Modified" entries, the last one wins. Its date runs up to the next colon, and its note
// follows the colon without the space. "Modified" is matched case-sensitively, so the lower-case
// row is read like the "Created" form, whose date is all text before the colon.
TEST(ParameterRules, LatestRevision) {
  struct {
    const char* Revision;
    const char* Date;
    const char* Note;
  } const cases[] = {
      {"Created 12-Jan-2007: Initial release Modified 15-Feb-2008: New pinout", "15-Feb-2008", "New pinout"},
      {"Created 12-Jan-2007: Initial release", "Created 12-Jan-2007", "Initial release"},
      {"no colon here", "", "o colon here"},
      {"Modified 1-1-2001: a Modified 2-2-2002: b Modified 3-3-2003: c", "3-3-2003", "c"},
      {"modified 1-1-2001: lower case counts as text", "modified 1-1-2001", "lower case counts as text"},
      {"Date:", "Date", ""},
      {"Modified", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const TLatestRevision latest = LatestRevision(c.Revision);
    EXPECT_EQ(latest.Date, c.Date) << c.Revision;
    EXPECT_EQ(latest.Note, c.Note) << c.Revision;
  }
}

// A cell without "|" is a URL under the default description. With "|", the description is the text
// before the first bar and the URL everything after it, each trimmed. A row is invalid when the
// description is empty, or when the URL is blank and there is no bar.
TEST(ParameterRules, SplitLinkCell) {
  struct {
    const char* Cell;
    const char* Description;
    const char* Url;
    bool Valid;
  } const cases[] = {
      {" doc.pdf ", "Datasheet", "doc.pdf", true},
      {"Spec|doc.pdf", "Spec", "doc.pdf", true},
      {" Spec | doc.pdf ", "Spec", "doc.pdf", true},
      {"Spec|", "Spec", "", true},
      {"|doc.pdf", "", "doc.pdf", false},
      {"   ", "Datasheet", "", false},
      {"a|b|c", "a", "b|c", true},
  };
  for (const auto& c : cases) {
    const TLinkCell link = SplitLinkCell(c.Cell, "Datasheet");
    EXPECT_EQ(link.Description, c.Description) << c.Cell;
    EXPECT_EQ(link.Url, c.Url) << c.Cell;
    EXPECT_EQ(link.Valid, c.Valid) << c.Cell;
  }
}

// Defaults are "fN:value" entries found by number. f12 is not taken for f1, and F3 matches despite
// its case. The quoted "1","2" comes back as the single "1,2" in quotes. A missing number, an
// empty value or empty defaults all give the empty string.
TEST(ParameterRules, SimParameterDefault) {
  const std::string defaults = "f1:10k,f2:\"1\",\"2\",F3:Up,f12:x";
  EXPECT_EQ(SimParameterDefault(defaults, 1), "10k");
  EXPECT_EQ(SimParameterDefault(defaults, 2), "\"1,2\"");
  EXPECT_EQ(SimParameterDefault(defaults, 3), "Up");
  EXPECT_EQ(SimParameterDefault(defaults, 12), "x");
  EXPECT_EQ(SimParameterDefault(defaults, 4), "");
  EXPECT_EQ(SimParameterDefault("f1:", 1), "");
  EXPECT_EQ(SimParameterDefault("", 1), "");
}
