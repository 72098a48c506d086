#pragma once
// The one failure of the reader: the workbook cannot be read, and why.
#include <stdexcept>
#include <string>

namespace workbook {

class WorkbookError : public std::runtime_error {
 public:
  explicit WorkbookError(const std::string& problem) : std::runtime_error(problem) {}
};

}  // namespace workbook
