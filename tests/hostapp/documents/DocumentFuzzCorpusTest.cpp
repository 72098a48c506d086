// Replays the document fuzzer's corpus through the JSON and INI readers and
// the library loaders: every input loads or fails with EJsonFormat; any
// other exception, a crash or a hang is a bug.
#include <gtest/gtest.h>

#include <filesystem>

#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"
#include "hostapp/fuzz/FuzzOneDocument.h"
#include "tests/support/TestSupport.h"

namespace {

template <class Document>
bool Loads(const std::string& text) {
  try {
    Document::Load("/fuzz/input", text);
    return true;
  } catch (const qh::EJsonFormat&) {
    return false;
  }
}

TEST(DocumentFuzzCorpus, EveryInputLoadsOrFailsCleanly) {
  const std::filesystem::path corpus = quortest::SourceDir() + "hostapp/fuzz/corpus";
  int inputs = 0, parsed = 0, libraries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string text = quortest::ReadFile(entry.path().string());
    SCOPED_TRACE(entry.path().filename().string());
    ++inputs;
    parsed += qh::FuzzOneDocument(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    libraries += Loads<qh::TSchLibDocument>(text) + Loads<qh::TPcbLibDocument>(text);
  }
  EXPECT_GT(inputs, 0);
  EXPECT_GT(parsed, 0);
  EXPECT_GT(libraries, 0);  // the seeds are good libraries
}

}  // namespace
