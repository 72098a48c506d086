#pragma once
// The JSON view of records printed by `quorhost records`.
#include "hostapp/Json.h"
#include "records/Record.h"

namespace qh {

// One record with every field under its own name; further views of the
// record (its library component) are added to this object.
TJson RecordJson(const quor::TRecord& record);

}  // namespace qh
