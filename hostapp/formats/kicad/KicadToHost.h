#pragma once
// KiCad's symbols and footprints as the host's library values, and the
// texts of ".SchLib" and ".PcbLib" files made of them. Each component and
// footprint keeps its KiCad source text among its kept keys, so that it can
// be written back as KiCad had it.
#include <cstdint>
#include <string>
#include <vector>

#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"
#include "hostapp/formats/kicad/KicadValues.h"

namespace qh::kicad {

// The kept keys of a host component or footprint made from a KiCad item.
// The whole KiCad text of the item: "(symbol ...)" as the library file has
// it, or the whole ".kicad_mod" file.
inline constexpr const char* cKicadKey = "kicad";
// Derived symbols: the source text of the symbol named in (extends ...).
inline constexpr const char* cKicadBaseKey = "kicadBase";
// The KiCad library the item came from ("Amplifier_Operational").
inline constexpr const char* cKicadLibraryKey = "kicadLibrary";

// The KiCad texts a host item keeps; empty when it came from elsewhere.
std::string KicadSourceOf(const qh::TSymbol& component);
std::string KicadBaseOf(const qh::TSymbol& component);
std::string KicadSourceOf(const qh::TPcbFootprint& footprint);

// Schematic lengths: 1/100 inch, so 2.54 mm (the 0.1 inch grid) is 10.
constexpr double cMmPerSymbolUnit = 0.254;
// PCB lengths: 1/10000 mil.
constexpr double cMmPerPcbUnit = 0.0254 / 10000.0;

int SymbolCoord(double mm);
// Raises std::range_error beyond the host's coordinate range.
std::int32_t PcbCoord(double mm);

// The footprint's height in mm by the rule the README names: a height in
// its name ("_H5.0mm"), else half the smaller side of its fabrication
// outline, else of its courtyard; 0 when it has none of them.
double FootprintHeightMm(const TFootprint& footprint);

// Whether every length of the footprint fits the host's coordinates
// (PcbCoord would raise otherwise).
bool FitsHostCoordinates(const TFootprint& footprint);

// One component or footprint as the host's. base is the symbol a derived
// one extends (null otherwise); library names the source.
qh::TSymbol HostComponent(const TSymbol& symbol, const TSymbol* base, const std::string& library);
qh::TPcbFootprint HostFootprint(const TFootprint& footprint, const std::string& library);

// The whole text of a ".SchLib" document of a symbol library, and of a
// ".PcbLib" document of footprints.
std::string SchLibText(const TSymbolLibrary& library, const std::string& libraryName);
std::string PcbLibText(const std::vector<TFootprint>& footprints, const std::string& libraryName);

}  // namespace qh::kicad
