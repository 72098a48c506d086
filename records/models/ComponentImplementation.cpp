// TComponentImplementation and TPcb3dImplementation: model links written
// into host schematic components.
#include "records/models/ComponentImplementation.h"

#include <algorithm>

#include "common/Text.h"

namespace quor {

namespace {

host::Ref<host::ISch_Implementation> AddImplementation(host::ISch_Component& component) {
  host::Ref<host::ISch_Implementation> implementation;
  // A success status can still leave implementation empty, and ApplyTo then writes nothing.
  Check(component.AddSchImplementation(implementation), "Could not add a model link to a component");
  return implementation;
}

void WriteFields(const TComponentImplementation& link, host::ISch_Implementation& implementation) {
  Check(implementation.SetModelName(link.ModelName), [&] { return "Could not set the model name " + link.ModelName; });
  Check(implementation.SetModelType(link.ModelKind), [&] { return "Could not set the model type " + link.ModelKind; });
  Check(implementation.SetDescription(link.Description), "Could not set a model description");
  // An empty map text leaves whatever pin map the host gave the new implementation.
  if (!link.MapText.empty())
    Check(implementation.SetMapAsString(link.MapText), "Could not set a model's pin map");
}

// A new implementation may already carry parameters of its own.
void RemoveParameters(host::ISch_Implementation& implementation) {
  // The parameters are listed first and removed afterwards, so removal never happens while the
  // host iterator is walking them.
  for (const auto& parameter : SchChildren<host::ISch_Parameter>(implementation, host::eParameter))
    Check(implementation.RemoveSchObject(parameter.Get()), "Could not remove a model parameter");
}

host::Ref<host::ISch_ServerInterface> SchematicServer() {
  auto server = SchServer();
  if (!server) throw EHostError("The schematic editor is not available");
  return server;
}

void AddParameters(const TComponentImplementation& link, host::ISch_Implementation& implementation) {
  // With no parameters, the schematic editor is not looked up, so a missing editor raises nothing
  // here.
  if (link.Parameters.empty()) return;
  const auto server = SchematicServer();
  for (const TParameter& parameter : link.Parameters) {
    host::Ref<host::ISch_GraphicalObject> object;
    Check(server->SchObjectFactory(host::eParameter, 0, object), "Could not create a model parameter");
    const auto created = object.As<host::ISch_Parameter>();
    // An object that is not a parameter interface is skipped without notice, and the loop goes on
    // with the next parameter.
    if (!created) continue;
    // Built only if a write fails, so a successful parameter costs no string.
    const auto what = [&] { return "Could not write the model parameter " + parameter.Name; };
    Check(created->SetName(parameter.Name), what);
    Check(created->SetText(parameter.Value), what);
    Check(created->SetParamType(parameter.TypeCode), what);
    Check(created->SetState(0), what);
    // The parameter joins the implementation only after its name, text, type and state are set.
    Check(implementation.AddSchObject(created.Get()), what);
  }
}

}  // namespace

TComponentImplementation::TComponentImplementation(std::string kind) : ModelKind(std::move(kind)) {}

void TComponentImplementation::ApplyTo(host::ISch_Component& component) const {
  const auto implementation = AddImplementation(component);
  // Fields come first, then the host's own parameters are removed, then this link's parameters are
  // added; removal after adding would delete the new ones too.
  if (!implementation) return;
  WriteFields(*this, *implementation);
  RemoveParameters(*implementation);
  AddParameters(*this, *implementation);
}

const TParameter* TComponentImplementation::FindParameter(std::string_view name) const {
  // This returns the first match in list order, so with duplicate names the later ones are never
  // found.
  const auto found = std::find_if(Parameters.begin(), Parameters.end(),
                                  [&](const TParameter& p) { return SameText(p.Name, name); });
  return found == Parameters.end() ? nullptr : &*found;
}

void TPcb3dImplementation::ApplyTo(host::ISch_Component& component) const {
  // The base adds the implementation and its parameters before the data file is linked.
  TComponentImplementation::ApplyTo(component);
  // The first implementation of this model type in the component's order:
  // the one just added unless the component already had one.
  for (const auto& implementation :
       SchChildren<host::ISch_Implementation>(component, host::eImplementation)) {
    std::string type;
    Check(implementation->GetModelType(type), "Could not read a model type");
    // When the component already had an implementation of this model type, that earlier one gets
    // the data file and the one just added gets none.
    if (!SameText(type, ModelKind)) continue;
    Check(implementation->AddDataFileLink(ModelName, DataFile, "PCB3DLib"),
          [&] { return "Could not link the 3D model file " + DataFile; });
    // Only one implementation is linked, so there is at most one link per call.
    return;
  }
}

bool SameParameter(const TParameter* a, const TParameter* b) {
  // Both null gives true, and exactly one null gives false.
  if (!a || !b) return a == b;
  return SameText(a->Name, b->Name) && SameText(a->Value, b->Value);
}

bool SameImplementation(const TComponentImplementation* a, const TComponentImplementation* b) {
  if (!a || !b) return a == b;
  if (!SameText(a->Description, b->Description) || !SameText(a->ModelName, b->ModelName) ||
      !SameText(a->ModelKind, b->ModelKind) || !SameText(a->DataFile, b->DataFile) ||
      !SameText(a->MapText, b->MapText) || a->Parameters.size() != b->Parameters.size())
    return false;
  // The type codes of the parameters play no part in the result.
  return std::equal(a->Parameters.begin(), a->Parameters.end(), b->Parameters.begin(),
                    [](const TParameter& x, const TParameter& y) { return SameParameter(&x, &y); });
}

}  // namespace quor
