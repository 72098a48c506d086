#pragma once
// Which components the component list shows, by the kinds of diagnostics
// they carry.
#include <cstddef>

#include "components/Diagnostics.h"

namespace quor {

class TQuorComponent;

struct ComponentFilter {
  // Kinds whose components pass.
  TKindSet Kinds;
  // Components without any diagnostic pass.
  bool IncludeClean = false;

  // Every kind and the clean components: everything is shown.
  static ComponentFilter ShowAll();
  // Only the components with a diagnostic of kind.
  static ComponentFilter OnlyKind(DiagnosticKind kind);
  // Only the components without diagnostics.
  static ComponentFilter OnlyClean();
};

bool Passes(const ComponentFilter& filter, const TQuorComponent& component);

// Number of components that pass; components is a range of pointers (owning
// or plain) to components.
template <class Range>
std::size_t Count(const ComponentFilter& filter, const Range& components) {
  std::size_t count = 0;
  for (const auto& component : components)
    if (Passes(filter, *component)) ++count;
  return count;
}

}  // namespace quor
