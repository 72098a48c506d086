/*
 * Builds the indented lines that detail a library's contents, and the one-line summary of a 3D
 * model library. Each helper returns newline-ended lines, and the public LibraryDetails overloads
 * only join them. A symbol gives its name, aliases, parameters, pins and models. A footprint gives
 * its name and pads. An integrated library lists all its symbols before all its footprints.
 * Pcb3dLibSummary looks only at the file's size and whether it is a regular file. ShowPcb3dLib
 * prints that line to standard output, or the problem to standard error.
 */
#include "hostapp/documents/ShowDetails.h"

#include <cstdio>
#include <filesystem>

#include "hostapp/server/ExitStatus.h"
#include "common/Text.h"
#include "hostapp/formats/host/Drawing.h"

namespace qh {

namespace {

// Host units of 1/10000 mil in millimetres.
double Millimetres(long long units) { return static_cast<double>(units) * 0.0254 / 10000.0; }

// The indent lets the same lines sit under a symbol (four spaces) or under one of its models
// (six).
std::string ParameterLines(const TSymbolParameters& parameters, const char* indent) {
  std::string out;
  for (const auto& p : parameters)
    out += quor::Format("%sparameter %s = %s\n", indent, p->Name.c_str(), p->Text.c_str());
  return out;
}

std::string PinLines(const std::vector<TSymbolPin>& pins) {
  std::string out;
  for (const TSymbolPin& pin : pins) {
    // PinPlaceOf supplies the electrical type and the coordinates, which are printed as whole host
    // units with no conversion, unlike pad measures.
    const TSchPinPlace place = PinPlaceOf(pin);
    out += quor::Format("    pin %s \"%s\" %s at (%lld, %lld)\n", pin.Designator.c_str(), pin.Name.c_str(),
                        place.Electrical.c_str(), place.X, place.Y);
  }
  return out;
}

std::string ModelLines(const std::vector<TSymbolImplementation>& implementations) {
  std::string out;
  for (const TSymbolImplementation& model : implementations) {
    out += quor::Format("    model %s %s \"%s\"\n", model.ModelType.c_str(), model.ModelName.c_str(),
                        model.Description.c_str());
    out += ParameterLines(model.Parameters, "      ");
    // A model's data file links are printed under it, after its parameters.
    for (const TDataFileLink& link : model.DataFileLinks)
      out += quor::Format("      data file %s (%s %s)\n", link.Location.c_str(), link.FileKind.c_str(),
                          link.EntityName.c_str());
  }
  return out;
}

// The names a symbol is published under besides its own.
std::string AliasLines(const TSymbol& symbol) {
  std::string out;
  for (const std::string& alias : symbol.Aliases) out += "    alias " + alias + "\n";
  return out;
}

std::string SymbolDetails(const TSymbol& symbol) {
  // Pins is reached through a pointer, so every symbol passed in must have one set.
  return "  " + symbol.Name + "\n" + AliasLines(symbol) + ParameterLines(symbol.Parameters, "    ") +
         PinLines(symbol.Pins->Pins) + ModelLines(symbol.Implementations);
}

std::string FootprintDetails(const TPcbFootprint& footprint) {
  std::string out = "  " + footprint.Name + "\n";
  // Each pad length goes through Millimetres: 393700 host units give 393700 × 0.0254 / 10000 =
  // 1.0000 mm, printed to four decimals.
  for (const auto& pad : footprint.Pads)
    out += quor::Format("    pad %s at (%.4f, %.4f) mm, %.4f x %.4f mm %s on %s, hole %.4f mm\n",
                        pad->Designator.c_str(), Millimetres(pad->X), Millimetres(pad->Y), Millimetres(pad->SizeX),
                        Millimetres(pad->SizeY), pad->Shape.c_str(), pad->Layer.c_str(), Millimetres(pad->Hole));
  return out;
}

std::string FootprintsDetails(const std::vector<TPcbFootprint>& footprints) {
  std::string out;
  for (const TPcbFootprint& footprint : footprints) out += FootprintDetails(footprint);
  return out;
}

}  // namespace

std::string LibraryDetails(const TSchLibrary& library) {
  std::string out;
  for (const TSymbol& symbol : library.Components) out += SymbolDetails(symbol);
  return out;
}

std::string LibraryDetails(const TPcbLibrary& library) { return FootprintsDetails(library.Footprints); }

std::string LibraryDetails(const TIntLibrary& library) {
  std::string out;
  // The symbols of all components come first, and only then the library's footprints.
  for (const TIntLibComponent& component : library.Components) out += SymbolDetails(component.Symbol);
  return out + FootprintsDetails(library.Footprints);
}

std::string Pcb3dLibSummary(const std::string& path, std::string& problem) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // A missing path, a folder, or an error from either call all give the same problem text.
  if (error || !std::filesystem::is_regular_file(path, error)) {
    problem = "cannot be read";
    return {};
  }
  // Clearing problem is what marks the summary as valid, because ShowPcb3dLib tests problem rather
  // than the returned text.
  problem.clear();
  return quor::Format("%s: 3D model library, %llu bytes (copied whole when published, never parsed)\n",
                      quor::ExtractFileName(path).c_str(), static_cast<unsigned long long>(size));
}

int ShowPcb3dLib(const std::string& path) {
  std::string problem;
  const std::string summary = Pcb3dLibSummary(path, problem);
  if (!problem.empty()) {
    std::fprintf(stderr, "quorhost: %s: %s\n", path.c_str(), problem.c_str());
    return cExitFailure;
  }
  std::fputs(summary.c_str(), stdout);
  return cExitOk;
}

}  // namespace qh
