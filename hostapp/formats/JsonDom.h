#pragma once
// The quick reading of documents: a compact read-only tree parsed in one
// pass, taken only for texts that the careful parser (ParseJson) would read
// to the very same values; for any other text the caller takes the careful
// path, which also names the line of a problem.
#include <string>

#include <rapidjson/document.h>

#include "hostapp/formats/Json.h"
#include "hostapp/formats/JsonWriter.h"

namespace qh {

// Parses text into dom; false when the text is not one the quick path takes
// (a syntax error, nesting deeper than cMaxJsonDepth, a key given twice, a
// number out of range, an escaped low surrogate, a NUL byte).
bool ParseDom(const std::string& text, TDom& dom);

// The value as the careful parser would have built it.
TJson DomToJson(const TDomValue& value);

// Writes value as DumpJson writes the same document.
void WriteDom(TJsonWriter& writer, const TDomValue& value);

inline std::string_view DomText(const TDomValue& value) { return {value.GetString(), value.GetStringLength()}; }

}  // namespace qh
