// libFuzzer entry point for the host's document readers.
#include <cstddef>
#include <cstdint>

#include "hostapp/fuzz/FuzzOneDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qh::FuzzOneDocument(data, size);
  return 0;
}
