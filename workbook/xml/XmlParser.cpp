#include "workbook/xml/XmlParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "workbook/WorkbookError.h"
#include "workbook/xml/XmlText.h"

namespace workbook::xml {

namespace {

// Far deeper than any workbook part nests.
constexpr int kMaxDepth = 256;
// One tag, comment, processing instruction or CDATA section; a cell's text
// in an attribute takes a few hundred kilobytes at most.
constexpr std::size_t kMaxMarkup = std::size_t{8} << 20;
constexpr std::size_t kMaxAttributes = 1024;
// Distinct names of one part; a part with more starts the cache afresh.
constexpr std::size_t kMaxCachedNames = 256;
// Bytes read in at a time: few enough that they are parsed while the
// cache still holds them.
constexpr std::size_t kChunk = std::size_t{256} << 10;

struct Namespace {
  std::string_view uri;
  std::string_view prefix;  // "" for SpreadsheetML's main namespace
};

constexpr std::array<Namespace, 16> kNamespaces = {{
    {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", ""},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", ""},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", "r"},
    {"http://schemas.openxmlformats.org/package/2006/relationships", "rel"},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
    {"http://purl.oclc.org/ooxml/drawingml/main", "a"},
    {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", "office"},
    {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", "table"},
    {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", "text"},
    {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", "style"},
    {"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0", "fo"},
    {"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0", "number"},
    {"urn:oasis:names:tc:opendocument:xmlns:config:1.0", "config"},
    {"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0", "calcext"},
    {"http://schemas.openxmlformats.org/package/2006/content-types", "ct"},
}};

// Names of namespaces not known get the prefix "?" so they never match a
// name the readers look for.
constexpr std::string_view kUnknownPrefix = "?";

std::string_view PrefixOfUri(std::string_view uri) {
  for (const Namespace& ns : kNamespaces)
    if (ns.uri == uri) return ns.prefix;
  return kUnknownPrefix;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameStart(char c) {
  return IsNameByte(static_cast<unsigned char>(c)) && !(c >= '0' && c <= '9') && c != '-' && c != '.';
}

// A qualified name and where its prefix ends.
struct QName {
  std::string_view raw;
  std::size_t colon = std::string_view::npos;
};

bool EqualsFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

// A tag as read, before names are resolved: views into the buffer.
struct RawTag {
  QName name;
  struct Attribute {
    QName name;
    std::string_view value;
    bool plain;  // printable ASCII without references: taken as it stands
  };
  std::vector<Attribute> attributes;
  bool empty = false;  // <x/>
};

// The canonical "prefix:local" of each qualified name met while the
// namespace declarations stay the same.
class NameCache {
 public:
  const std::string_view* Find(std::string_view raw) const {
    const Key key = KeyOf(raw);
    for (std::size_t i = key.Hash() % kSlots;; i = (i + 1) % kSlots) {
      const Slot& slot = slots_[i];
      if (slot.key.size == 0) return nullptr;
      if (slot.key == key && (raw.size() <= 16 || slot.raw == raw)) return &slot.name;
    }
  }
  std::string_view Add(std::string_view raw, std::string canonical) {
    if (names_.size() >= kMaxCachedNames) Clear();
    names_.push_back({std::string(raw), std::move(canonical)});
    const Key key = KeyOf(raw);
    std::size_t i = key.Hash() % kSlots;
    while (slots_[i].key.size != 0) i = (i + 1) % kSlots;
    slots_[i] = {key, names_.back().raw, names_.back().canonical};
    return slots_[i].name;
  }
  void Clear() {
    names_.clear();
    slots_.fill({});
    ++generation_;
  }
  // Changes whenever views handed out may have gone.
  std::size_t Generation() const { return generation_; }

 private:
  static constexpr std::size_t kSlots = 2 * kMaxCachedNames;
  // The first and the last eight bytes and the length: the whole of names
  // up to 16 bytes, so that these compare without their texts.
  struct Key {
    std::uint64_t head = 0, tail = 0, size = 0;
    bool operator==(const Key&) const = default;
    std::size_t Hash() const {
      return static_cast<std::size_t>(((head * 31 + tail) ^ size) * 0x9E3779B97F4A7C15ull >> 40);
    }
  };
  static Key KeyOf(std::string_view s) {
    Key key;
    key.size = s.size();
    if (s.size() >= 8) {
      std::memcpy(&key.head, s.data(), 8);
      std::memcpy(&key.tail, s.data() + s.size() - 8, 8);
    } else {
      for (std::size_t i = 0; i < s.size(); ++i) key.head |= std::uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
    }
    return key;
  }
  struct Names {
    std::string raw, canonical;
  };
  struct Slot {
    Key key;  // size 0: free
    std::string_view raw, name;
  };
  std::deque<Names> names_;  // never moves an entry: handlers hold views
  std::size_t generation_ = 0;
  std::array<Slot, kSlots> slots_{};
};

// Prefixes in scope and what they stand for.
class Namespaces {
 public:
  Namespaces() { bindings_.push_back({"xml", kUnknownPrefix, 0}); }
  void Declare(std::string_view prefix, std::string_view uri, int depth) {
    bindings_.push_back({std::string(prefix), uri.empty() ? std::string_view() : PrefixOfUri(uri), depth});
    if (uri.empty()) bindings_.back().none = true;
    Changed();
  }
  // Drops the declarations of the element at depth.
  void Leave(int depth) {
    if (bindings_.back().depth < depth) return;
    while (bindings_.back().depth >= depth) bindings_.pop_back();
    Changed();
  }
  std::size_t ElementsGeneration() const { return elements_.Generation(); }
  // Whether names with this prefix ("" unprefixed elements) are canonical.
  bool StandsForItself(const std::string& prefix) const {
    return prefix.empty() ? plainDefault_ : IsIdentity(prefix + ":", prefix.size());
  }
  // The canonical name, the raw one itself where they are the same;
  // nothing for a prefix never declared.
  std::optional<std::string_view> Resolve(const QName& name, bool attribute) {
    const std::string_view raw = name.raw;
    const std::size_t colon = name.colon;
    // Unprefixed attributes belong to no namespace.
    if (colon == std::string_view::npos ? attribute || plainDefault_ : IsIdentity(raw, colon)) return raw;
    NameCache& cache = attribute ? attributes_ : elements_;
    if (const std::string_view* known = cache.Find(raw)) return *known;
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : raw.substr(0, colon);
    const std::string_view local = colon == std::string_view::npos ? raw : raw.substr(colon + 1);
    std::string canonical(local);
    const Binding* b = Find(prefix);
    if (!b && !prefix.empty()) return std::nullopt;
    if (b && !b->none && !b->canonical.empty()) canonical = std::string(b->canonical) + ":" + canonical;
    return cache.Add(raw, std::move(canonical));
  }

 private:
  struct Binding {
    std::string prefix;
    std::string_view canonical;
    int depth = 0;
    bool none = false;  // xmlns="": no default namespace
  };
  const Binding* Find(std::string_view prefix) const {
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it)
      if (it->prefix == prefix) return &*it;
    return nullptr;
  }
  // Short prefixes that stand for their own canonical prefix ("table" for
  // the table namespace), as eight bytes.
  static std::uint64_t PrefixBytes(std::string_view raw, std::size_t colon) {
    std::uint64_t bytes = 0;
    if (raw.size() >= 8) {
      std::memcpy(&bytes, raw.data(), 8);
      return colon == 8 ? bytes : bytes & ((std::uint64_t{1} << (8 * colon)) - 1);
    }
    for (std::size_t i = 0; i < colon; ++i) bytes |= std::uint64_t{static_cast<unsigned char>(raw[i])} << (8 * i);
    return bytes;
  }
  bool IsIdentity(std::string_view raw, std::size_t colon) const {
    if (colon == 0 || colon > 8) return false;
    const std::uint64_t bytes = PrefixBytes(raw, colon);
    for (const auto& [b, size] : identities_)
      if (b == bytes && size == colon) return true;
    return false;
  }
  void Changed() {
    elements_.Clear(), attributes_.Clear();
    const Binding* b = Find("");
    plainDefault_ = !b || b->none || b->canonical.empty();
    identities_.clear();
    for (const Binding& binding : bindings_) {
      const std::string& prefix = binding.prefix;
      if (prefix.empty() || prefix.size() > 8 || Find(prefix) != &binding || binding.canonical != prefix) continue;
      identities_.emplace_back(PrefixBytes(prefix + ":", prefix.size()), prefix.size());
    }
  }
  std::vector<Binding> bindings_;
  NameCache elements_, attributes_;
  bool plainDefault_ = true;  // unprefixed element names are canonical
  std::vector<std::pair<std::uint64_t, std::size_t>> identities_;
};

// Thrown for malformed XML at a place in the buffer.
struct Malformed {
  const char* why;
  const char* at;
};

// Thrown when the part can be read as XML but not as a workbook part.
struct Refused {
  std::string why;
};

class Tokenizer {
 public:
  explicit Tokenizer(Handler& handler) : handler_(handler), skimPrefixes_(handler.SkimPrefixes()) {}

  // Reads the tokens of [begin, end) that are complete; returns where the
  // first one cut by the end starts. last marks the end of the part.
  const char* Run(const char* begin, const char* end, bool last) {
    const char* p = begin;
    if (!started_) p = Start(p, end, last);
    while (p && p < end) {
      if (*p == '<' && Skims()) {
        if (const char* skimmed = handler_.Skim(p, end, bound_)) {
          p = skimmed;
          continue;
        }
      }
      const char* next = *p == '<' ? Markup(p, end, last) : TextRun(p, end, last);
      if (!next || next == p) break;
      p = next;
      atDocumentStart_ = false;
    }
    return p ? p : begin;
  }

  void Finish(const char* end) {
    if (depth_ > 0 || !rootSeen_) throw Malformed{"no element found", end};
  }

 private:
  // A skim reads elements two deep at most.
  bool Skims() {
    if (depth_ == 0 || depth_ + 2 > kMaxDepth || skimPrefixes_.empty()) return false;
    if (skimGeneration_ != namespaces_.ElementsGeneration()) {
      skimGeneration_ = namespaces_.ElementsGeneration();
      bound_ = 0;
      for (std::size_t i = 0; i < skimPrefixes_.size() && i < 32; ++i)
        if (namespaces_.StandsForItself(std::string(skimPrefixes_[i]))) bound_ |= 1u << i;
    }
    return bound_ != 0;
  }

  // A byte order mark, and an XML declaration that names the encoding.
  const char* Start(const char* p, const char* end, bool last) {
    if (end - p < 3 && !last) return nullptr;
    started_ = true;
    const std::string_view head(p, static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - p, 3)));
    if (head.starts_with("\xEF\xBB\xBF")) return p + 3;
    if (head.starts_with("\xFE\xFF") || head.starts_with("\xFF\xFE"))
      throw Refused{"it is encoded as UTF-16, which no workbook this reader reads uses"};
    return p;
  }

  const char* TextRun(const char* p, const char* end, bool last) {
    const char* special = FindSpecial(p, end, '<');
    if (special < end && *special == '<' && depth_ > 0) {
      handler_.Text(std::string_view(p, static_cast<std::size_t>(special - p)));
      return special;
    }
    const char* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
    const char* stop = lt ? lt : last ? end : SafeTextEnd(p, end);
    Characters(p, stop, false);
    return stop;
  }

  // Where a text cut by the end of the buffer can be split: not inside a
  // reference, a line end or a character.
  static const char* SafeTextEnd(const char* p, const char* end) {
    const char* stop = end;
    const std::size_t tail = std::min<std::size_t>(static_cast<std::size_t>(end - p), 32);
    const char* amp = static_cast<const char*>(memrchr(end - tail, '&', tail));
    if (amp && !std::memchr(amp, ';', static_cast<std::size_t>(end - amp))) stop = amp;
    if (stop > p && stop[-1] == '\r') --stop;
    return std::max(p, CharacterStart(p, stop));
  }

  void Characters(const char* p, const char* q, bool cdata) {
    if (p == q) return;
    if (depth_ == 0) {
      if (cdata || !std::all_of(p, q, IsSpace)) throw Malformed{rootSeen_ ? "junk after document element" : "syntax error", p};
      return;
    }
    const TextCheck check = CheckText(p, q, cdata ? TextKind::Cdata : TextKind::Content);
    if (check.bad) throw Malformed{"not well-formed (invalid token)", check.bad};
    if (!check.special) return handler_.Text(std::string_view(p, static_cast<std::size_t>(q - p)));
    text_.clear();
    if (const char* bad = DecodeText(p, q, cdata ? TextKind::Cdata : TextKind::Content, text_))
      throw Malformed{"undefined entity or bad character reference", bad};
    handler_.Text(text_);
  }

  const char* Markup(const char* p, const char* end, bool last) {
    const char* next = p[1] == '/' ? EndTag(p, end) : IsNameStart(p[1]) ? StartTag(p, end) : Declaration(p, end, last);
    if (next) return next;
    if (last) throw Malformed{"unclosed token", p};
    return Wait(p, end);
  }

  // Markup that starts "<?" or "<!"; nothing when the buffer ends too soon.
  const char* Declaration(const char* p, const char* end, bool last) {
    if (end - p < 9 && !last) return nullptr;
    const std::string_view rest(p, static_cast<std::size_t>(end - p));
    if (rest.starts_with("<?")) return Instruction(p, end);
    if (rest.starts_with("<!--")) return Comment(p, end);
    if (rest.starts_with("<![CDATA[")) return Cdata(p, end);
    if (rest.starts_with("<!DOCTYPE")) throw Refused{"it declares a document type, which a workbook never does"};
    if (p + 1 >= end) return nullptr;
    throw Malformed{rest.starts_with("<!") ? "syntax error" : "not well-formed (invalid token)", p};
  }

  // A token cut by the end of the buffer waits for more, up to a bound.
  static const char* Wait(const char* p, const char* end) {
    if (static_cast<std::size_t>(end - p) >= kMaxMarkup)
      throw Refused{"it holds a tag longer than any workbook writes"};
    return p;
  }

  const char* Instruction(const char* p, const char* end) {
    const char* close = Search(p + 2, end, "?>");
    if (!close) return nullptr;
    const std::string_view body(p + 2, static_cast<std::size_t>(close - p - 2));
    const std::size_t nameEnd = std::min(body.size(), static_cast<std::size_t>(
        std::find_if(body.begin(), body.end(), IsSpace) - body.begin()));
    if (EqualsFolded(body.substr(0, nameEnd), "xml")) {
      if (!atDocumentStart_ || body.substr(0, nameEnd) != "xml") throw Malformed{"XML declaration not at start", p};
      CheckEncoding(body);
    }
    return close + 2;
  }

  static void CheckEncoding(std::string_view declaration) {
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return;
    std::size_t i = at + 8;
    while (i < declaration.size() && (IsSpace(declaration[i]) || declaration[i] == '=')) ++i;
    if (i >= declaration.size()) return;
    const char quote = declaration[i];
    const std::size_t close = declaration.find(quote, i + 1);
    if (close == std::string_view::npos) return;
    const std::string_view encoding = declaration.substr(i + 1, close - i - 1);
    for (std::string_view utf8 : {"UTF-8", "UTF8", "US-ASCII", "ASCII"})
      if (EqualsFolded(encoding, utf8)) return;
    throw Refused{"it is encoded as " + std::string(encoding.substr(0, 40)) +
                  ", which no workbook this reader reads uses"};
  }

  const char* Comment(const char* p, const char* end) {
    const char* dashes = Search(p + 4, end, "--");
    if (!dashes || dashes + 2 >= end) return nullptr;
    if (dashes[2] != '>') throw Malformed{"not well-formed (invalid token)", dashes};
    return dashes + 3;
  }

  const char* Cdata(const char* p, const char* end) {
    const char* close = Search(p + 9, end, "]]>");
    if (!close) return nullptr;
    Characters(p + 9, close, true);
    return close + 3;
  }

  // The buffer ends in a byte that ends every name and is no space: the
  // scans below stop there without a bound of their own.
  const char* EndTag(const char* p, const char* end) {
    if (p + 2 >= end) return nullptr;
    const char* nameEnd = depth_ > 0 ? Known(p + 2, end, OpenName()) : nullptr;
    std::size_t colon;
    if (!nameEnd) nameEnd = Name(p + 2, colon);
    const char* q = SkipSpace(nameEnd);
    if (q >= end) return nullptr;
    if (*q != '>') throw Malformed{"not well-formed (invalid token)", q};
    const std::string_view name(p + 2, static_cast<std::size_t>(nameEnd - p - 2));
    if (depth_ == 0 || !SameName(name, OpenName())) throw Malformed{"mismatched tag", p};
    Close(p);
    return q + 1;
  }

  // The end of the name at p when it is known (and ends before end);
  // nothing when it is not.
  static const char* Known(const char* p, const char* end, std::string_view known) {
    const char* nameEnd = p + known.size();
    if (known.empty() || nameEnd >= end || IsNameByte(static_cast<unsigned char>(*nameEnd)) ||
        !SameName(std::string_view(p, known.size()), known))
      return nullptr;
    return nameEnd;
  }

  static const char* SkipSpace(const char* p) {
    while (IsSpace(*p)) ++p;
    return p;
  }

  // The end of the name starting at p, and where its first colon stands;
  // malformed if there is none.
  static const char* Name(const char* p, std::size_t& colon) {
    if (!IsNameStart(*p)) throw Malformed{"not well-formed (invalid token)", p};
    const char* firstColon;
    const char* end = ScanName(p, firstColon);
    colon = firstColon ? static_cast<std::size_t>(firstColon - p) : std::string_view::npos;
    return end;
  }

  // The tag; nothing when the buffer ends before it does.
  const char* StartTag(const char* p, const char* end) {
    tag_.attributes.clear();
    // Elements mostly follow one of their own name: a cell another cell.
    QName& sibling = siblings_[static_cast<std::size_t>(std::min(depth_, kMaxDepth))];
    const char* q = Known(p + 1, end, sibling.raw);
    if (!q) {
      std::size_t colon;
      q = Name(p + 1, colon);
      sibling = {std::string_view(), colon};
      siblingNames_[static_cast<std::size_t>(std::min(depth_, kMaxDepth))].assign(p + 1, q);
      sibling.raw = siblingNames_[static_cast<std::size_t>(std::min(depth_, kMaxDepth))];
    }
    tag_.name = {std::string_view(p + 1, static_cast<std::size_t>(q - p - 1)), sibling.colon};
    for (;;) {
      const char* s = q;
      q = SkipSpace(q);
      if (q >= end) return nullptr;
      if (*q == '>' || *q == '/') {
        if (*q == '/' && q[1] != '>') {
          if (q + 1 >= end) return nullptr;
          throw Malformed{"not well-formed (invalid token)", q};
        }
        tag_.empty = *q == '/';
        Open(p);
        return q + (tag_.empty ? 2 : 1);
      }
      if (s == q) throw Malformed{"not well-formed (invalid token)", q};
      q = Attribute(q, end);
      if (!q) return nullptr;
    }
  }

  const char* Attribute(const char* p, const char* end) {
    std::size_t colon;
    const char* q = Name(p, colon);
    const QName name{std::string_view(p, static_cast<std::size_t>(q - p)), colon};
    q = SkipSpace(q);
    if (q >= end) return nullptr;
    if (*q++ != '=') throw Malformed{"not well-formed (invalid token)", q - 1};
    q = SkipSpace(q);
    if (q >= end) return nullptr;
    const char quote = *q;
    if (quote != '"' && quote != '\'') throw Malformed{"not well-formed (invalid token)", q};
    const char* close = FindSpecial(q + 1, end, quote);
    const bool plain = close < end && *close == quote;
    if (!plain) close = static_cast<const char*>(std::memchr(q + 1, quote, static_cast<std::size_t>(end - q - 1)));
    if (!close) return nullptr;
    if (tag_.attributes.size() >= kMaxAttributes) throw Refused{"it has an element with more attributes than any workbook writes"};
    tag_.attributes.push_back({name, std::string_view(q + 1, static_cast<std::size_t>(close - q - 1)), plain});
    return close + 1;
  }

  std::string_view OpenName() const {
    return std::string_view(open_).substr(openStack_.back().start);
  }

  // The start tag read into tag_: namespaces, names and values resolved.
  void Open(const char* at) {
    if (depth_ == 0 && rootSeen_) throw Malformed{"junk after document element", at};
    if (depth_ >= kMaxDepth) throw Refused{"its elements nest too deeply"};
    ++depth_;
    rootSeen_ = true;
    CheckUnique(at);
    Declare(at);
    // Decoding never lengthens a value: views into values_ stay valid.
    std::size_t room = 0;
    for (const RawTag::Attribute& a : tag_.attributes) room += a.value.size();
    values_.clear();
    values_.reserve(room);
    auto& items = attributes_.Items();
    items.clear();
    for (const RawTag::Attribute& a : tag_.attributes)
      if (!IsDeclaration(a.name.raw)) items.emplace_back(Resolve(a.name, true, at), a.plain ? a.value : Value(a.value, at));
    const std::string_view name = Resolve(tag_.name, false, at);
    openStack_.push_back({open_.size(), name, namespaces_.ElementsGeneration(), name.data() == tag_.name.raw.data()});
    open_.append(tag_.name.raw);
    handler_.Start(name, attributes_);
    if (tag_.empty) Close(at);
  }

  void Close(const char* at) {
    const OpenElement& open = openStack_.back();
    handler_.End(open.plain                                              ? OpenName()
                 : open.generation == namespaces_.ElementsGeneration() ? open.name
                                                                       : Resolve({OpenName(), OpenName().find(':')}, false, at));
    open_.resize(open.start);
    openStack_.pop_back();
    namespaces_.Leave(depth_--);
  }

  static bool IsDeclaration(std::string_view name) {
    return name == "xmlns" || name.starts_with("xmlns:");
  }

  void Declare(const char* at) {
    for (const RawTag::Attribute& a : tag_.attributes) {
      if (!IsDeclaration(a.name.raw)) continue;
      const std::string_view prefix = a.name.raw.size() > 5 ? a.name.raw.substr(6) : std::string_view();
      std::string uri;
      if (DecodeText(a.value.data(), a.value.data() + a.value.size(), TextKind::Attribute, uri))
        throw Malformed{"undefined entity or bad character reference", at};
      if (!prefix.empty() && uri.empty()) throw Malformed{"must not undeclare prefix", at};
      namespaces_.Declare(prefix, uri, depth_);
    }
  }

  std::string_view Resolve(const QName& raw, bool attribute, const char* at) {
    const auto name = namespaces_.Resolve(raw, attribute);
    if (!name) throw Malformed{"unbound prefix", at};
    return *name;
  }

  // The value as it stands, or decoded into values_.
  std::string_view Value(std::string_view raw, const char* at) {
    const TextCheck check = CheckText(raw.data(), raw.data() + raw.size(), TextKind::Attribute);
    if (check.bad) throw Malformed{"not well-formed (invalid token)", check.bad};
    if (!check.special && !check.breaks) return raw;
    const std::size_t start = values_.size();
    if (DecodeText(raw.data(), raw.data() + raw.size(), TextKind::Attribute, values_))
      throw Malformed{"undefined entity or bad character reference", at};
    return std::string_view(values_).substr(start);
  }

  // Attribute names are unique within a tag.
  void CheckUnique(const char* at) {
    const auto& all = tag_.attributes;
    if (all.size() <= 16) {
      for (std::size_t i = 1; i < all.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
          if (all[i].name.raw == all[j].name.raw) throw Malformed{"duplicate attribute", at};
      return;
    }
    names_.clear();
    for (const RawTag::Attribute& a : tag_.attributes) names_.push_back(a.name.raw);
    std::sort(names_.begin(), names_.end());
    if (std::adjacent_find(names_.begin(), names_.end()) != names_.end())
      throw Malformed{"duplicate attribute", at};
  }

  static const char* Search(const char* p, const char* end, std::string_view what) {
    if (p >= end) return nullptr;
    return static_cast<const char*>(memmem(p, static_cast<std::size_t>(end - p), what.data(), what.size()));
  }

  Handler& handler_;
  const std::span<const std::string_view> skimPrefixes_;
  std::size_t skimGeneration_ = SIZE_MAX;
  unsigned bound_ = 0;  // of the skim prefixes, those that stand for themselves
  bool started_ = false, rootSeen_ = false;
  bool atDocumentStart_ = true;  // nothing but a byte order mark read yet
  int depth_ = 0;
  RawTag tag_;
  Namespaces namespaces_;
  Attributes attributes_;
  // The raw name of the last element at each depth; siblings_ views them.
  std::array<std::string, kMaxDepth + 1> siblingNames_;
  std::array<QName, kMaxDepth + 1> siblings_;
  std::string open_;  // the raw names of the open elements
  struct OpenElement {
    std::size_t start;      // of the raw name in open_
    std::string_view name;  // canonical, while the generation of names lasts
    std::size_t generation;
    bool plain;  // the raw name is the canonical one
  };
  std::vector<OpenElement> openStack_;
  std::string text_, values_;
  std::vector<std::string_view> names_;
};

std::size_t CountLines(const char* p, const char* end) {
  std::size_t lines = 0;
  while (p < end && (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) ++lines, ++p;
  return lines;
}

}  // namespace

void Parse(const Source& source, Handler& handler, const std::string& partName) {
  Tokenizer tokenizer(handler);
  // Past the bytes it takes in, room for the scans that read sixteen bytes
  // at a time; not cleared ahead, as a small part touches little of it.
  std::size_t size = kChunk, filled = 0, line = 1;
  auto buffer = std::make_unique_for_overwrite<char[]>(size + kScanSlack);
  const char* at = nullptr;
  try {
    for (bool last = false; !last;) {
      if (filled == size) {
        auto larger = std::make_unique_for_overwrite<char[]>(2 * size + kScanSlack);
        std::memcpy(larger.get(), buffer.get(), filled);
        buffer = std::move(larger), size *= 2;
      }
      // A full buffer each time: a token cut by its end is read again from
      // its start, and that way only as often as the buffer doubles.
      while (!last && filled < size) {
        const std::size_t n = source(buffer.get() + filled, size - filled);
        last = n == 0;
        filled += n;
      }
      // Zeros end every scan of a name or of spaces.
      std::memset(buffer.get() + filled, 0, kScanSlack);
      const char* begin = buffer.get();
      at = begin;
      const char* used = tokenizer.Run(begin, begin + filled, last);
      line += CountLines(begin, used);
      filled -= static_cast<std::size_t>(used - begin);
      std::memmove(buffer.get(), used, filled);
    }
    at = buffer.get() + filled;
    tokenizer.Finish(at);
  } catch (const Malformed& m) {
    line += CountLines(at, m.at);
    throw WorkbookError("the part \"" + partName + "\" is not well-formed XML (" + m.why + " at line " +
                   std::to_string(line) + ")");
  } catch (const Refused& r) {
    throw WorkbookError("the part \"" + partName + "\" cannot be read: " + r.why);
  }
}

const char* ReadQuickTag(const char* p, const char* end, std::string_view name,
                         std::span<const std::string_view> known, std::span<std::string_view> values,
                         std::uint32_t& present, bool& empty) {
  const char* q = Skip(Skip(p, end, "<"), end, name);
  if (!q) return nullptr;
  present = 0;
  for (;;) {
    if (q >= end) return nullptr;
    if (*q == '>') return empty = false, q + 1;
    if (*q == '/') return empty = true, Skip(q, end, "/>");
    if (*q++ != ' ') return nullptr;
    // The known name that stands at q, followed by '='.
    const auto it = std::find_if(known.begin(), known.end(), [&](std::string_view k) {
      return static_cast<std::size_t>(end - q) > k.size() && q[k.size()] == '=' &&
             SameName(std::string_view(q, k.size()), k);
    });
    const auto index = static_cast<std::size_t>(it - known.begin());
    if (it == known.end() || (present >> index & 1) != 0) return nullptr;
    q = Skip(q + it->size(), end, "=\"");
    if (!q) return nullptr;
    const char* close = FindSpecial(q, end, '"');
    if (close >= end || *close != '"') return nullptr;
    values[index] = std::string_view(q, static_cast<std::size_t>(close - q));
    present |= std::uint32_t{1} << index;
    q = close + 1;
  }
}

const char* ReadQuickTag(const char* p, const char* end, std::string_view name,
                         std::span<const std::string_view> known, Attributes& attributes, bool& empty) {
  std::array<std::string_view, 32> values;
  std::uint32_t present = 0;
  const char* q = ReadQuickTag(p, end, name, known.first(std::min<std::size_t>(known.size(), values.size())), values,
                               present, empty);
  auto& items = attributes.Items();
  items.clear();
  for (std::size_t i = 0; q && i < known.size() && i < values.size(); ++i)
    if (present >> i & 1) items.emplace_back(known[i], values[i]);
  return q;
}

const char* ReadQuickText(const char* p, const char* end) {
  if (!p) return nullptr;
  const char* lt = FindSpecial(p, end, '<');
  return lt < end && *lt == '<' ? lt : nullptr;
}

void ParseArchivePart(zip::ZipArchive& archive, const std::string& name, Handler& handler) {
  zip::EntryReader entry = archive.Open(name);
  Parse([&](char* into, std::size_t room) { return entry.Read(into, room); }, handler, name);
}

}  // namespace workbook::xml
