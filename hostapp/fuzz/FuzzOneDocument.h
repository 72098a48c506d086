#pragma once
// One fuzz input through the host's document readers: the JSON parser with
// its line bookkeeping and writer, checked against the quick reader and the
// library's own dump, the schematic and PCB library readers, and the INI
// reader. Shared by the fuzzer and the test that replays its corpus.
#include <cstddef>
#include <cstdint>

namespace qh {

// Returns whether the input parsed as JSON; a failure to parse is an
// EJsonFormat, anything else (a crash, another exception) is a bug.
bool FuzzOneDocument(const std::uint8_t* data, std::size_t size);

}  // namespace qh
