#pragma once
// Model links of a library component (TComponentImplementation, and
// TPcb3dImplementation for a 3D model): which footprint, 3D model,
// simulation or signal-integrity model it uses, with the model's parameters
// (TParameter), and how a link is written into a host schematic component.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Sch.h"
#include "shell/HostServices.h"

namespace quor {

struct TParameter {
  // Type codes of a parameter value.
  enum : int { Text = 0, Boolean = 1, Integer = 2, Float = 3 };

  TParameter(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}

  std::string Name;
  std::string Value;
  int TypeCode = Text;
};

class TComponentImplementation {
 public:
  // kind: "PCBLIB", "SIM", "SI" or "PCB3DLib".
  explicit TComponentImplementation(std::string kind);
  virtual ~TComponentImplementation() = default;
  TComponentImplementation(const TComponentImplementation&) = delete;
  TComponentImplementation& operator=(const TComponentImplementation&) = delete;

  // Adds the link to a host schematic component as a new implementation
  // object with its parameter objects. Host failures raise EHostError;
  // whatever was written before stays.
  virtual void ApplyTo(host::ISch_Component& component) const;

  // First parameter with that name (letter case ignored), or nullptr.
  const TParameter* FindParameter(std::string_view name) const;

  std::string Description = "ModelDescription";
  std::string ModelName = "ModelName";
  std::string ModelKind;
  std::string DataFile;
  std::string MapText;
  std::vector<TParameter> Parameters;
};

// A 3D model link: when applied, the model's data file is linked as well.
class TPcb3dImplementation : public TComponentImplementation {
 public:
  using TComponentImplementation::TComponentImplementation;

  void ApplyTo(host::ISch_Component& component) const override;
};

// Both absent, or name and value equal with letter case ignored (the type
// code is not compared).
bool SameParameter(const TParameter* a, const TParameter* b);
// Both absent, or all texts equal with letter case ignored and the
// parameters pairwise the same in list order.
bool SameImplementation(const TComponentImplementation* a, const TComponentImplementation* b);

// The direct children of one kind of a schematic container, each taken as
// interface I, in the container's order. Host failures raise EHostError.
template <class I>
std::vector<host::Ref<I>> SchChildren(host::ISch_BasicContainer& container, int kind) {
  host::Ref<host::ISch_Iterator> iterator;
  Check(container.SchIterator_Create(iterator), "Could not iterate a schematic object");
  if (!iterator) throw EHostError("Could not iterate a schematic object");
  // The iterator goes back to its container whatever happens on the way.
  struct Release {
    host::ISch_BasicContainer& Container;
    host::ISch_Iterator* Iterator;
    ~Release() { Container.SchIterator_Destroy(Iterator); }
  } release{container, iterator.Get()};
  Check(iterator->SetState_IterationDepth(host::eIterateFirstLevel), "Could not set up an iterator");
  Check(iterator->AddFilter_ObjectSet(host::MkSchSet(kind)), "Could not set up an iterator");
  std::vector<host::Ref<I>> children;
  host::Ref<host::ISch_GraphicalObject> object;
  Check(iterator->FirstSchObject(object), "Could not iterate a schematic object");
  while (object) {
    if (auto child = object.As<I>()) children.push_back(std::move(child));
    Check(iterator->NextSchObject(object), "Could not iterate a schematic object");
  }
  return children;
}

}  // namespace quor
