/*
 * Reads, edits and writes INI text held as an ordered list of sections, each with ordered
 * key-value entries. Parse rebuilds both the section list and the upper-cased name index. Read,
 * Write and FindOrAddSection use that index to reach a section without scanning. Key look-ups
 * within a section are linear and ignore case. Text writes sections in the order they were first
 * seen, with a blank line between them.
 */
#include "hostapp/formats/Ini.h"

#include <algorithm>
#include <sstream>

#include "common/Text.h"

namespace qh {

void TIniFile::Parse(const std::string& text, std::string* problem) {
  sections_.clear();
  sectionIndex_.clear();
  std::istringstream in(text);
  std::string line;
  Section* current = nullptr;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string trimmed = quor::Trim(line);
    // Blank lines and lines starting with ";" or "#" are comments and never reach the problem
    // report.
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      // A repeated section header reopens the existing section, so entries under both headers
      // merge under the first.
      current = &FindOrAddSection(quor::Trim(trimmed.substr(1, trimmed.size() - 2)));
      continue;
    }
    const std::size_t eq = trimmed.find('=');
    // Only the first bad line is reported, though later ones are still skipped. A key line before
    // any header counts as bad.
    if (eq == std::string::npos || !current) {
      if (problem && problem->empty())
        *problem = quor::Format("line %d: expected [Section] or Key=Value", number);
      continue;
    }
    std::string key = quor::Trim(trimmed.substr(0, eq));
    // The value is everything after the first "=", untrimmed, so "Key = a=b" gives the key "Key"
    // and the value " a=b".
    std::string value = trimmed.substr(eq + 1);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    current->Entries.push_back({std::move(key), std::move(value)});
  }
}

std::string TIniFile::Text() const {
  std::string out;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (i) out += "\n";
    out += "[" + sections_[i].Name + "]\n";
    for (const Entry& e : sections_[i].Entries) out += e.Key + "=" + e.Value + "\n";
  }
  return out;
}

bool TIniFile::Read(const std::string& section, const std::string& key, std::string& value) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  for (const Entry& e : s->Entries) {
    if (quor::SameText(e.Key, key)) {
      value = e.Value;
      return true;
    }
  }
  return false;
}

void TIniFile::Write(const std::string& section, const std::string& key, const std::string& value) {
  Section& s = FindOrAddSection(section);
  // Writing a key that already exists replaces its value in place, keeping its position and the
  // key's first spelling.
  for (Entry& e : s.Entries) {
    if (quor::SameText(e.Key, key)) {
      e.Value = value;
      return;
    }
  }
  s.Entries.push_back({key, value});
}

const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
  const auto found = sectionIndex_.find(quor::UpperCase(name));
  // The index holds positions rather than pointers, because sections_ may reallocate as sections
  // are added.
  return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

TIniFile::Section& TIniFile::FindOrAddSection(const std::string& name) {
  // emplace adds an index entry only for a new name, and the section is appended at that same
  // position, which keeps the index and the list in step.
  const auto [position, added] = sectionIndex_.emplace(quor::UpperCase(name), sections_.size());
  if (added) sections_.push_back({name, {}});
  return sections_[position->second];
}

}  // namespace qh
