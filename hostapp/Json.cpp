/*
 * Parses JSON into a TJson tree and records, for each object, the line it starts on under its
 * JSON-pointer path. It also reads fields from such trees with error messages that cite those
 * lines. ParseJson drives the library's SAX parser with TLineCountingIterator, which bumps a line
 * counter. TLineRecorder reads that counter by reference while it forwards each event to the
 * library's DOM builder. TJsonReader wraps one object and its pointer; Child and Element extend
 * that pointer for nested objects, so Fail can look their line up in ObjectLines. The
 * library-document helpers check the "format" and "version" members through these readers.
 */
#include "hostapp/Json.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/Text.h"
#include "hostapp/JsonDom.h"
#include "hostapp/JsonWriter.h"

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

  // Both iterators of one parse point Line at the same counter, which the recorder also reads.
  const char* Position = nullptr;
  int* Line = nullptr;

  reference operator*() const { return *Position; }
  TLineCountingIterator& operator++() {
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
    return a.Position == b.Position;
  }
  friend bool operator!=(const TLineCountingIterator& a, const TLineCountingIterator& b) { return !(a == b); }
};

// Builds the document and notes the line each object starts on.
class TLineRecorder {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<TJson>;

  // line refers to ParseJson's counter, so each callback sees the line the iterator has reached at
  // that moment.
  TLineRecorder(TJsonText& out, const int& line) : dom_(out.Root), lines_(out.ObjectLines), line_(line) {}

  bool null() { return Value() && dom_.null(); }
  bool boolean(bool v) { return Value() && dom_.boolean(v); }
  bool number_integer(TJson::number_integer_t v) { return Value() && dom_.number_integer(v); }
  bool number_unsigned(TJson::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
  bool number_float(TJson::number_float_t v, const TJson::string_t& s) {
    return Value() && dom_.number_float(v, s);
  }
  bool string(TJson::string_t& v) { return Value() && dom_.string(v); }
  bool binary(TJson::binary_t& v) { return Value() && dom_.binary(v); }
  // Enter runs first so that Path already ends in this object's own segment. emplace keeps the
  // first line stored for a path, so a later object under a repeated key does not replace it. For
  // example, in {"a":[1,{}]} the inner object is recorded under "/a/1".
  bool start_object(std::size_t n) {
    Enter(false);
    lines_.emplace(Path(), line_);
    return dom_.start_object(n);
  }
  // The latest key is kept so that a container opened next takes it as its segment.
  bool key(TJson::string_t& k) {
    frames_.back().Key = k;
    return dom_.key(k);
  }
  bool end_object() {
    Leave();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    Enter(true);
    return dom_.start_array(n);
  }
  bool end_array() {
    Leave();
    return dom_.end_array();
  }
  // Throws instead of returning false, so a syntax error reaches the caller as EJsonFormat with
  // the counted line.
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw EJsonFormat(Describe(error.what()));
  }

 private:
  // One frame per open container. Next counts the elements an array has had so far, and Key holds
  // an object's latest key.
  struct Frame {
    bool IsArray = false;
    std::size_t Next = 0;
    std::string Key;
    std::string Segment;  // this container's own segment
  };

  // Scalars in an array advance its index just as containers do in Enter, so in [1, {}] the object
  // gets index 1, not 0.
  bool Value() {
    if (!frames_.empty() && frames_.back().IsArray) ++frames_.back().Next;
    return true;
  }
  void Enter(bool isArray) {
    // Bounded so that no hostile file drives recursion or quadratic work.
    if (frames_.size() >= cMaxJsonDepth)
      throw EJsonFormat("line " + std::to_string(line_) + ": nested deeper than " +
                        std::to_string(cMaxJsonDepth) + " levels");
    // The root has no parent and so an empty segment, which makes its path the empty string the
    // readers start from.
    std::string segment;
    if (!frames_.empty()) {
      Frame& parent = frames_.back();
      segment = "/" + (parent.IsArray ? std::to_string(parent.Next++) : parent.Key);
    }
    frames_.push_back({isArray, 0, {}, std::move(segment)});
  }
  void Leave() { frames_.pop_back(); }
  std::string Path() const {
    std::string path;
    for (const Frame& f : frames_) path += f.Segment;
    return path;
  }
  // The library's text reads "[json.exception.parse_error.101] parse error
  // at line 3, column 5: ..."; keep the line and the problem.
  std::string Describe(const std::string& what) const {
    const std::size_t colon = what.find(": ");
    const std::string problem = colon == std::string::npos ? what : what.substr(colon + 2);
    // The line reported is the counter's, not the one in the library's text.
    return "line " + std::to_string(line_) + ": " + problem;
  }

  Dom dom_;
  std::unordered_map<std::string, int>& lines_;
  const int& line_;
  std::vector<Frame> frames_;
};

// A shared null lets Raw return a reference for a missing key. A missing key and an explicit null
// both read as null and so take the fallback.
const TJson& NullJson() {
  static const TJson null;
  return null;
}

}  // namespace

// line must be declared before recorder, which holds a reference to it; the iterators advance it
// as sax_parse reads.
TJsonText ParseJson(const std::string& text) {
  TJsonText out;
  int line = 1;
  TLineRecorder recorder(out, line);
  const TLineCountingIterator first{text.data(), &line};
  const TLineCountingIterator last{text.data() + text.size(), &line};
  TJson::sax_parse(first, last, &recorder);
  return out;
}

TJsonReader::TJsonReader(const TJsonText& text, const TJson& object, std::string pointer)
    : text_(text), object_(object), pointer_(std::move(pointer)) {
  // A Child whose key is missing reaches this with null from Raw and fails here.
  if (!object_.is_object()) Fail("an object was expected");
}

