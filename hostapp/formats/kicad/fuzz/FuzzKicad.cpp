// libFuzzer entry point for the KiCad readers.
#include <cstddef>
#include <cstdint>

#include "hostapp/formats/kicad/fuzz/FuzzOneKicadFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qh::kicad::FuzzOneKicadFile(data, size);
  return 0;
}
