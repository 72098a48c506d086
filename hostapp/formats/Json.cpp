/*
 * Parses JSON text into a tree and offers typed, line-aware reads over it. ParseJson drives the
 * JSON library's SAX parse with a line-counting iterator and a TLineRecorder. The recorder builds
 * the tree through TDomBuilder and records the line each object starts on, under its
 * slash-separated path. TJsonReader reads one object, either from that tree, reporting errors with
 * the object's line, or from a rapidjson value from the quick parse, which keeps no lines. Its
 * reads turn missing or null members into fallbacks and wrong types into EJsonFormat.
 */
#include "hostapp/formats/Json.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/Text.h"
#include "hostapp/formats/JsonDom.h"
#include "hostapp/formats/JsonWriter.h"

namespace qh {

namespace {

// Reads the text character by character and counts the lines it passed, so
// that the parse callbacks know the line they are on.
struct TLineCountingIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // Line points at the counter shared with the recorder, which reads it as each event arrives. It
  // starts at 1 and counts the newlines already passed.
  const char* Position = nullptr;
  int* Line = nullptr;

  reference operator*() const { return *Position; }
  TLineCountingIterator& operator++() {
    // A newline raises the count as the iterator steps past it, so the text after it reports the
    // next line.
    if (*Position == '\n') ++*Line;
    ++Position;
    return *this;
  }
  TLineCountingIterator operator++(int) {
    TLineCountingIterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const TLineCountingIterator& a, const TLineCountingIterator& b) {
    // Only positions are compared, since both ends share the same line counter.
    return a.Position == b.Position;
  }
  friend bool operator!=(const TLineCountingIterator& a, const TLineCountingIterator& b) { return !(a == b); }
};

// Builds the document from the parse events: each value lands in the
// array or under the key of the container being read, or becomes the root.
class TDomBuilder {
 public:
  explicit TDomBuilder(TJson& root) : root_(root) {}

  template <class Value>
  TJson& Put(Value&& value) {
    // With no container open, the value is the whole document and replaces the root.
    if (open_.empty()) {
      root_ = TJson(std::forward<Value>(value));
      return root_;
    }
    TJson& container = *open_.back();
    if (container.is_array()) {
      container.emplace_back(std::forward<Value>(value));
      return container.back();
    }
    *member_ = TJson(std::forward<Value>(value));
    return *member_;
  }
  // A new container is placed like any other value, and the address where it landed becomes the
  // target for values until Close.
  void Open(TJson::value_t kind) { open_.push_back(&Put(kind)); }
  void Close() { open_.pop_back(); }
  // A repeated key keeps its last value.
  void Key(const std::string& key) { member_ = &(*open_.back())[key]; }

 private:
  TJson& root_;
  std::vector<TJson*> open_;
  TJson* member_ = nullptr;
};

// Builds the document and notes the line each object starts on.
class TLineRecorder {
 public:
  // line refers to the counter the iterators advance, so each event sees the line the parser has
  // reached.
  TLineRecorder(TJsonText& out, const int& line) : dom_(out.Root), lines_(out.ObjectLines), line_(line) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(TJson::number_integer_t v) { return Put(v); }
  bool number_unsigned(TJson::number_unsigned_t v) { return Put(v); }
  bool number_float(TJson::number_float_t v, const TJson::string_t&) { return Put(v); }
  bool string(TJson::string_t& v) { return Put(std::move(v)); }
  bool binary(TJson::binary_t& v) { return Put(TJson::binary(std::move(v))); }
  bool start_object(std::size_t) {
    Enter(false);
    // Each object's line is stored under its path before it opens. The root goes under "", its "a"
    // member under "/a", and the second element of an array "b" under "/b/1". emplace keeps the
    // first line if a repeated key produces the same path again.
    lines_.emplace(Path(), line_);
    dom_.Open(TJson::value_t::object);
    return true;
  }
  bool key(TJson::string_t& k) {
    // The key is kept in the frame so that a container opened as this member's value takes "/key"
    // as its segment.
    frames_.back().Key = k;
    dom_.Key(k);
    return true;
  }
  bool end_object() {
    Leave();
    dom_.Close();
    return true;
  }
  bool start_array(std::size_t) {
    Enter(true);
    dom_.Open(TJson::value_t::array);
    return true;
  }
  bool end_array() {
    Leave();
    dom_.Close();
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    // Parse errors leave by exception and never return false to the parser.
    throw EJsonFormat(Describe(error.what()));
  }

