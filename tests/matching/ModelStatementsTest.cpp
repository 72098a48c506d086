// Statements of simulation model files: continuation and comment lines, and
// the simcode file named by an XSIMCODE model.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "components/SourceMatching.h"

namespace {

using Lines = std::vector<std::string>;

// One table row: a label, the file's lines and the statements expected back.
struct StatementsCase {
  const char* What;
  Lines Input;
  Lines Statements;
};

class ModelStatementsTest : public testing::TestWithParam<StatementsCase> {};

// Each row runs through ModelStatements and compares the whole statement list, order included.
TEST_P(ModelStatementsTest, CompleteStatements) {
  EXPECT_EQ(quor::ModelStatements(GetParam().Input), GetParam().Statements) << GetParam().What;
}

// Lines starting with "+" join the open statement with one space; a "*" comment keeps it open for
// a continuation, but when the next real line is none, or the file ends, that statement is
// dropped; empty lines close it, and trailing blanks and CR are trimmed. An indented " + B" is no
// continuation and comes back as its own statement " B".
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelStatementsTest,
    testing::Values(StatementsCase{"one line each", {".MODEL A D", "  .MODEL B D  "}, {".MODEL A D", ".MODEL B D"}},
                    StatementsCase{"continued",
                                   {".MODEL D1 XSIMCODE(FILE=\"a.scb\"", "+ DATA=1)", ".END"},
                                   {".MODEL D1 XSIMCODE(FILE=\"a.scb\" DATA=1)", ".END"}},
                    StatementsCase{"continued twice, blanks trimmed", {"A", "+B ", "+   C"}, {"A B C"}},
                    StatementsCase{"followed by a comment, then an ordinary line", {".MODEL X", "* note", "Y"}, {"Y"}},
                    StatementsCase{"comment between a statement and its continuation", {"A", "* note", "+ B"}, {"A B"}},
                    StatementsCase{"empty lines end statements and are none", {"A", "", "", "B"}, {"A", "B"}},
                    StatementsCase{"last line is a comment", {"A", "*"}, {}},
                    StatementsCase{
                        "an indented continuation does not hold the statement back", {"A", " + B"}, {"A", " B"}},
                    StatementsCase{"CR line ends", {"A\r", "+B\r"}, {"A B"}}));

// A statement and the expected result: a name, an empty string, or no value at all.
struct SimcodeCase {
  const char* Statement;
  std::optional<std::string> Name;
};

class SimcodeFileNameTest : public testing::TestWithParam<SimcodeCase> {};

TEST_P(SimcodeFileNameTest, NameOfTheFileArgument) {
  EXPECT_EQ(quor::SimcodeFileName(GetParam().Statement), GetParam().Name) << GetParam().Statement;
}

// FILE is found in any letter case, with or without brackets, and the name is taken between its
// quotes; an unclosed or missing quote gives an empty name, while a statement without FILE, with a
// model type other than XSIMCODE or with a first word other than .MODEL gives no value.
INSTANTIATE_TEST_SUITE_P(Cases, SimcodeFileNameTest,
                         testing::Values(SimcodeCase{".MODEL D1 XSIMCODE(FILE=\"{MODEL_PATH}LVC.scb\" FUNC=X)",
                                                     "{MODEL_PATH}LVC.scb"},
                                         SimcodeCase{".model d1 xsimcode(file=\"Lvc.scb\")", "Lvc.scb"},
                                         SimcodeCase{".MODEL D1 XSIMCODE FILE=\"Sub\\LVC.scb\"", "Sub\\LVC.scb"},
                                         SimcodeCase{".MODEL D1 XSIMCODE(FILE=\"LVC.scb", ""},
                                         SimcodeCase{".MODEL D1 XSIMCODE(FILE=LVC.scb)", ""},
                                         SimcodeCase{".MODEL D1 XSIMCODE(DATA=1)", std::nullopt},
                                         SimcodeCase{".MODEL D1 D(IS=1 FILE=\"x\")", std::nullopt},
                                         SimcodeCase{"X1 .MODEL XSIMCODE FILE=\"x\"", std::nullopt}));

}  // namespace
