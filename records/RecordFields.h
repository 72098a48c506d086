#pragma once
// Every field of a record under its own name, in the order the records
// report writes them: dumps of a record go through this one list.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/Record.h"

namespace quor {

// The numbered texts of a record (notes, parameters, links) in number order.
using TTextsOf = std::span<const std::string> (*)(const TRecord&);

// Where a field's value lives, which also tells its JSON form: a number, a
// truth value, a text, a list of texts, or the list of further PCB models.
using TFieldMember =
    std::variant<int TRecord::*, bool TRecord::*, TRecordText TRecord::*, TTextsOf, TPCBModels TRecord::*>;

struct TRecordField {
  std::string_view Name;
  TFieldMember Member;
};

// The sheet row ("row") first, then every field the sheet fills.
const std::vector<TRecordField>& RecordFields();
// The name of each text of a TPCBModel, by element number.
const std::array<std::string_view, 7>& PcbModelElementNames();

}  // namespace quor
