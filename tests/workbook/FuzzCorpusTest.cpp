// Replays the fuzzer's corpus: every input parses or fails with an
// WorkbookError; any other exception, a crash or a hang is a bug.
#include <gtest/gtest.h>

#include <filesystem>

#include "BiffBuilder.h"
#include "tests/support/TestSupport.h"
#include "workbook/fuzz/FuzzOneInput.h"

namespace {

TEST(FuzzCorpusTest, EveryInputParsesOrFailsCleanly) {
  const std::filesystem::path corpus = quortest::SourceDir() + "workbook/fuzz/corpus";
  int inputs = 0, parsed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const xlstest::Bytes bytes = xlstest::ReadBytes(entry.path().string());
    SCOPED_TRACE(entry.path().filename().string());
    ++inputs;
    parsed += workbook::FuzzOneInput(bytes.data(), bytes.size());
  }
  EXPECT_GT(inputs, 0);
  EXPECT_GT(parsed, 0);  // the seeds are good workbooks
}

// The same for the zip packages (.xlsx, .ods) of the second fuzzer.
TEST(FuzzCorpusTest, EveryZipInputParsesOrFailsCleanly) {
  const std::filesystem::path corpus = quortest::SourceDir() + "workbook/fuzz/zip-corpus";
  int inputs = 0, parsed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const xlstest::Bytes bytes = xlstest::ReadBytes(entry.path().string());
    SCOPED_TRACE(entry.path().filename().string());
    ++inputs;
    parsed += workbook::FuzzOneZipInput(bytes.data(), bytes.size());
  }
  EXPECT_GT(inputs, 0);
  EXPECT_GT(parsed, 0);
}

}  // namespace
