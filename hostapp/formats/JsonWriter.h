#pragma once
// Writes JSON text straight from the host's objects, without building a
// tree first, in exactly the forms DumpJson gives; ill-formed UTF-8 is
// replaced as DumpJson replaces it.
#include <initializer_list>
#include <string>

#include "common/JsonWriter.h"
#include "hostapp/formats/Json.h"

namespace qh {

class TJsonWriter : public quor::TJsonWriter {
 public:
  TJsonWriter() : quor::TJsonWriter({.IllFormed = quor::EIllFormedUtf8::Replace}) {}

  // A whole value as DumpJson writes it at this place.
  void Value(const TJson& value);
  // The members of object (an object, or null for none) into the open
  // object, but those named in skip.
  void Members(const TJson& object, std::initializer_list<const char*> skip = {});
};

// Text of a whole document: its writer callback fills one value.
template <class Fill>
std::string WriteJsonText(Fill&& fill) {
  TJsonWriter writer;
  fill(writer);
  return writer.Finish();
}

// The tree of an object that writes itself (for readers off the hot path).
template <class T>
TJson JsonOf(const T& object) {
  return TJson::parse(WriteJsonText([&](TJsonWriter& writer) { object.Write(writer); }));
}

}  // namespace qh
