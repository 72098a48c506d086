#pragma once
// What a .SchLib file holds, as plain values: symbols with their texts,
// parameters, pins, model links, aliases and graphics. Keys a reader does
// not know stay with the object they were on (Extra, null when none) and
// are written back there.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostapp/formats/Json.h"

namespace qh {

// The "format" a .SchLib file names.
inline constexpr const char* cSchLibFormat = "quorhost.SchLib";

struct TSymbolParameter {
  std::string Name;
  std::string Text;
  bool Hidden = true;
  int ValueType = 0;  // 0 to 3
  int State = 0;
  TJson Extra;
};

// Parameters are many and seldom changed: copies of a symbol share them.
using TSymbolParameters = std::vector<std::shared_ptr<const TSymbolParameter>>;

// The designator and the comment: a text and whether it is hidden.
struct TSymbolText {
  std::string Text;
  bool Hidden = false;
  TJson Extra;
};

// Where a pin stands, as its file gives it.
struct TSchPinPlace {
  long long X = 0;
  long long Y = 0;
  long long Length = 30;
  long long Orientation = 0;
  std::string Electrical = "passive";
};

struct TSymbolPin {
  std::string Designator;
  std::string Name;
  std::string Description;
  std::optional<TSchPinPlace> Place;  // none for a pin made by the factory
  TSymbolParameters Parameters;
  TJson Extra;
};

// The pins of a symbol, shared by its copies. The many copies of one symbol
// write their pins by copying the text they were last written as.
struct TSymbolPins {
  std::vector<TSymbolPin> Pins;
  // The writer's: that text, and the indentation of the line it starts on.
  mutable std::string Text;
  mutable std::size_t TextIndent = std::string::npos;
};

struct TDataFileLink {
  std::string EntityName;
  std::string Location;
  std::string FileKind;
  TJson Extra;
};

// A model link of a symbol.
struct TSymbolImplementation {
  std::string ModelName;
  std::string ModelType;
  std::string Description;
  std::string Map;
  TSymbolParameters Parameters;
  std::vector<TDataFileLink> DataFileLinks;
  TJson Extra;
};

struct TSymbol {
  std::string Name;
  std::vector<std::string> Aliases;
  std::string Description;
  std::string SheetPartFileName;
  TSymbolText Designator{"", false, {}};
  TSymbolText Comment{"", true, {}};
  int State = 0;
  TSymbolParameters Parameters;
  std::shared_ptr<const TSymbolPins> Pins;  // never null
  std::vector<TSymbolImplementation> Implementations;
  std::shared_ptr<const TJson> Graphics;  // an array shared by copies; null when none
  TJson Extra;
};

struct TSchLibrary {
  std::vector<TSymbol> Components;
  TJson Extra;  // unknown keys of the root
};

}  // namespace qh
