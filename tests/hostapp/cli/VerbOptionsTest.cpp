/*
 * Tests the table-driven option parser for verbs. A table of options, each with its value name,
 * help text and an optional short name, produces both the help text and the parse. The parse
 * returns values, flags and operands in order, or throws EUsage with a reason. The last test runs
 * the real binary, checking that every verb refuses an unknown option alike.
 */
#include <gtest/gtest.h>

#include "hostapp/cli/VerbOptions.h"
#include "hostapp/cli/Verbs.h"
#include "tests/support/TestSupport.h"

namespace {

// The fourth field is a short name, given here only for --output, so "-o" is its only short form.
// An empty value name makes --fast a flag.
const qh::TVerbOption cOptions[] = {
    {"--target", "DIR", "where it goes"},
    {"--size", "WxH", "first line\nsecond line"},
    {"--output", "OUT", "the picture", "-o"},
    {"--fast", "", "a flag"},
};
const qh::TVerbHelp cHelp = {"usage: x\n", cOptions, "exit status: 0\n"};

// Returns the reason from the thrown EUsage, or an empty string when the arguments parse.
std::string UsageError(const std::vector<std::string>& args) {
  try {
    qh::ParseVerbArgs("x", cHelp, args);
  } catch (const qh::EUsage& usage) {
    return usage.Reason;
  }
  return "";
}

}  // namespace

TEST(VerbOptions, HelpListsTheTableAlignedWithHelpLast) {
  // Option names are padded to one column and a continued help line is indented to it. "-h,
  // --help" is added last, after the table's own options.
  EXPECT_EQ(qh::HelpText(cHelp),
            "usage: x\n"
            "\n"
            "options:\n"
            "  --target DIR       where it goes\n"
            "  --size WxH         first line\n"
            "                     second line\n"
            "  -o, --output OUT   the picture\n"
            "  --fast             a flag\n"
            "  -h, --help         this text\n"
            "\n"
            "exit status: 0\n");
}

TEST(VerbOptions, ParsesValuesFlagsShortNamesAndOperands) {
  // A value is taken as the next word whatever it looks like, so "-" after "-o" is a value. The
  // last "-" has no option before it and is an operand; operands keep their order: a, b, -.
  const qh::TVerbArgs args = qh::ParseVerbArgs("x", cHelp, {"a", "--target", "t", "-o", "-", "b", "--fast", "-"});
  EXPECT_EQ(args.Value("--target"), "t");
  EXPECT_EQ(args.Value("--output"), "-");  // a value may look like anything
  EXPECT_TRUE(args.Has("--fast"));
  EXPECT_FALSE(args.Has("--size"));
  // The second argument is the default given back when the option was absent.
  EXPECT_EQ(args.Value("--size", "800x600"), "800x600");
  EXPECT_EQ(args.Operands(), (std::vector<std::string>{"a", "b", "-"}));
}

TEST(VerbOptions, RefusesUnknownRepeatedAndValuelessOptions) {
  const struct {
    std::vector<std::string> Args;
    const char* Reason;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus for x"},
      {{"-t"}, "unknown option -t for x"},
      {{"--target", "a", "--target", "b"}, "--target is given twice"},
      {{"-o", "a", "--output", "b"}, "--output is given twice"},
      {{"--fast", "--fast"}, "--fast is given twice"},
      {{"a", "--target"}, "--target needs a DIR"},
  };
  for (const auto& c : cases) EXPECT_EQ(UsageError(c.Args), c.Reason) << c.Args.front();
}

// Every verb refuses an unknown option with the same message and its usage.
TEST(VerbOptions, EveryVerbRefusesAnUnknownOptionAlike) {
  // Each verb is run with "--bogus", which must exit 2 with the reason followed by that verb's own
  // usage line.
  for (const char* verb : {"run", "publish", "check", "records", "show", "render", "gui", "import-kicad"}) {
    const quortest::TQuorhostRun r = quortest::RunQuorhost(std::string(verb) + " --bogus");
    EXPECT_EQ(r.Status, 2) << verb << "\n" << r.Err;
    EXPECT_NE(r.Err.find("quorhost: unknown option --bogus for " + std::string(verb) + "\nusage: quorhost " + verb),
              std::string::npos)
        << r.Err;
  }
}
