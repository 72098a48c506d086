#pragma once
// Millimetres in host coordinate units (1 mil = 10000 units).
#include <cstdint>
#include <stdexcept>

namespace quor {

// x × 10000 ÷ 0.0254 rounded to the nearest whole number, halves to even.
// Raises std::range_error when the result does not fit 32 bits.
std::int32_t MmToCoord(double x);

}  // namespace quor
