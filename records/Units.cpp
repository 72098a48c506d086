#include "records/Units.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

namespace quor {

std::int32_t MmToCoord(double x) {
  const double units = x * 10000.0 / 0.0254;
  // nearbyint follows the current rounding mode, which is to-nearest-even
  // unless someone changed it; say so explicitly.
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(units);
  std::fesetround(previous);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max()))
    throw std::range_error("The length " + std::to_string(x) + " mm is out of the coordinate range");
  return static_cast<std::int32_t>(rounded);
}

}  // namespace quor
