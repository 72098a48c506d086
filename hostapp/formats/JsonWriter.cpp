/*
 * Turns a stored tree back into writer calls, so a value held as a tree can be written in the same
 * stream as directly written output. Value recurses through arrays and objects and hands objects
 * to Members; null, and any kind not listed, writes a JSON null.
 */
#include "hostapp/formats/JsonWriter.h"

#include <algorithm>

namespace qh {

void TJsonWriter::Value(const TJson& value) {
  switch (value.type()) {
    case TJson::value_t::object:
      BeginObject();
      Members(value);
      return EndObject();
    case TJson::value_t::array:
      BeginArray();
      for (const TJson& element : value) Value(element);
      return EndArray();
    case TJson::value_t::string: return String(value.get_ref<const std::string&>());
    case TJson::value_t::boolean: return Boolean(value.get<bool>());
    case TJson::value_t::number_integer: return Integer(value.get<long long>());
    case TJson::value_t::number_unsigned: return Unsigned(value.get<unsigned long long>());
    case TJson::value_t::number_float: return Double(value.get<double>());
    default: return Null();
  }
}

// A null object writes nothing. Skip names are compared exactly, and the members that remain are
// written in the tree's stored order.
void TJsonWriter::Members(const TJson& object, std::initializer_list<const char*> skip) {
  if (object.is_null()) return;
  for (const auto& member : object.get_ref<const TJson::object_t&>()) {
    const std::string& key = member.first;
    if (std::any_of(skip.begin(), skip.end(), [&](const char* s) { return key == s; })) continue;
    Key(key);
    Value(member.second);
  }
}

}  // namespace qh
