/*
 * Reads a coordinate as a wide integer and reports through the reader's Fail any value that an
 * int32 host coordinate cannot hold.
 */
#include "hostapp/formats/host/HostFields.h"

#include <limits>
#include <string>

namespace qh {

std::int32_t ReadCoord(const TJsonReader& in, const char* key) {
  const long long value = in.Integer(key, 0);
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    in.Fail("\"" + std::string(key) + "\" is out of range");
  return static_cast<std::int32_t>(value);
}

}  // namespace qh
