#pragma once
// The one failure of the reader: the workbook cannot be read, and why.
#include <stdexcept>
#include <string>

namespace workbook {

class XlsError : public std::runtime_error {
 public:
  explicit XlsError(const std::string& problem) : std::runtime_error(problem) {}
};

}  // namespace workbook
