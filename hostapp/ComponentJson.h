#pragma once
// The JSON view of the library component built from a record, printed by
// `quorhost records --components`.
#include "hostapp/Json.h"
#include "records/Record.h"

namespace qh {

// Description, designator, parameter lines, model links with their
// parameters and the diagnostics raised while building; a record whose
// component cannot be built gives {"error": message}.
TJson ComponentJson(const quor::TRecord& record);

}  // namespace qh
