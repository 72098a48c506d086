#pragma once
// A small ordered INI file: sections and keys keep the order they were
// first written in; look-ups ignore ASCII letter case.
#include <string>
#include <vector>

namespace qh {

class TIniFile {
 public:
  struct Entry {
    std::string Key;
    std::string Value;
  };
  struct Section {
    std::string Name;
    std::vector<Entry> Entries;
  };

  // Parses text; lines that are neither sections, keys nor comments are
  // reported in problem (with their line number) and skipped.
  void Parse(const std::string& text, std::string* problem = nullptr);
  std::string Text() const;

  bool Read(const std::string& section, const std::string& key, std::string& value) const;
  void Write(const std::string& section, const std::string& key, const std::string& value);
  const std::vector<Section>& Sections() const { return sections_; }

 private:
  Section& FindOrAddSection(const std::string& name);
  std::vector<Section> sections_;
};

// Reads a whole file; false when it cannot be read.
bool ReadFileText(const std::string& path, std::string& text);
// Writes a whole file atomically (temporary file in the same folder, flush,
// rename over the target); creates the folder. Returns an error text or "".
std::string WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace qh
