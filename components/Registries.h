#pragma once
// The run engine's registries of source objects, keyed by name with ASCII
// letters folded. Matching reads them; the engine owns and fills them.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/Text.h"
#include "records/models/SimModelFile.h"

namespace quor {

class TSchematicSymbol;
class TPcbFootprint;

// Sorted keys, letter case ignored.
struct TNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

// Symbol name -> symbol of a source schematic library. The engine registers
// a name once (first library wins); a multimap so that a second entry of an
// equal name is visible to matching as a duplicate.
using RegisteredSymbols = std::multimap<std::string, std::unique_ptr<TSchematicSymbol>, TNameLess>;
// Footprint name -> footprint of a PCB working copy; one entry per working
// copy that holds the name, equal names kept in the order registered.
using RegisteredFootprints = std::multimap<std::string, std::unique_ptr<TPcbFootprint>, TNameLess>;
// Location text -> simulation model file; a second entry of a location is
// ignored (emplace keeps the first).
using RegisteredSimModels = std::map<std::string, std::unique_ptr<TSimModelFile>, TNameLess>;

}  // namespace quor
