#pragma once
// The one reader of .PcbLib files: text to values.
#include <string>

#include "hostapp/formats/Json.h"
#include "hostapp/formats/host/PcbLibValues.h"

namespace qh {

// Reads a library file's text; raises EJsonFormat naming the line of a problem.
TPcbLibrary ReadPcbLib(const std::string& text);
// One footprint object, as a .PcbLib or an integrated library holds it.
TPcbFootprint ReadPcbFootprint(const TJsonReader& in);

}  // namespace qh
