#pragma once
// Reading KiCad's library files into values: symbol libraries
// (".kicad_sym", "kicad_symbol_lib") and footprints (".kicad_mod",
// "footprint", or the older "module"). Every reader raises EKicadFormat
// naming the file and the line of the first problem.
#include <string>
#include <string_view>

#include "hostapp/formats/kicad/KicadValues.h"
#include "hostapp/formats/kicad/SExpr.h"

namespace qh::kicad {

// The first file version of KiCad 6, the oldest these readers are made for;
// older files are read as far as their forms are known.
constexpr long cKicad6Version = 20211014;

TSymbolLibrary ReadSymbolLibrary(std::string_view text, const std::string& file);
TFootprint ReadFootprint(std::string_view text, const std::string& file);

// The footprint's name as its file names it (the file name without
// ".kicad_mod"), for footprints whose text does not say.
std::string FootprintNameOfFile(const std::string& path);

}  // namespace qh::kicad
