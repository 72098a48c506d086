#pragma once
// The one writer of .PcbLib files: values to text.
#include <cstddef>
#include <functional>
#include <vector>

#include "hostapp/formats/JsonWriter.h"
#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/WrittenSpan.h"

namespace qh {

// The whole document; with spans (writer collecting): where each
// footprint's object went, from its opening brace to its end.
void WritePcbLib(TJsonWriter& out, const TPcbLibrary& library, std::vector<TWrittenSpan>* spans = nullptr);
// The whole document of count footprints, each made by footprintAt when it
// is written, so that a long library is never held whole.
void WritePcbLib(TJsonWriter& out, std::size_t count, const std::function<TPcbFootprint(std::size_t)>& footprintAt);
// One footprint object, as a .PcbLib or an integrated library holds it.
void WritePcbFootprint(TJsonWriter& out, const TPcbFootprint& footprint);

}  // namespace qh
