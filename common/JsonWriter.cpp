#include "common/JsonWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <nlohmann/detail/conversions/to_chars.hpp>
#include <nlohmann/json.hpp>

namespace quor {

namespace {

constexpr std::size_t cFlushSize = 1 << 16;

// Length of the well-formed UTF-8 sequence at text[i] (shortest form, no
// surrogates, at most U+10FFFF), or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  const auto continuation = [&](std::size_t k, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return k < text.size() && byte(k) >= low && byte(k) <= high;
  };
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(i + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
  }
  return 0;
}

// Whether any of the eight bytes in word needs a look of its own: a control
// character, a quote, a backslash or a byte of a multi-byte sequence.
bool NeedsLook(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  const auto hasZero = [&](std::uint64_t x) { return (x - ones) & ~x & highs; };
  const std::uint64_t below20 = (word - ones * 0x20) & ~word & highs;
  return ((word & highs) | below20 | hasZero(word ^ (ones * '"')) | hasZero(word ^ (ones * '\\'))) != 0;
}

template <class Number>
void AppendNumber(std::string& out, Number value) {
  std::array<char, 24> digits;
  out.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
}

}  // namespace

TJsonWriter::TJsonWriter(TJsonWriterOptions options) : options_(options) {
  if (options_.File) out_.reserve(cFlushSize * 2);
}

void TJsonWriter::Indent() { out_.append(2 * filled_.size(), ' '); }

// A line break and the indentation of depth, from one run of spaces.
void TJsonWriter::NewLine() {
  static const std::string spaces(256, ' ');
  const std::size_t indent = 2 * filled_.size();
  out_ += '\n';
  if (indent <= spaces.size())
    out_.append(spaces, 0, indent);
  else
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
  if (filled_.back()) out_ += ',';
  filled_.back() = true;
  NewLine();
  if (options_.File && out_.size() >= cFlushSize) Flush();
}

TJsonWriter& TJsonWriter::Key(std::string_view key) {
  Place();
  out_ += '"';
  Escaped(key);
  out_ += "\": ";
  afterKey_ = true;
  return *this;
}

void TJsonWriter::Open(char bracket) {
  Place();
  out_ += bracket;
  filled_.push_back(false);
}

void TJsonWriter::Close(char bracket) {
  const bool filled = filled_.back();
  filled_.pop_back();
  if (filled) {
    out_ += '\n';
    Indent();
  }
  out_ += bracket;
}

void TJsonWriter::BeginObject() { Open('{'); }
void TJsonWriter::EndObject() { Close('}'); }
void TJsonWriter::BeginArray() { Open('['); }
void TJsonWriter::EndArray() { Close(']'); }

void TJsonWriter::String(std::string_view text) {
  Place();
  out_ += '"';
  Escaped(text);
  out_ += '"';
}

void TJsonWriter::Escaped(std::string_view text) {
  const std::size_t start = out_.size();
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Eight bytes at a time; a short rest is padded with spaces, which need
    // no look, so that short texts (most keys and values) pass in one test.
    const std::size_t step = std::min<std::size_t>(text.size() - i, 8);
    std::uint64_t word = 0x2020202020202020ULL;
    std::memcpy(&word, text.data() + i, step);
    if (!NeedsLook(word)) {
      i += step;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = SequenceLength(text, i);
      if (length == 0) return IllFormed(text, start);
      i += length;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    out_.append(text.data() + plain, i - plain);
    plain = ++i;
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default: {
        static const char* const hex = "0123456789abcdef";
        const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out_.append(code, sizeof code);
      }
    }
  }
  out_.append(text.data() + plain, text.size() - plain);
}

// Ill-formed UTF-8 is rare; nlohmann's own rules (and words) apply to it.
// What was written of text from start on is taken back first.
void TJsonWriter::IllFormed(std::string_view text, std::size_t start) {
  out_.resize(start);
  replaced_ = true;
  const nlohmann::json value = std::string(text);
  if (options_.IllFormed == EIllFormedUtf8::Raise) (void)value.dump();
  const std::string quoted = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out_.append(quoted, 1, quoted.size() - 2);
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
  std::array<char, 64> digits;
  out_.append(digits.data(), nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value));
}

void TJsonWriter::Boolean(bool value) {
  Place();
  out_ += value ? "true" : "false";
}

void TJsonWriter::Null() {
  Place();
  out_ += "null";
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
  out_ += text;
}

void TJsonWriter::RawMembers(std::string_view text) {
  if (text.empty()) return;
  if (filled_.back()) out_ += ',';
  filled_.back() = true;
  out_ += text;
}

std::string TJsonWriter::Finish() {
  out_ += '\n';
  if (!options_.File) return std::move(out_);
  Flush();
  if (failed_) throw std::runtime_error("the text could not be written");
  return {};
}

void TJsonWriter::Flush() {
  if (!out_.empty() && std::fwrite(out_.data(), 1, out_.size(), options_.File) != out_.size()) failed_ = true;
  out_.clear();
}

TJsonFile::TJsonFile(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "wb")), writer_(file_) {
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
