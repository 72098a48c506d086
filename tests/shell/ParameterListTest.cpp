/*
 * Tests that TParameterList splits a "|"-separated text into name=value entries, trims blanks, and
 * skips segments that have no "=" or an empty name. Lookups match names regardless of case. Each
 * test parses into a list and checks the result through Dump or the Find methods.
 */
#include <gtest/gtest.h>

#include "shell/ParameterList.h"

using quor::TParameterList;

namespace {
// Renders the entries in order as "[name|value]", so one string comparison checks names, values,
// order and count; an empty list gives "".
std::string Dump(const TParameterList& list) {
  std::string out;
  for (const auto& e : list.Entries()) out += "[" + e.Name + "|" + e.Value + "]";
  return out;
}
}  // namespace

TEST(ParameterList, ParsesSegments) {
  struct Case {
    const char* text;
    const char* entries;
  };
  // "a=1=2" shows that only the first "=" splits. " \t=x" shows that a name trimmed to nothing
  // drops its segment.
  const Case cases[] = {
      {"FileName=/r/*.xls| IsFPGARecord = false |Junk|TargetDirectory=/out/",
       "[FileName|/r/*.xls][IsFPGARecord|false][TargetDirectory|/out/]"},
      {"a=1=2", "[a|1=2]"},
      {"=skipped|b=", "[b|]"},
      {"", ""},
      {"|||", ""},
      {" \t=x| c \t= d\t", "[c|d]"},
  };
  for (const Case& c : cases) {
    TParameterList list;
    list.Parse(c.text);
    EXPECT_EQ(Dump(list), c.entries) << c.text;
  }
}

TEST(ParameterList, ParseReplacesEarlierEntries) {
  TParameterList list;
  list.Parse("a=1|b=2");
  list.Parse("c=3");
  EXPECT_EQ(Dump(list), "[c|3]");
}

TEST(ParameterList, FindValueIgnoresCaseAndTakesFirst) {
  TParameterList list;
  list.Parse("Name=first|NAME=second");
  // Starting from a non-empty value shows that a miss still overwrites the output, with "".
  std::string value = "untouched";
  EXPECT_TRUE(list.FindValue("name", value));
  EXPECT_EQ(value, "first");
  EXPECT_FALSE(list.FindValue("Nam", value));
  EXPECT_EQ(value, "");
}

TEST(ParameterList, FindBoolean) {
  TParameterList list;
  list.Parse("a=TRUE|b=yes|c=1|d=true|e=False");
  // Only "true", in any case, reads as true. "yes" and "1" read as false but still count as found.
  const std::pair<const char*, bool> cases[] = {{"a", true}, {"b", false}, {"c", false},
                                                {"d", true}, {"e", false}};
  for (const auto& [name, expected] : cases) {
    // Starting from the opposite value proves that FindBoolean wrote the flag.
    bool flag = !expected;
    EXPECT_TRUE(list.FindBoolean(name, flag)) << name;
    EXPECT_EQ(flag, expected) << name;
  }
  bool untouched = true;
  EXPECT_FALSE(list.FindBoolean("absent", untouched));
  EXPECT_TRUE(untouched);
}
