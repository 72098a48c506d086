// Replays the KiCad fuzzer's corpus: every input reads or fails with
// EKicadFormat; any other exception, a crash or a hang is a bug.
#include <gtest/gtest.h>

#include <filesystem>

#include "hostapp/formats/kicad/fuzz/FuzzOneKicadFile.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(KicadFuzzCorpus, EveryInputReadsOrFailsCleanly) {
  const std::filesystem::path corpus = quortest::SourceDir() + "/hostapp/formats/kicad/fuzz/corpus";
  int inputs = 0, read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string text = quortest::ReadFile(entry.path().string());
    SCOPED_TRACE(entry.path().filename().string());
    ++inputs;
    read += qh::kicad::FuzzOneKicadFile(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  EXPECT_GT(inputs, 0);
  EXPECT_GT(read, 0);  // the seeds are good libraries
}

}  // namespace
