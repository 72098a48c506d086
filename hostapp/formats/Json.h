#pragma once
// JSON documents of the host: parsing with the line of every object kept
// for error messages, typed field reads that name the line of a problem,
// and stable output (two-space indentation, keys in a fixed order).
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

namespace qh {

using TJson = nlohmann::ordered_json;
// The quick parser's tree (see JsonDom.h).
using TDom = rapidjson::Document;
using TDomValue = rapidjson::Value;

// A document that is not valid for its kind; the message names the line.
class EJsonFormat : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A parsed document and the line on which each of its objects starts,
// keyed by the object's JSON pointer ("" for the root, "/components/3").
struct TJsonText {
  TJson Root;
  std::unordered_map<std::string, int> ObjectLines;
};

// Deepest nesting of arrays and objects a document may have.
constexpr std::size_t cMaxJsonDepth = 256;

// Parses text; a syntax error or deeper nesting raises EJsonFormat
// "line N: what".
TJsonText ParseJson(const std::string& text);

// Reading one object of a document with its pointer, so that a problem is
// reported with the line the object starts on.
class TJsonReader {
 public:
  TJsonReader(const TJsonText& text, const TJson& object, std::string pointer);
  // An object of the quick parser's tree, read to the same values. It knows
  // no lines: on a problem the caller reads the careful parse instead.
  explicit TJsonReader(const TDomValue& object);

  // Field reads: a missing key gives the default, a value of another type
  // raises EJsonFormat.
  std::string Text(const char* key, const std::string& fallback = {}) const;
  bool Boolean(const char* key, bool fallback) const;
  long long Integer(const char* key, long long fallback) const;
  // The array under key (missing: empty); each element must be an object.
  std::size_t ArraySize(const char* key) const;
  TJsonReader Element(const char* key, std::size_t index) const;
  // The object under key; call only when the key holds one.
  TJsonReader Child(const char* key) const;
  // The type of the value under key (null when missing), and a copy of it.
  TJson::value_t Type(const char* key) const;
  TJson Value(const char* key) const;
  // The keys that are not in known, in their order, for writing back;
  // null when there are none (which takes no memory).
  TJson UnknownKeys(std::span<const char* const> known) const;
  TJson UnknownKeys(std::initializer_list<const char*> known) const { return UnknownKeys({known.begin(), known.size()}); }
  [[noreturn]] void Fail(const std::string& problem) const;

 private:
  int Line() const;
  // The value under key is not of the type a read wants: "a text", ...
  [[noreturn]] void MustBe(const char* key, const char* what) const;
  std::string ChildPointer(const char* key) const;
  // The value under key of either tree; null when missing or null.
  const TJson* JsonMember(const char* key) const;
  const TDomValue* DomMember(const char* key) const;
  // The list under key of the quick tree; null when missing.
  const TDomValue* DomArray(const char* key) const;
  // The array under key: its size, and its element as a reader.
  std::size_t ArrayOf(const char* key) const;

  const TJsonText* text_ = nullptr;  // with json_
  const TJson* json_ = nullptr;
  const TDomValue* dom_ = nullptr;
  // Where the last key was found: fields are read mostly in the order they
  // are written, so the search for the next one starts there.
  mutable rapidjson::SizeType lastMember_ = 0;
  std::string pointer_;
};

// Parses a library document and checks its "format" and "version" (1).
TJsonText ParseLibraryJson(const std::string& text, const std::string& format);
// The same with the quick parser, into dom; false when the quick parser
// does not take the text.
bool QuickParseLibraryJson(const std::string& text, const std::string& format, TDom& dom);

// Reads a library document with read(const TJsonReader& root): first from
// the quick parse, and again from the careful one when the document has a
// problem, so that the message names the line it is on.
template <class Read>
auto ReadLibraryDocument(const std::string& text, const std::string& format, Read&& read) {
  try {
    TDom dom;
    if (QuickParseLibraryJson(text, format, dom)) return read(TJsonReader(dom));
  } catch (const EJsonFormat&) {
  }
  const TJsonText parsed = ParseLibraryJson(text, format);
  return read(TJsonReader(parsed, parsed.Root, ""));
}

// Two-space indented text with a final line break.
std::string DumpJson(const TJson& root);

}  // namespace qh
