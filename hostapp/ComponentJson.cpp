/*
 * Turns a record into JSON by building a TQuorComponent from it and listing its name, description,
 * designator, parameters, model links and the errors and warnings raised while building. A
 * conversion error during the build yields a single "error" member instead.
 */
#include "hostapp/ComponentJson.h"

#include "components/QuorComponent.h"

namespace qh {

namespace {

TJson LinkJson(const char* role, const quor::TComponentImplementation& link) {
  TJson parameters = TJson::array();
  for (const quor::TParameter& p : link.Parameters)
    parameters.push_back({{"name", p.Name}, {"value", p.Value}, {"type", p.TypeCode}});
  return {{"link", role},
          {"modelKind", link.ModelKind},
          {"modelName", link.ModelName},
          {"description", link.Description},
          {"dataFile", link.DataFile},
          {"map", link.MapText},
          {"parameters", parameters}};
}

TJson LinksJson(const quor::TQuorComponent& component) {
  TJson links = TJson::array();
  // Links that are null are skipped, so the array holds only the links present. They appear in a
  // fixed order: footprint, the extra footprints, 3D, simulation, and SI.
  auto add = [&](const char* role, const quor::TComponentImplementation* link) {
    if (link) links.push_back(LinkJson(role, *link));
  };
  add("FootprintLink", component.FootprintLink());
  for (int entry = 1; entry <= quor::cExtraFootprintCount; ++entry) {
    // Extra footprint roles are numbered from 1, for example "ExtraFootprintLink1", up to
    // cExtraFootprintCount.
    const std::string role = "ExtraFootprintLink" + std::to_string(entry);
    add(role.c_str(), component.ExtraFootprintLink(entry));
  }
  add("Pcb3dLink", component.Pcb3dLink());
  add("SimLink", component.SimLink());
  add("SiLink", component.SiLink());
  return links;
}

template <class List>
TJson DiagnosticsJson(const List& diagnostics) {
  TJson json = TJson::array();
  for (const auto& d : diagnostics)
    json.push_back({{"kind", d->Kind()},
                    {"name", quor::KindName(d->Kind())},
                    {"subject", d->Subject()},
                    {"text", quor::Describe(*d)}});
  return json;
}

}  // namespace

TJson ComponentJson(const quor::TRecord& record) {
  try {
    const quor::TQuorComponent component(record);
    return {{"name", component.Name()},
            {"description", component.Description()},
            {"designator", component.DefaultDesignator()},
            {"parameters", component.Parameters()},
            {"links", LinksJson(component)},
            {"errors", DiagnosticsJson(component.Errors())},
            {"warnings", DiagnosticsJson(component.Warnings())}};
  } catch (const quor::EConvertError& error) {
    return {{"error", error.what()}};
  }
}

}  // namespace qh
