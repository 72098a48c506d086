#pragma once
// One fuzz input through the BIFF parser and every query. Shared by the
// fuzzer and the test that replays its corpus.
#include <cstddef>
#include <cstdint>

namespace workbook {

// Returns whether the input parsed as a workbook; a failure to parse is
// an WorkbookError, anything else (a crash, another exception) is a bug.
bool FuzzOneInput(const std::uint8_t* data, std::size_t size);
// The same for a zip package (.xlsx or .ods) in memory.
bool FuzzOneZipInput(const std::uint8_t* data, std::size_t size);

}  // namespace workbook
