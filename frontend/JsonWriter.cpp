/*
 * Writes indented JSON straight to a file through a buffer that is flushed in chunks of about 64
 * KiB. A stack of flags, one per open array or object, records whether that container already has
 * a member. The flag decides between "," and a plain line break, and whether the closing bracket
 * gets its own line. A key sets afterKey_ so that its value stays on the key's line. Begin and End
 * calls must be balanced, and each value inside an object must follow a Key. Write failures are
 * remembered and only raised by Finish.
 */
#include "frontend/JsonWriter.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace quor {

namespace {

// Twice this size is reserved, so a buffer just under the limit plus one more member seldom
// reallocates.
constexpr std::size_t cFlushSize = 1 << 16;

// Length of the well-formed UTF-8 sequence at the start of text, or 0: no
// overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return i < text.size() && byte(i) >= low && byte(i) <= high;
  };
  const unsigned char lead = byte(0);
  // Leads 0x80 to 0xC1 are bare continuation bytes or overlong two-byte forms and return 0.
  // Example: "é" is C3 A9, which gives 2.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // After E0 the second byte must be at least A0, which excludes overlong three-byte forms.
    // After ED it must be at most 9F, which excludes the surrogates U+D800 to U+DFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(1, low, high) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // After F0 the second byte must be at least 90, which excludes overlong four-byte forms. After
    // F4 it must be at most 8F, which stops at U+10FFFF. Leads F5 and above return 0.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

const char* ShortEscape(char c) {
  switch (c) {
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    case '"': return "\\\"";
    case '\\': return "\\\\";
    default: return nullptr;
  }
}

}  // namespace

TJsonWriter::TJsonWriter(std::FILE* file) : file_(file) { buffer_.reserve(cFlushSize * 2); }

void TJsonWriter::BeginObject() { Open('{'); }
void TJsonWriter::EndObject() { Close('}'); }
void TJsonWriter::BeginArray() { Open('['); }
void TJsonWriter::EndArray() { Close(']'); }

TJsonWriter& TJsonWriter::Key(std::string_view key) {
  BeforeValue();
  buffer_ += '"';
  Escaped(key);
  // afterKey_ makes the next BeforeValue add no separator, so the value follows on this line.
  buffer_ += "\": ";
  afterKey_ = true;
  return *this;
}

void TJsonWriter::String(std::string_view text) {
  BeforeValue();
  buffer_ += '"';
  Escaped(text);
  buffer_ += '"';
}

void TJsonWriter::Integer(long long value) {
  BeforeValue();
  buffer_ += std::to_string(value);
}

void TJsonWriter::Unsigned(unsigned long long value) {
  BeforeValue();
  buffer_ += std::to_string(value);
}

void TJsonWriter::Boolean(bool value) {
  BeforeValue();
  buffer_ += value ? "true" : "false";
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

void TJsonWriter::Finish() {
  buffer_ += '\n';
  Flush();
  if (failed_) throw std::runtime_error("the text could not be written");
}

// A member of an array or object starts on its own line; a value after its
// key follows on the same line.
void TJsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // A top-level value gets no separator or indentation.
  if (filled_.empty()) return;
  buffer_ += filled_.back() ? ",\n" : "\n";
  filled_.back() = true;
  Indent(filled_.size());
  // Flushes only at member boundaries, so the buffer can pass 64 KiB by up to one member.
  if (buffer_.size() >= cFlushSize) Flush();
}

void TJsonWriter::Open(char bracket) {
  BeforeValue();
  buffer_ += bracket;
  // BeforeValue runs before the bracket, so a nested container is separated and indented like any
  // other value.
  filled_.push_back(false);
}

void TJsonWriter::Close(char bracket) {
  // Needs an open container: the stack must hold the entry that the matching Open pushed.
  const bool filled = filled_.back();
  filled_.pop_back();
  // An empty container gets no line break and closes right after its opening bracket, as "{}" or
  // "[]".
  if (filled) {
    buffer_ += '\n';
    Indent(filled_.size());
  }
  buffer_ += bracket;
}

void TJsonWriter::Indent(std::size_t depth) { buffer_.append(depth * 2, ' '); }

void TJsonWriter::Escaped(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // A valid multi-byte sequence is copied unchanged. For an invalid byte, nlohmann's dump of
      // the whole text raises before anything more is appended.
      const std::size_t length = Utf8SequenceLength(text.substr(i));
      // nlohmann names the offending byte in its own words.
      if (length == 0) (void)nlohmann::json(std::string(text)).dump();
      buffer_.append(text.substr(i, length ? length : 1));
      i += length ? length : 1;
      continue;
    }
    if (const char* escape = ShortEscape(c)) {
      buffer_ += escape;
    } else if (byte <= 0x1F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", byte);
      buffer_ += code;
    } else {
      buffer_ += c;
    }
    ++i;
  }
}

void TJsonWriter::Flush() {
  // A short write marks the writer as failed but still drops the buffer, so writing continues and
  // Finish raises at the end.
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

TJsonFile::TJsonFile(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "wb")), writer_(file_) {
  if (!file_) throw std::runtime_error("Cannot create file \"" + path + "\": " + std::strerror(errno));
}

TJsonFile::~TJsonFile() {
  // The file is still open here only when Close never ran, for example when the write callback
  // raised.
  if (file_) std::fclose(file_);
}

void TJsonFile::Close() {
  bool written = true;
  try {
    // Finish's error is held so that the file is closed in either case.
    writer_.Finish();
  } catch (const std::runtime_error&) {
    written = false;
  }
  const bool closed = std::fclose(file_) == 0;
  // Cleared so the destructor does not close the file a second time.
  file_ = nullptr;
  if (!closed || !written) throw std::runtime_error("Cannot write file \"" + path_ + "\"");
}

}  // namespace quor
