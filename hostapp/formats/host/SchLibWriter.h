#pragma once
// The one writer of .SchLib files: values to text.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

#include "hostapp/formats/JsonWriter.h"
#include "hostapp/formats/host/SchLibValues.h"
#include "hostapp/formats/host/WrittenSpan.h"

namespace qh {

// The whole document; with spans (writer collecting): where each
// component's members went (from the line break before the first to the
// end of the last).
void WriteSchLib(TJsonWriter& out, const TSchLibrary& library, std::vector<TWrittenSpan>* spans = nullptr);
// The whole document of count components, each made by componentAt when it
// is written, so that a long library is never held whole.
void WriteSchLib(TJsonWriter& out, std::size_t count, const std::function<TSymbol(std::size_t)>& componentAt);
void WriteSymbol(TJsonWriter& out, const TSymbol& symbol);
// The members of WriteSymbol without the braces, into the open object;
// kept unknown keys named in skip left out.
void WriteSymbolMembers(TJsonWriter& out, const TSymbol& symbol, std::initializer_list<const char*> skip = {});

}  // namespace qh