int TJsonReader::Line() const {
  const auto it = text_.ObjectLines.find(pointer_);
  return it == text_.ObjectLines.end() ? 1 : it->second;
}

void TJsonReader::Fail(const std::string& problem) const {
  throw EJsonFormat("line " + std::to_string(Line()) + ": " + problem);
}

const TJson& TJsonReader::Raw(const char* key) const {
  const auto it = object_.find(key);
  return it == object_.end() ? NullJson() : *it;
}

std::string TJsonReader::Text(const char* key, const std::string& fallback) const {
  const TJson& value = Raw(key);
  if (value.is_null()) return fallback;
  if (!value.is_string()) Fail("\"" + std::string(key) + "\" must be a text");
  return value.get<std::string>();
}

bool TJsonReader::Boolean(const char* key, bool fallback) const {
  const TJson& value = Raw(key);
  if (value.is_null()) return fallback;
  if (!value.is_boolean()) Fail("\"" + std::string(key) + "\" must be true or false");
  return value.get<bool>();
}

long long TJsonReader::Integer(const char* key, long long fallback) const {
  const TJson& value = Raw(key);
  if (value.is_null()) return fallback;
  // is_number_integer accepts signed and unsigned integers but not floats, so 3.0 fails here.
  if (!value.is_number_integer()) Fail("\"" + std::string(key) + "\" must be a whole number");
  return value.get<long long>();
}

// A missing or null key passes through as null, which ArraySize counts as zero elements.
const TJson& TJsonReader::ArrayOf(const char* key) const {
  const TJson& value = Raw(key);
  if (!value.is_null() && !value.is_array()) Fail("\"" + std::string(key) + "\" must be a list");
  return value;
}

std::size_t TJsonReader::ArraySize(const char* key) const {
  const TJson& value = ArrayOf(key);
  return value.is_array() ? value.size() : 0;
}

// A quick parse keeps no lines, so its readers need no pointers either.
std::string TJsonReader::ChildPointer(const char* key) const {
  return text_.ObjectLines.empty() ? std::string() : pointer_ + "/" + key;
}

// The element's pointer is the list's pointer plus its index, which matches what TLineRecorder
// stored. The message counts entries from 1, so index 0 is "entry 1".
TJsonReader TJsonReader::Element(const char* key, std::size_t index) const {
  const TJson& element = ArrayOf(key).at(index);
  if (!element.is_object()) Fail("entry " + std::to_string(index + 1) + " of \"" + key + "\" must be an object");
  std::string pointer = ChildPointer(key);
  if (!pointer.empty()) pointer += "/" + std::to_string(index);
  return TJsonReader(text_, element, std::move(pointer));
}

// Keys are distinct in defaults and in the object, so members are appended
// without looking for them first.
TJson TJsonReader::Record(const TJson& defaults) const {
  // Each default's type picks Text, Boolean or Integer; a default that is neither text nor boolean
  // is read as a whole number. For example, defaults {"Name":"","Shown":false} over
  // {"Shown":true,"Size":3} give {"Name":"","Shown":true,"Size":3}.
  TJson out = TJson::object();
  auto& members = out.get_ref<TJson::object_t&>();
  members.reserve(defaults.size() + object_.size());
  for (const auto& [key, fallback] : defaults.items()) {
    const char* k = key.c_str();
    if (fallback.is_string()) members.emplace_back(key, Text(k, fallback.get_ref<const std::string&>()));
    else if (fallback.is_boolean()) members.emplace_back(key, Boolean(k, fallback.get<bool>()));
    else members.emplace_back(key, Integer(k, fallback.get<long long>()));
  }
  for (const auto& [key, value] : object_.items())
    if (!defaults.contains(key)) members.emplace_back(key, value);
  return out;
}

TJsonReader TJsonReader::Child(const char* key) const {
  return TJsonReader(text_, Raw(key), ChildPointer(key));
}

// With no unknown key the result stays null rather than an empty object; operator[] turns it into
// an object at the first extra key.
TJson TJsonReader::UnknownKeys(std::initializer_list<const char*> known) const {
  TJson extra;
  for (const auto& item : object_.items()) {
    const std::string& key = item.key();
    const bool isKnown = std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; });
    if (!isKnown) extra[key] = item.value();
  }
  return extra;
}

TJsonText ParseLibraryJson(const std::string& text, const std::string& format) {
  TJsonText parsed = ParseJson(text);
  const TJsonReader root(parsed, parsed.Root, "");
  if (root.Text("format") != format) root.Fail("not a \"" + format + "\" document");
  // A missing version reads as 0 and is rejected too; the message then dumps it as "version null
  // is not supported".
  if (root.Integer("version", 0) != 1) root.Fail("version " + root.Raw("version").dump() + " is not supported");
  return parsed;
}

// Goes through ParseDom instead of the SAX recorder, so ObjectLines stays empty. A failed parse,
// or a wrong format or version, gives nullopt.
std::optional<TJsonText> QuickParseLibraryJson(const std::string& text, const std::string& format) {
  TDom dom;
  if (!ParseDom(text, dom)) return std::nullopt;
  TJsonText parsed{DomToJson(dom), {}};
  const TJsonReader root(parsed, parsed.Root, "");
  if (root.Text("format") != format || root.Integer("version", 0) != 1) return std::nullopt;
  return parsed;
}

// Returns the top-level members other than format, version and the list under listKey, or null
// when there are none.
TJson DocumentExtra(const TJsonText& text, const char* listKey) {
  return TJsonReader(text, text.Root, "").UnknownKeys({"format", "version", listKey});
}

// Writes through TJsonWriter so that a tree and an object that writes itself give the same text.
std::string DumpJson(const TJson& root) {
  return WriteJsonText([&](TJsonWriter& writer) { writer.Value(root); });
}

}  // namespace qh