 private:
  struct Frame {
    bool IsArray = false;
    // Next is the index the next element of an array will take, counting scalars and containers
    // alike.
    std::size_t Next = 0;
    std::string Key;
    std::string Segment;  // this container's own segment
  };

  void Value() {
    // Scalars take their array index here, and containers take theirs in Enter.
    if (!frames_.empty() && frames_.back().IsArray) ++frames_.back().Next;
  }
  template <class V>
  bool Put(V&& v) {
    Value();
    dom_.Put(std::forward<V>(v));
    return true;
  }
  void Enter(bool isArray) {
    // Bounded so that no hostile file drives recursion or quadratic work.
    if (frames_.size() >= cMaxJsonDepth)
      throw EJsonFormat("line " + std::to_string(line_) + ": nested deeper than " +
                        std::to_string(cMaxJsonDepth) + " levels");
    std::string segment;
    if (!frames_.empty()) {
      Frame& parent = frames_.back();
      // The root has no segment, so paths start at its members.
      segment = "/" + (parent.IsArray ? std::to_string(parent.Next++) : parent.Key);
    }
    frames_.push_back({isArray, 0, {}, std::move(segment)});
  }
  void Leave() { frames_.pop_back(); }
  std::string Path() const {
    std::string path;
    // The path is rebuilt from every frame on each call, so its cost grows with nesting, which
    // cMaxJsonDepth bounds.
    for (const Frame& f : frames_) path += f.Segment;
    return path;
  }
  // The library's text reads "[json.exception.parse_error.101] parse error
  // at line 3, column 5: ..."; keep the line and the problem.
  std::string Describe(const std::string& what) const {
    const std::size_t colon = what.find(": ");
    // The line comes from the counter rather than from the message. Without ": " the library's
    // whole text is kept as the problem.
    const std::string problem = colon == std::string::npos ? what : what.substr(colon + 2);
    return "line " + std::to_string(line_) + ": " + problem;
  }

  TDomBuilder dom_;
  std::unordered_map<std::string, int>& lines_;
  const int& line_;
  std::vector<Frame> frames_;
};

const TJson& NullJson() {
  // This is the shared null value Child uses for a missing member, so the reader it builds fails
  // as "an object was expected".
  static const TJson null;
  return null;
}

}  // namespace

TJsonText ParseJson(const std::string& text) {
  TJsonText out;
  // Lines count from 1. The recorder and both iterators share this one counter, which has to
  // outlive the parse.
  int line = 1;
  TLineRecorder recorder(out, line);
  const TLineCountingIterator first{text.data(), &line};
  const TLineCountingIterator last{text.data() + text.size(), &line};
  TJson::sax_parse(first, last, &recorder);
  return out;
}

TJsonReader::TJsonReader(const TJsonText& text, const TJson& object, std::string pointer)
    : text_(&text), json_(&object), pointer_(std::move(pointer)) {
  // The failure uses the line recorded for pointer_, so a wrong element is reported at its own
  // line when one is known.
  if (!json_->is_object()) Fail("an object was expected");
}

TJsonReader::TJsonReader(const TDomValue& object) : dom_(&object) {
  if (!dom_->IsObject()) Fail("an object was expected");
}

int TJsonReader::Line() const {
  if (!text_) return 1;
  const auto it = text_->ObjectLines.find(pointer_);
  return it == text_->ObjectLines.end() ? 1 : it->second;
}

void TJsonReader::Fail(const std::string& problem) const {
  throw EJsonFormat("line " + std::to_string(Line()) + ": " + problem);
}

void TJsonReader::MustBe(const char* key, const char* what) const {
  Fail("\"" + std::string(key) + "\" must be " + what);
}

const TJson* TJsonReader::JsonMember(const char* key) const {
  const auto it = json_->find(key);
  // A member set to null counts as missing, so reads return their fallback for it.
  return it == json_->end() || it->is_null() ? nullptr : &*it;
}

