#pragma once
// One fuzz input through the KiCad readers: parsed as a symbol library and
// as a footprint, converted into the host's library texts, and its tree
// written and parsed back. Shared by the fuzzer and the test that replays
// its corpus.
#include <cstddef>
#include <cstdint>

namespace qh::kicad {

// Returns whether the input read as a symbol library or a footprint; a
// failure to read is an EKicadFormat (or a range error of a length beyond
// the host's coordinates), anything else is a bug.
bool FuzzOneKicadFile(const std::uint8_t* data, std::size_t size);

}  // namespace qh::kicad
