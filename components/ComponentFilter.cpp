/*
 * Builds preset filters and tests components: one passes by sharing any kind with the filter's
 * set, or by having none when clean ones are included.
 */
#include "components/ComponentFilter.h"

#include "components/QuorComponent.h"

namespace quor {

ComponentFilter ComponentFilter::ShowAll() { return {AllDiagnosticKinds(), true}; }

ComponentFilter ComponentFilter::OnlyKind(DiagnosticKind kind) {
  ComponentFilter filter;
  // A kind beyond the 32-bit set leaves it empty, so nothing passes.
  if (kind < filter.Kinds.size()) filter.Kinds.set(kind);
  return filter;
}

ComponentFilter ComponentFilter::OnlyClean() { return {TKindSet(), true}; }

bool Passes(const ComponentFilter& filter, const TQuorComponent& component) {
  const TKindSet kinds = component.DiagnosticKinds();
  return (filter.Kinds & kinds).any() || (kinds.none() && filter.IncludeClean);
}

}  // namespace quor