const TDomValue* TJsonReader::DomMember(const char* key) const {
  const std::string_view wanted(key);
  const rapidjson::SizeType count = dom_->MemberCount();
  const auto members = dom_->MemberBegin();
  // The search starts at the last member found and wraps round. Keys read in document order are
  // therefore each found on the first probe: with members a, b, c, reading a and then b finds b at
  // once.
  for (rapidjson::SizeType i = 0, at = lastMember_; i < count; ++i, at = at + 1 == count ? 0 : at + 1) {
    if (DomText(members[at].name) != wanted) continue;
    lastMember_ = at;
    return members[at].value.IsNull() ? nullptr : &members[at].value;
  }
  return nullptr;
}

TJson::value_t TJsonReader::Type(const char* key) const {
  if (json_) {
    const TJson* value = JsonMember(key);
    return value ? value->type() : TJson::value_t::null;
  }
  const TDomValue* value = DomMember(key);
  if (!value) return TJson::value_t::null;
  switch (value->GetType()) {
    case rapidjson::kObjectType: return TJson::value_t::object;
    case rapidjson::kArrayType: return TJson::value_t::array;
    case rapidjson::kStringType: return TJson::value_t::string;
    case rapidjson::kNumberType:
      // Any number that fits uint64 reports as unsigned first, negatives fit only int64, and
      // anything else is a float.
      if (value->IsUint64()) return TJson::value_t::number_unsigned;
      return value->IsInt64() ? TJson::value_t::number_integer : TJson::value_t::number_float;
    // Only booleans are left here, since DomMember has already turned null into absent.
    default: return TJson::value_t::boolean;
  }
}

TJson TJsonReader::Value(const char* key) const {
  if (json_) {
    const TJson* value = JsonMember(key);
    return value ? *value : TJson();
  }
  const TDomValue* value = DomMember(key);
  return value ? DomToJson(*value) : TJson();
}

// The quick tree's reads look their key up once: documents are large.
std::string TJsonReader::Text(const char* key, const std::string& fallback) const {
  if (dom_) {
    const TDomValue* value = DomMember(key);
    if (value && !value->IsString()) MustBe(key, "a text");
    return value ? std::string(DomText(*value)) : fallback;
  }
  const TJson::value_t type = Type(key);
  if (type == TJson::value_t::null) return fallback;
  if (type != TJson::value_t::string) MustBe(key, "a text");
  return json_ ? JsonMember(key)->get<std::string>() : std::string(DomText(*DomMember(key)));
}

bool TJsonReader::Boolean(const char* key, bool fallback) const {
  if (dom_) {
    const TDomValue* value = DomMember(key);
    if (value && !value->IsBool()) MustBe(key, "true or false");
    return value ? value->GetBool() : fallback;
  }
  const TJson::value_t type = Type(key);
  if (type == TJson::value_t::null) return fallback;
  if (type != TJson::value_t::boolean) MustBe(key, "true or false");
  return json_ ? JsonMember(key)->get<bool>() : DomMember(key)->GetBool();
}

// Unsigned values beyond the signed range wrap, as the library's own
// conversion does.
long long TJsonReader::Integer(const char* key, long long fallback) const {
  if (dom_) {
    const TDomValue* value = DomMember(key);
    if (!value) return fallback;
    // For example, 18446744073709551615 comes back as -1.
    if (value->IsUint64()) return static_cast<long long>(value->GetUint64());
    if (!value->IsInt64()) MustBe(key, "a whole number");
    return value->GetInt64();
  }
  const TJson::value_t type = Type(key);
  if (type == TJson::value_t::null) return fallback;
  if (type == TJson::value_t::number_unsigned)
    return json_ ? JsonMember(key)->get<long long>() : static_cast<long long>(DomMember(key)->GetUint64());
  // Floats are refused even when whole, such as 2.0.
  if (type != TJson::value_t::number_integer) MustBe(key, "a whole number");
  return json_ ? JsonMember(key)->get<long long>() : DomMember(key)->GetInt64();
}

std::size_t TJsonReader::ArrayOf(const char* key) const {
  if (dom_) {
    const TDomValue* value = DomArray(key);
    return value ? value->Size() : 0;
  }
  const TJson::value_t type = Type(key);
  // A missing or null list reads as empty.
  if (type == TJson::value_t::null) return 0;
  if (type != TJson::value_t::array) MustBe(key, "a list");
  return JsonMember(key)->size();
}

