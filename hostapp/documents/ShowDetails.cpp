#include "hostapp/documents/ShowDetails.h"

#include <cstdio>
#include <filesystem>

#include "hostapp/server/ExitStatus.h"
#include "common/Text.h"

namespace qh {

namespace {

std::string Text(const TJson& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

long long Number(const TJson& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<long long>() : 0;
}

// Host units of 1/10000 mil in millimetres.
double Millimetres(long long units) { return static_cast<double>(units) * 0.0254 / 10000.0; }

std::string ParameterLines(const TJson& parameters, const char* indent) {
  std::string out;
  for (const TJson& p : parameters)
    out += quor::Format("%sparameter %s = %s\n", indent, Text(p, "name").c_str(), Text(p, "text").c_str());
  return out;
}

std::string PinLines(const TJson& pins) {
  std::string out;
  for (const TJson& pin : pins)
    out += quor::Format("    pin %s \"%s\" %s at (%lld, %lld)\n", Text(pin, "designator").c_str(),
                        Text(pin, "name").c_str(), Text(pin, "electrical").c_str(), Number(pin, "x"),
                        Number(pin, "y"));
  return out;
}

std::string ModelLines(const TJson& implementations) {
  std::string out;
  for (const TJson& model : implementations) {
    out += quor::Format("    model %s %s \"%s\"\n", Text(model, "modelType").c_str(), Text(model, "modelName").c_str(),
                        Text(model, "description").c_str());
    out += ParameterLines(model.value("parameters", TJson::array()), "      ");
    for (const TJson& link : model.value("dataFileLinks", TJson::array()))
      out += quor::Format("      data file %s (%s %s)\n", Text(link, "location").c_str(), Text(link, "fileKind").c_str(),
                          Text(link, "entityName").c_str());
  }
  return out;
}

// The names a component is published under besides its own.
std::string AliasLines(const TJson& component) {
  std::string out;
  for (const TJson& alias : component.value("aliases", TJson::array()))
    if (alias.is_string()) out += "    alias " + alias.get<std::string>() + "\n";
  return out;
}

std::string ComponentDetails(const TJson& component) {
  return "  " + Text(component, "name") + "\n" + AliasLines(component) + ParameterLines(component.value("parameters", TJson::array()), "    ") +
         PinLines(component.value("pins", TJson::array())) +
         ModelLines(component.value("implementations", TJson::array()));
}

std::string FootprintDetails(const TJson& footprint) {
  std::string out = "  " + Text(footprint, "name") + "\n";
  for (const TJson& pad : footprint.value("pads", TJson::array()))
    out += quor::Format("    pad %s at (%.4f, %.4f) mm, %.4f x %.4f mm %s on %s, hole %.4f mm\n",
                        Text(pad, "designator").c_str(), Millimetres(Number(pad, "x")), Millimetres(Number(pad, "y")),
                        Millimetres(Number(pad, "sizeX")), Millimetres(Number(pad, "sizeY")),
                        Text(pad, "shape").c_str(), Text(pad, "layer").c_str(), Millimetres(Number(pad, "hole")));
  return out;
}

}  // namespace

std::string LibraryDetails(const TJson& library) {
  std::string out;
  for (const TJson& component : library.value("components", TJson::array())) out += ComponentDetails(component);
  for (const TJson& footprint : library.value("footprints", TJson::array())) out += FootprintDetails(footprint);
  return out;
}

std::string Pcb3dLibSummary(const std::string& path, std::string& problem) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || !std::filesystem::is_regular_file(path, error)) {
    problem = "cannot be read";
    return {};
  }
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
