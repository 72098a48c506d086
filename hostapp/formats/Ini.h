#pragma once
// A small ordered INI file: sections and keys keep the order they were
// first written in; look-ups ignore ASCII letter case.
#include <string>
#include <string_view>
#include <unordered_map>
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
  const Section* FindSection(const std::string& name) const;
  std::vector<Section> sections_;
  // Section positions by upper-cased name: reading stays linear however
  // many sections a file has.
  std::unordered_map<std::string, std::size_t> sectionIndex_;
};

}  // namespace qh
