#pragma once
// What a .PcbLib file holds, as plain values: footprints with their pads,
// 3D bodies and drawn primitives. Keys a reader does not know stay with
// the object they were on (Extra, null when none) and are written back
// there, so that geometry and other data survive a copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostapp/formats/Json.h"

namespace qh {

// The "format" a .PcbLib file names.
inline constexpr const char* cPcbLibFormat = "quorhost.PcbLib";

// Lengths in the host's units (1/10000 mil).
using TPcbCoord = std::int32_t;

struct TPcbPad {
  std::string Designator;
  long long X = 0;
  long long Y = 0;
  long long SizeX = 0;
  long long SizeY = 0;
  std::string Shape = "rect";
  std::string Layer = "top";
  long long Hole = 0;
  TJson Extra;
};

// A line, arc or text of a footprint; its geometry is in Extra.
struct TPcbDrawn {
  std::string Kind = "line";
  std::string Layer = "overlay";
  TJson Extra;
};

struct TPcbBody {
  std::string Identifier;
  TPcbCoord Height = 0;
  TPcbCoord Standoff = 0;
  TJson Extra;
};

// Pads and drawn primitives are never changed once read: copies of a
// footprint share them. A library holds thousands of pads.
struct TPcbFootprint {
  std::string Name;
  std::string Description;
  TPcbCoord Height = 0;
  std::vector<std::shared_ptr<const TPcbPad>> Pads;
  std::vector<TPcbBody> Bodies;
  std::vector<std::shared_ptr<const TPcbDrawn>> Primitives;
  TJson Extra;
};

struct TPcbLibrary {
  std::vector<TPcbFootprint> Footprints;
  TJson Extra;  // unknown keys of the root
};

}  // namespace qh
