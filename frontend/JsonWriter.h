#pragma once
// JSON written as it is produced, without building a document first: the
// reports of the check and records verbs can be as large as the workbooks
// they describe. The text is the one nlohmann's dump(2) gives for the same
// values: two-space indentation, "key": value, escapes and UTF-8 checking
// alike, so that a report reads the same whichever way it was made.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

class TJsonWriter {
 public:
  // Writes to file, which stays the caller's; Finish writes what is left.
  explicit TJsonWriter(std::FILE* file);
  TJsonWriter(const TJsonWriter&) = delete;
  TJsonWriter& operator=(const TJsonWriter&) = delete;

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The key of the next value inside an object.
  TJsonWriter& Key(std::string_view key);

  // Texts must be UTF-8: anything else raises as nlohmann's dump does.
  void String(std::string_view text);
  void Integer(long long value);
  void Unsigned(unsigned long long value);
  void Boolean(bool value);
  void Strings(const std::vector<std::string>& texts);
  void Integers(const std::vector<int>& values);

  // The final line break; raises when the file could not be written.
  void Finish();

 private:
  void BeforeValue();
  void Open(char bracket);
  void Close(char bracket);
  void Indent(std::size_t depth);
  void Escaped(std::string_view text);
  void Flush();

  std::FILE* file_;
  std::string buffer_;
  // One entry per open array or object: whether it has a member yet.
  std::vector<bool> filled_;
  bool afterKey_ = false;
  bool failed_ = false;
};

// The file for WriteJsonFile, closed by its destructor.
class TJsonFile {
 public:
  explicit TJsonFile(const std::string& path);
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
void WriteJsonFile(const std::string& path, Write write) {
  TJsonFile file(path);
  write(file.Writer());
  file.Close();
}

}  // namespace quor
