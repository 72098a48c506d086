#pragma once
// The one reader of integrated libraries: text to values.
#include <string>

#include "hostapp/formats/host/IntLibValues.h"

namespace qh {

// Reads an integrated library's text; raises EJsonFormat naming the line
// of a problem.
TIntLibrary ReadIntLib(const std::string& text);

}  // namespace qh