const TDomValue* TJsonReader::DomArray(const char* key) const {
  const TDomValue* value = DomMember(key);
  if (value && !value->IsArray()) MustBe(key, "a list");
  return value;
}

std::size_t TJsonReader::ArraySize(const char* key) const { return ArrayOf(key); }

// A quick parse keeps no lines, so its readers need no pointers either.
std::string TJsonReader::ChildPointer(const char* key) const {
  return !text_ || text_->ObjectLines.empty() ? std::string() : pointer_ + "/" + key;
}

TJsonReader TJsonReader::Element(const char* key, std::size_t index) const {
  // Messages count entries from 1, so index 0 is "entry 1".
  const auto noEntry = [&] { return std::out_of_range("no entry " + std::to_string(index + 1) + " in " + key); };
  const auto mustBeObject = [&] { Fail("entry " + std::to_string(index + 1) + " of \"" + key + "\" must be an object"); };
  if (dom_) {
    const TDomValue* list = DomArray(key);
    // A missing list or an index past its end raises std::out_of_range rather than a format error.
    if (!list || index >= list->Size()) throw noEntry();
    const TDomValue& element = (*list)[static_cast<rapidjson::SizeType>(index)];
    if (!element.IsObject()) mustBeObject();
    return TJsonReader(element);
  }
  if (index >= ArrayOf(key)) throw noEntry();
  const TJson& element = (*JsonMember(key))[index];
  if (!element.is_object()) mustBeObject();
  std::string pointer = ChildPointer(key);
  // Array elements add their index: the third element of "pins" under the root gets "/pins/2", the
  // same path TLineRecorder stores.
  if (!pointer.empty()) pointer += "/" + std::to_string(index);
  return TJsonReader(*text_, element, std::move(pointer));
}

TJsonReader TJsonReader::Child(const char* key) const {
  if (dom_) {
    const TDomValue* value = DomMember(key);
    // A missing member fails here at once. The tree branch below defers that to the new reader's
    // constructor through NullJson.
    if (!value) Fail("an object was expected");
    return TJsonReader(*value);
  }
  const TJson* value = JsonMember(key);
  return TJsonReader(*text_, value ? *value : NullJson(), ChildPointer(key));
}

TJson TJsonReader::UnknownKeys(std::span<const char* const> known) const {
  const auto isKnown = [&](std::string_view key) {
    return std::any_of(known.begin(), known.end(),
                       [&](const char* k) { return !key.empty() && key[0] == k[0] && key == k; });
  };
  TJson extra;
  if (json_) {
    for (const auto& item : json_->items())
      if (!isKnown(item.key())) extra[item.key()] = item.value();
    return extra;
  }
  // Known keys mostly come in the order they are listed: the next one is
  // tried first.
  std::size_t next = 0;
  for (auto m = dom_->MemberBegin(); m != dom_->MemberEnd(); ++m) {
    const std::string_view key = DomText(m->name);
    // With the known keys format, version and name listed in the order the document has them, each
    // one matches at next and skips the full search.
    if (next < known.size() && key == known[next]) {
      ++next;
      continue;
    }
    if (!isKnown(key)) extra[std::string(key)] = DomToJson(m->value);
  }
  return extra;
}

TJsonText ParseLibraryJson(const std::string& text, const std::string& format) {
  TJsonText parsed = ParseJson(text);
  const TJsonReader root(parsed, parsed.Root, "");
  // The format must match exactly and version must be 1, so a missing version reads as 0 and
  // fails.
  if (root.Text("format") != format) root.Fail("not a \"" + format + "\" document");
  // A missing version dumps as "null" in the message.
  if (root.Integer("version", 0) != 1) root.Fail("version " + root.Value("version").dump() + " is not supported");
  return parsed;
}

bool QuickParseLibraryJson(const std::string& text, const std::string& format, TDom& dom) {
  // Returns false for text that does not parse, or for a wrong format or version. A root that is
  // not an object, or a format that is not text, still raises EJsonFormat.
  if (!ParseDom(text, dom)) return false;
  const TJsonReader root(dom);
  return root.Text("format") == format && root.Integer("version", 0) == 1;
}

std::string DumpJson(const TJson& root) {
  return WriteJsonText([&](TJsonWriter& writer) { writer.Value(root); });
}

}  // namespace qh
