#pragma once
// What the readers and writers of the host's library formats share: lists
// of objects and lengths that must fit the host's coordinates.
#include <cstdint>
#include <vector>

#include "hostapp/formats/Json.h"
#include "hostapp/formats/JsonWriter.h"

namespace qh {

// The objects of the list under key (missing: none), each read by read.
template <class Read>
auto ReadList(const TJsonReader& in, const char* key, Read&& read) {
  std::vector<decltype(read(in))> out;
  const std::size_t count = in.ArraySize(key);
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(read(in.Element(key, i)));
  return out;
}

// The list under key, each item written by write.
template <class T, class Write>
void WriteList(TJsonWriter& out, quor::TCodeKey key, const std::vector<T>& items, Write&& write) {
  out.PlainKey(key.View());
  out.BeginArray();
  for (const T& item : items) write(out, item);
  out.EndArray();
}

// A library document: its "format" and "version", the list under listKey
// whose items body writes, and the root's kept keys.
template <class Body>
void WriteLibraryDocument(TJsonWriter& out, const char* format, quor::TCodeKey listKey, const TJson& extra,
                          Body&& body) {
  out.BeginObject();
  out.Field("format", format);
  out.Field("version", 1);
  out.PlainKey(listKey.View());
  out.BeginArray();
  body();
  out.EndArray();
  out.Members(extra);
  out.EndObject();
}

// A whole number under key (missing: 0) that fits a host coordinate.
std::int32_t ReadCoord(const TJsonReader& in, const char* key);

}  // namespace qh
