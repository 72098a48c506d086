#pragma once
// Writes JSON text straight from the host's objects, without building a
// tree first: two-space indentation, keys in the order they are written,
// numbers and strings in exactly the forms DumpJson gives.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/Json.h"

namespace qh {

class TJsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The key of the next member of the open object.
  void Key(std::string_view key);

  void String(std::string_view text);
  void Boolean(bool value);
  void Integer(long long value);
  void Unsigned(unsigned long long value);
  void Double(double value);
  void Null();
  // A whole value as DumpJson writes it at this place.
  void Value(const TJson& value);
  // The members of object (an object) into the open object, but those
  // named in skip.
  void Members(const TJson& object, std::initializer_list<const char*> skip = {});

  // Member shorthands.
  void Field(std::string_view key, std::string_view text) { Key(key), String(text); }
  void Field(std::string_view key, const char* text) { Key(key), String(text); }
  void Field(std::string_view key, const std::string& text) { Key(key), String(text); }
  void Field(std::string_view key, bool value) { Key(key), Boolean(value); }
  void Field(std::string_view key, int value) { Key(key), Integer(value); }
  void Field(std::string_view key, long long value) { Key(key), Integer(value); }

  // The text written so far, with the final line break.
  std::string Finish();

 private:
  // Before any value: the separator and indentation its place needs.
  void Place();
  void Open(char bracket);
  void Close(char bracket);
  void Indent();
  void Escaped(std::string_view text);

  std::string out_;
  // Per open container: whether it has had a member yet.
  std::vector<bool> filled_;
  bool afterKey_ = false;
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
