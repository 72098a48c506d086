#include "common/JsonWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "common/Text.h"

namespace quor {

namespace {

constexpr std::size_t cFlushSize = 1 << 16;

// Whether any of the eight bytes in word needs a look of its own: a control
// character, a quote, a backslash or a byte of a multi-byte sequence.
bool NeedsLook(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  const auto hasZero = [&](std::uint64_t x) { return (x - ones) & ~x & highs; };
  const std::uint64_t below20 = (word - ones * 0x20) & ~word & highs;
  return ((word & highs) | below20 | hasZero(word ^ (ones * '"')) | hasZero(word ^ (ones * '\\'))) != 0;
}

constexpr std::size_t cIndentRun = 256;

// A comma, a line break and a run of spaces: every separator with its
// indentation is one piece of it.
constexpr std::array<char, 2 + cIndentRun> cSeparators = [] {
  std::array<char, 2 + cIndentRun> run{};
  run[0] = ',';
  run[1] = '\n';
  for (std::size_t i = 2; i < run.size(); ++i) run[i] = ' ';
  return run;
}();

// The bytes a JSON string holds as they are.
constexpr std::array<bool, 256> cPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (std::size_t c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

std::uint64_t Word(std::string_view text, std::size_t i) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + i, 8);
  return word;
}

template <class Number>
void AppendNumber(TJsonText& out, Number value) {
  std::array<char, 24> digits;
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.Put(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

}  // namespace

void TJsonText::Reserve(std::size_t capacity) {
  if (capacity > data_.size()) data_.resize(capacity);
}

void TJsonText::Grow(std::size_t more) { Reserve(std::max(2 * data_.size(), size_ + more)); }

TJsonWriter::TJsonWriter(TJsonWriterOptions options) : options_(options) {
  out_.Reserve(options_.File ? cFlushSize * 2 : 256);
}

void TJsonWriter::Indent() {
  for (std::size_t left = 2 * filled_.size(); left > 0;) {
    const std::size_t piece = std::min(left, cIndentRun);
    out_.Put(std::string_view(cSeparators.data() + 2, piece));
    left -= piece;
  }
}

// The comma when one is due, a line break and the indentation of depth.
void TJsonWriter::NewLine(bool comma) {
  const std::size_t indent = 2 * filled_.size();
  if (indent <= cIndentRun) {
    out_.Put(std::string_view(cSeparators.data() + (comma ? 0 : 1), indent + (comma ? 2 : 1)));
    return;
  }
  if (comma) out_.Put(',');
  out_.Put('\n');
  Indent();
}

// A member of an array or object starts on its own line; a value after its
// key follows on the same line.
void TJsonWriter::Place() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  const bool comma = filled_.back();
  filled_.back() = true;
  NewLine(comma);
  if (options_.File && out_.Size() >= cFlushSize) Flush();
}

TJsonWriter& TJsonWriter::Key(std::string_view key) {
  Place();
  Quoted(key, ": ");
  afterKey_ = true;
  return *this;
}

TJsonWriter& TJsonWriter::PlainKey(std::string_view key) {
  Place();
  out_.PutQuoted(key, ": ");
  afterKey_ = true;
  return *this;
}

void TJsonWriter::Open(char bracket) {
  Place();
  out_.Put(bracket);
  filled_.push_back(false);
}

void TJsonWriter::Close(char bracket) {
  const bool filled = filled_.back();
  filled_.pop_back();
  if (filled) NewLine(false);
  out_.Put(bracket);
}

void TJsonWriter::BeginObject() { Open('{'); }
void TJsonWriter::EndObject() { Close('}'); }
void TJsonWriter::BeginArray() { Open('['); }
void TJsonWriter::EndArray() { Close(']'); }

void TJsonWriter::String(std::string_view text) {
  Place();
  Quoted(text, {});
}

// Most texts need no escapes: they are found so and put whole.
void TJsonWriter::Quoted(std::string_view text, std::string_view tail) {
  std::size_t i = 0;
  while (i + 8 <= text.size() && !NeedsLook(Word(text, i))) i += 8;
  while (i < text.size() && cPlainBytes[static_cast<unsigned char>(text[i])]) ++i;
  if (i == text.size()) return out_.PutQuoted(text, tail);
  out_.Put('"');
  EscapedFrom(text, i);
  out_.Put('"');
  out_.Put(tail);
}

// Text whose bytes before first need no look.
void TJsonWriter::EscapedFrom(std::string_view text, std::size_t first) {
  const std::size_t start = out_.Size();
  std::size_t plain = 0;
  for (std::size_t i = first; i < text.size();) {
    if (i + 8 <= text.size()) {
      if (!NeedsLook(Word(text, i))) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text, i);
      if (length == 0) return IllFormed(text, start);
      i += length;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    out_.Put(text.substr(plain, i - plain));
    plain = ++i;
    switch (c) {
      case '"': out_.Put("\\\""); break;
      case '\\': out_.Put("\\\\"); break;
      case '\b': out_.Put("\\b"); break;
      case '\f': out_.Put("\\f"); break;
      case '\n': out_.Put("\\n"); break;
      case '\r': out_.Put("\\r"); break;
      case '\t': out_.Put("\\t"); break;
      default: {
        static const char* const hex = "0123456789abcdef";
        const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out_.Put(std::string_view(code, sizeof code));
      }
    }
  }
  out_.Put(text.substr(plain));
}

// Ill-formed UTF-8 is rare; nlohmann's own rules (and words) apply to it.
// What was written of text from start on is taken back first.
void TJsonWriter::IllFormed(std::string_view text, std::size_t start) {
  out_.Cut(start);
  replaced_ = true;
  const nlohmann::json value = std::string(text);
  if (options_.IllFormed == EIllFormedUtf8::Raise) (void)value.dump();
  const std::string quoted = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out_.Put(std::string_view(quoted).substr(1, quoted.size() - 2));
}

void TJsonWriter::Integer(long long value) {
  Place();
  AppendNumber(out_, value);
}

void TJsonWriter::Unsigned(unsigned long long value) {
  Place();
  AppendNumber(out_, value);
}

void TJsonWriter::Double(double value) {
  if (!std::isfinite(value)) return Null();
  Place();
  // The library's own dump keeps the shortest form that reads back, the
  // way every reader of these files has always seen it.
  out_.Put(nlohmann::json(value).dump());
}

void TJsonWriter::Boolean(bool value) {
  Place();
  out_.Put(value ? "true" : "false");
}

void TJsonWriter::Null() {
  Place();
  out_.Put("null");
}

void TJsonWriter::Strings(const std::vector<std::string>& texts) {
  BeginArray();
  for (const std::string& text : texts) String(text);
  EndArray();
}

void TJsonWriter::Integers(const std::vector<int>& values) {
  BeginArray();
  for (int value : values) Integer(value);
  EndArray();
}

void TJsonWriter::RawValue(std::string_view text) {
  Place();
  out_.Put(text);
}

void TJsonWriter::RawMembers(std::string_view text) {
  if (text.empty()) return;
  if (filled_.back()) out_.Put(',');
  filled_.back() = true;
  out_.Put(text);
}

std::string TJsonWriter::Finish() {
  out_.Put('\n');
  if (!options_.File) return out_.Take();
  Flush();
  if (failed_) throw std::runtime_error("the text could not be written");
  return {};
}

void TJsonWriter::Flush() {
  if (out_.Size() && std::fwrite(out_.Data(), 1, out_.Size(), options_.File) != out_.Size()) failed_ = true;
  out_.Cut(0);
}

TJsonFile::TJsonFile(const std::string& path, EIllFormedUtf8 illFormed)
    : path_(path), file_(std::fopen(path.c_str(), "wb")), writer_({.File = file_, .IllFormed = illFormed}) {
  if (!file_) throw std::runtime_error("Cannot create file \"" + path + "\": " + std::strerror(errno));
}

TJsonFile::~TJsonFile() {
  if (file_) std::fclose(file_);
}

void TJsonFile::Close() {
  bool written = true;
  try {
    writer_.Finish();
  } catch (const std::runtime_error&) {
    written = false;
  }
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed || !written) throw std::runtime_error("Cannot write file \"" + path_ + "\"");
}

}  // namespace quor
