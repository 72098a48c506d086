#pragma once
// The one reader of .SchLib files: text to values.
#include <initializer_list>
#include <string>

#include "hostapp/formats/Json.h"
#include "hostapp/formats/host/SchLibValues.h"

namespace qh {

// Reads a library file's text; raises EJsonFormat naming the line of a problem.
TSchLibrary ReadSchLib(const std::string& text);
// One component object, as a .SchLib or an integrated library holds it;
// keys in alsoKnown belong to the object that holds the symbol.
TSymbol ReadSymbol(const TJsonReader& in, std::initializer_list<const char*> alsoKnown = {});

}  // namespace qh
