#pragma once
// A KiCad 6 symbol library (".kicad_sym") built symbol by symbol: the host's
// own components are drawn anew in KiCad's units, symbols that came from
// KiCad are written back whole, and both carry the fields a publish sets.
// Problems with an item go to the sink; the item is still written as far as
// it can be, so nothing is left out silently.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/formats/host/SchLibValues.h"
#include "hostapp/formats/kicad/SExprWriter.h"

namespace qh::kicad {

// The file versions written: KiCad 6's, which every later KiCad opens.
constexpr long cSymbolLibVersion = 20211014;
constexpr const char* cGenerator = "quorhost";

// A property of a published symbol.
struct TSymbolField {
  std::string Key;
  std::string Value;
  bool Hidden = true;
};

// What a publish sets on one symbol: its name and its fields, "Reference",
// "Value", "Footprint" and "Datasheet" first.
struct TSymbolFields {
  std::string Name;
  std::vector<TSymbolField> Fields;
};

using TProblemSink = std::function<void(const std::string& problem)>;

class TSymbolWriter {
 public:
  // expectedSize: about the size of the library file, reserved at once.
  explicit TSymbolWriter(std::size_t expectedSize = 0);

  // A host component drawn as a KiCad symbol.
  void AddHostSymbol(const qh::TSymbol& component, const TSymbolFields& fields, const TProblemSink& problems);
  // A KiCad symbol's "(symbol ...)" text under a new name with the fields
  // set; a derived one is written whole, its base's drawing taken in
  // (base: the text of the symbol it extends, else empty). Raises
  // EKicadFormat when a text is not a symbol.
  void AddKicadSymbol(std::string_view source, std::string_view base, const TSymbolFields& fields);
  // A symbol that shares parent's drawing (written just before).
  void AddDerivedSymbol(const std::string& parent, const TSymbolFields& fields);

  std::size_t Count() const { return count_; }
  // The whole library file; nothing is added after it.
  std::string Finish() { return out_.Finish(); }

 private:
  TSExprWriter out_;
  std::size_t count_ = 0;
};

// Numbers as KiCad writes them: at most decimals places, no trailing
// zeros, never "-0".
std::string NumberText(double value, int decimals);

}  // namespace qh::kicad
