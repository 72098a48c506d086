#pragma once
// The one form of a document's path that the host compares: package files
// and open documents are told apart by it.
#include <string>

namespace qh {

// Full, lexically normal form of a document path ("\" or "/" separators);
// the path as given when there is no current folder to complete it.
std::string DocumentKey(const std::string& fileName);

}  // namespace qh
