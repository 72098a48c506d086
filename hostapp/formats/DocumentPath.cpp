/*
 * Turns a document path into the absolute, lexically normal form the host uses to compare
 * documents.
 */
#include "hostapp/formats/DocumentPath.h"

#include <filesystem>

#include "common/Text.h"

namespace qh {

std::string DocumentKey(const std::string& fileName) {
  std::error_code error;
  auto path = std::filesystem::absolute(quor::NormalizePathDelims(fileName), error);
  if (error) return fileName;
  return path.lexically_normal().string();
}

}  // namespace qh
