// libFuzzer entry: a zip package (.xlsx or .ods), opened and then read the
// way the record reader reads it.
#include <cstddef>
#include <cstdint>

#include "workbook/fuzz/FuzzOneInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  workbook::FuzzOneZipInput(data, size);
  return 0;
}
