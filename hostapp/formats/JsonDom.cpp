#include "hostapp/formats/JsonDom.h"

#include <cmath>

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/Text.h"

namespace qh {

namespace {

// Recursion is bounded by the nesting PlainStructure allows, and the text's
// encoding has been checked by it.
constexpr unsigned cDomFlags = rapidjson::kParseFullPrecisionFlag;

// The bytes PlainStructure stops at; all others it passes at one look each.
constexpr std::array<bool, 256> cStructureBytes = [] {
  std::array<bool, 256> stops{};
  for (const char c : {'"', '\\', '{', '}', '[', ']', '\0'}) stops[static_cast<unsigned char>(c)] = true;
  for (std::size_t c = 0x80; c < 0x100; ++c) stops[c] = true;
  return stops;
}();

// Well-formed UTF-8 without a NUL byte, nesting within the bound and no
// escaped low surrogate (which the quick parser would take alone, where
// the careful one refuses it).
bool PlainStructure(const std::string& text) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!cStructureBytes[static_cast<unsigned char>(c)]) continue;
    if (c == '\0') return false;
    if (static_cast<unsigned char>(c) >= 0x80) {
      const std::size_t length = quor::Utf8SequenceLength(text, i);
      if (length == 0) return false;
      i += length - 1;
      continue;
    }
    if (inString) {
      if (c == '"') inString = false;
      if (c != '\\') continue;
      if (++i < text.size() && text[i] == 'u' && i + 2 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 'D') &&
          std::strchr("cdefCDEF", text[i + 2]) != nullptr)
        return false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') {
      if (++depth > cMaxJsonDepth) return false;
    } else if (c == '}' || c == ']') {
      depth -= depth > 0 ? 1 : 0;
    }
  }
  return true;
}

// Keys mostly differ in length or first letter: those are told apart
// without a call to compare them.
bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || a.front() == b.front()) && a == b;
}

bool DistinctKeys(const TDomValue& object) {
  const rapidjson::SizeType count = object.MemberCount();
  if (count <= 16) {
    for (auto a = object.MemberBegin(); a != object.MemberEnd(); ++a)
      for (auto b = a + 1; b != object.MemberEnd(); ++b)
        if (SameKey(DomText(a->name), DomText(b->name))) return false;
    return true;
  }
  std::unordered_set<std::string_view> seen;
  seen.reserve(count);
  for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m)
    if (!seen.insert(DomText(m->name)).second) return false;
  return true;
}

// The quick parser misreads numbers at the ends of a double's range (1.7e309
// within a document reads as -5e-308, where the careful parser refuses it):
// those are left to the careful parser.
bool PlainNumber(const TDomValue& value) {
  if (!value.IsDouble()) return true;
  const double magnitude = std::fabs(value.GetDouble());
  return std::isfinite(magnitude) && magnitude <= 1e300 && (magnitude == 0 || magnitude >= 1e-300);
}

// Every object of the tree has distinct keys and every number is plain;
// walked without recursion.
bool DistinctKeysThroughout(const TDomValue& root) {
  std::vector<const TDomValue*> pending{&root};
  while (!pending.empty()) {
    const TDomValue* value = pending.back();
    pending.pop_back();
    if (!PlainNumber(*value)) return false;
    if (value->IsObject()) {
      if (!DistinctKeys(*value)) return false;
      for (auto m = value->MemberBegin(); m != value->MemberEnd(); ++m)
        if (m->value.IsObject() || m->value.IsArray() || m->value.IsNumber()) pending.push_back(&m->value);
    } else if (value->IsArray()) {
      for (const TDomValue& element : value->GetArray())
        if (element.IsObject() || element.IsArray() || element.IsNumber()) pending.push_back(&element);
    }
  }
  return true;
}

}  // namespace

// Parsed in place in a copy the tree's own allocator holds: its strings
// then point into that copy rather than being copied one by one. A byte
// order mark is passed over, as the parser does when it reads a stream.
bool ParseDom(const std::string& text, TDom& dom) {
  if (!PlainStructure(text)) return false;
  std::string_view body = text;
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  char* copy = static_cast<char*>(dom.GetAllocator().Malloc(body.size() + 1));
  std::memcpy(copy, body.data(), body.size());
  copy[body.size()] = '\0';
  dom.ParseInsitu<cDomFlags>(copy);
  return !dom.HasParseError() && DistinctKeysThroughout(dom);
}

// Nesting is bounded by cMaxJsonDepth, so recursion stays shallow.
TJson DomToJson(const TDomValue& value) {
  switch (value.GetType()) {
    case rapidjson::kObjectType: {
      TJson out = TJson::object();
      auto& members = out.get_ref<TJson::object_t&>();
      members.reserve(value.MemberCount());
      for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
        members.emplace_back(std::string(DomText(m->name)), DomToJson(m->value));
      return out;
    }
    case rapidjson::kArrayType: {
      TJson out = TJson::array();
      auto& elements = out.get_ref<TJson::array_t&>();
      elements.reserve(value.Size());
      for (const TDomValue& element : value.GetArray()) elements.push_back(DomToJson(element));
      return out;
    }
    case rapidjson::kStringType: return TJson(std::string(DomText(value)));
    case rapidjson::kTrueType: return TJson(true);
    case rapidjson::kFalseType: return TJson(false);
    case rapidjson::kNumberType:
      if (value.IsUint64()) return TJson(static_cast<TJson::number_unsigned_t>(value.GetUint64()));
      if (value.IsInt64()) return TJson(static_cast<TJson::number_integer_t>(value.GetInt64()));
      return TJson(value.GetDouble());
    default: return TJson();
  }
}

void WriteDom(TJsonWriter& writer, const TDomValue& value) {
  switch (value.GetType()) {
    case rapidjson::kObjectType:
      writer.BeginObject();
      for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
        writer.Key(DomText(m->name));
        WriteDom(writer, m->value);
      }
      return writer.EndObject();
    case rapidjson::kArrayType:
      writer.BeginArray();
      for (const TDomValue& element : value.GetArray()) WriteDom(writer, element);
      return writer.EndArray();
    case rapidjson::kStringType: return writer.String(DomText(value));
    case rapidjson::kTrueType: return writer.Boolean(true);
    case rapidjson::kFalseType: return writer.Boolean(false);
    case rapidjson::kNumberType:
      if (value.IsUint64()) return writer.Unsigned(value.GetUint64());
      if (value.IsInt64()) return writer.Integer(value.GetInt64());
      return writer.Double(value.GetDouble());
    default: return writer.Null();
  }
}

}  // namespace qh
