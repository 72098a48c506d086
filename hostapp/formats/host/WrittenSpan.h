#pragma once
#include <cstddef>

namespace qh {

// Where an item went in the text a writer collected.
struct TWrittenSpan {
  std::size_t Begin = 0;
  std::size_t End = 0;
};

}  // namespace qh
