#pragma once
// The one reader of .SchLib files: text to values.
#include <string>

#include "hostapp/formats/Json.h"
#include "hostapp/formats/host/SchLibValues.h"

namespace qh {

// Reads a library file's text; raises EJsonFormat naming the line of a problem.
TSchLibrary ReadSchLib(const std::string& text);
// One component object, as a .SchLib or an integrated library holds it.
TSymbol ReadSymbol(const TJsonReader& in);

}  // namespace qh
