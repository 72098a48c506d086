#pragma once
// JSON written as it is produced, without building a document first: the
// host's library documents and the plug-in's reports can be as large as the
// workbooks they come from. The text is the one nlohmann's dump(2) gives for
// the same values: two-space indentation, "key": value, keys in the order
// written, the same escapes and number forms.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

// What becomes of a text that is not well-formed UTF-8.
enum class EIllFormedUtf8 {
  Raise,    // an error in nlohmann's words, as its strict dump gives
  Replace,  // U+FFFD in place of each bad sequence, as its replacing dump gives
};

struct TJsonWriterOptions {
  // Where the text goes as it grows; null collects it for Finish.
  std::FILE* File = nullptr;
  EIllFormedUtf8 IllFormed = EIllFormedUtf8::Raise;
};

// The text a writer has not yet flushed: a buffer written past its used
// part without the checks and terminator of each string append.
class TJsonText {
 public:
  void Put(char c) {
    Room(1);
    data_[size_++] = c;
  }
  void Put(std::string_view text) {
    Room(text.size());
    Copy(data_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }
  // '"' text '"' and then tail, in one piece: text needs no escapes.
  void PutQuoted(std::string_view text, std::string_view tail = {}) {
    const std::size_t size = text.size() + 2 + tail.size();
    Room(size);
    char* to = data_.data() + size_;
    to[0] = '"';
    Copy(to + 1, text.data(), text.size());
    to[1 + text.size()] = '"';
    Copy(to + 2 + text.size(), tail.data(), tail.size());
    size_ += size;
  }
  void Reserve(std::size_t capacity);
  std::size_t Size() const { return size_; }
  const char* Data() const { return data_.data(); }
  // Drops what follows the first size characters.
  void Cut(std::size_t size) { size_ = size; }
  // The whole text; the buffer is empty afterwards.
  std::string Take() {
    data_.resize(size_);
    size_ = 0;
    return std::move(data_);
  }

 private:
  void Room(std::size_t more) {
    if (data_.size() - size_ < more) Grow(more);
  }
  void Grow(std::size_t more);
  // Most pieces are short: copied by fixed-size moves that overlap within
  // them, without a call.
  static void Copy(char* to, const char* from, std::size_t n) {
    if (n > 16) return (void)std::memcpy(to, from, n);
    if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }

  std::string data_;  // its size is the capacity
  std::size_t size_ = 0;
};

// A member key spelled in the code. It is checked while compiling to need
// no escapes (printable ASCII, no quote or backslash), so that a writer can
// put it as it stands.
class TCodeKey {
 public:
  consteval TCodeKey(const char* key) : key_(key) {
    for (const char* c = key; *c != '\0'; ++c)
      if (*c < ' ' || *c > '~' || *c == '"' || *c == '\\') throw "a key spelled in the code needs no escapes";
  }
  std::string_view View() const { return key_; }

 private:
  const char* key_;
};

class TJsonWriter {
 public:
  explicit TJsonWriter(TJsonWriterOptions options = {});
  // Writes to file, which stays the caller's.
  explicit TJsonWriter(std::FILE* file) : TJsonWriter(TJsonWriterOptions{.File = file}) {}
  TJsonWriter(const TJsonWriter&) = delete;
  TJsonWriter& operator=(const TJsonWriter&) = delete;

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The key of the next value inside an object.
  TJsonWriter& Key(std::string_view key);
  // A key that needs no escapes (a name spelled in the code: ASCII, no
  // quote, backslash or control character), copied as it stands.
  TJsonWriter& PlainKey(std::string_view key);

  void String(std::string_view text);
  void Integer(long long value);
  void Unsigned(unsigned long long value);
  // Infinity and NaN are written as null.
  void Double(double value);
  void Boolean(bool value);
  void Null();
  void Strings(const std::vector<std::string>& texts);
  void Integers(const std::vector<int>& values);
  // Text this writer wrote earlier at the same depth, copied as it is: one
  // whole value, or the members of an object (from the line break before
  // the first one to the end of the last) into the open object.
  void RawValue(std::string_view text);
  void RawMembers(std::string_view text);

  // Member shorthands; their keys are spelled in the code, so they are put
  // as they stand.
  void Field(TCodeKey key, std::string_view text) { PlainKey(key.View()).String(text); }
  void Field(TCodeKey key, const char* text) { PlainKey(key.View()).String(text); }
  void Field(TCodeKey key, const std::string& text) { PlainKey(key.View()).String(text); }
  void Field(TCodeKey key, bool value) { PlainKey(key.View()).Boolean(value); }
  void Field(TCodeKey key, int value) { PlainKey(key.View()).Integer(value); }
  void Field(TCodeKey key, long long value) { PlainKey(key.View()).Integer(value); }

  // Adds the final line break. Collecting: returns the whole text. To a
  // file: writes what is left and returns ""; raises when the file could not
  // be written.
  std::string Finish();
  // Collecting: the text so far. Whether a text had ill-formed UTF-8 that
  // was replaced.
  std::string_view Collected() const { return {out_.Data(), out_.Size()}; }
  bool Replaced() const { return replaced_; }
  // Room for a text of about size bytes, so that a large text known in
  // advance grows in one step.
  void Reserve(std::size_t size) { out_.Reserve(size); }

 private:
  // Before any value: the separator and indentation its place needs.
  void Place();
  void Open(char bracket);
  void Close(char bracket);
  void Indent();
  void NewLine(bool comma);
  // The text quoted, escaped where it needs it, then tail.
  void Quoted(std::string_view text, std::string_view tail);
  void EscapedFrom(std::string_view text, std::size_t first);
  void IllFormed(std::string_view text, std::size_t start);
  void Flush();

  TJsonWriterOptions options_;
  TJsonText out_;
  // Per open container: whether it has had a member yet.
  std::vector<char> filled_;
  bool afterKey_ = false;
  bool failed_ = false;
  bool replaced_ = false;
};

// The file for WriteJsonFile, closed by its destructor.
class TJsonFile {
 public:
  explicit TJsonFile(const std::string& path, EIllFormedUtf8 illFormed = EIllFormedUtf8::Raise);
  ~TJsonFile();
  TJsonFile(const TJsonFile&) = delete;
  TJsonFile& operator=(const TJsonFile&) = delete;
  TJsonWriter& Writer() { return writer_; }
  // Finishes the text and closes the file.
  void Close();

 private:
  std::string path_;
  std::FILE* file_;
  TJsonWriter writer_;
};

// Opens path for writing and gives its writer to write, then finishes the
// file; raises with the file's name when it cannot be created or written.
template <class Write>
void WriteJsonFile(const std::string& path, Write write, EIllFormedUtf8 illFormed = EIllFormedUtf8::Raise) {
  TJsonFile file(path, illFormed);
  write(file.Writer());
  file.Close();
}

}  // namespace quor
