#pragma once
// KiCad footprint files (".kicad_mod") of published footprints: the host's
// own footprints converted (host units, y up -> mm, y down; pad shapes;
// layers), footprints that came from KiCad written back whole under their
// published name. Problems go to the sink; the footprint is still written
// as far as it can be.
#include <functional>
#include <string>
#include <string_view>

#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/kicad/SymbolWriter.h"

namespace qh::kicad {

constexpr long cFootprintVersion = 20211014;

// The path a footprint's 3D model reference is to name instead of path
// (path itself to keep it).
using TModelPaths = std::function<std::string(const std::string& path)>;

// A host footprint as a KiCad 6 footprint named name.
std::string HostFootprintText(const TPcbFootprint& footprint, const std::string& name,
                              const TProblemSink& problems);

// A KiCad footprint file's text under the published name, its 3D model
// references passed through models. Raises EKicadFormat when the text is
// not a footprint.
std::string KicadFootprintText(std::string_view source, const std::string& name, const TModelPaths& models);

}  // namespace qh::kicad
