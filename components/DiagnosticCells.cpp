#include "components/DiagnosticCells.h"

#include <algorithm>
#include <cctype>

#include "common/Text.h"
#include "components/QuorComponent.h"
#include "records/CellText.h"
#include "records/RecordColumns.h"
#include "records/RecordSheet.h"

namespace quor {

namespace {

// A column of the diagnostic's row, with the text the record took from it.
struct TCandidate {
  int Column = 0;
  std::string Name;  // "URL Link 2" for the column right of "URL Link 1"
  std::string Value;
};

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != ' ') out += c;
  return out;
}

// A rule placed right of a numbered header reads the next numbers' columns;
// one left of a header, or right of an unnumbered one, has no name of its own.
std::string RuleColumnName(const TColumnRule& rule) {
  const std::string& header = RecordHeaders()[static_cast<std::size_t>(rule.Header)];
  if (rule.Offset == 0) return header;
  std::size_t digits = header.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(header[digits - 1]))) --digits;
  if (rule.Offset < 0 || digits == header.size()) return {};
  return header.substr(0, digits) + std::to_string(std::stoi(header.substr(digits)) + rule.Offset);
}

std::vector<TCandidate> Candidates(const TWarning& diagnostic, const TRecordSheet& sheet) {
  std::vector<int> headers;
  for (const std::string& column : KindColumns(diagnostic.Kind())) headers.push_back(FindRecordHeader(column));
  std::vector<TCandidate> candidates;
  // In the order of the kind's columns.
  for (const int header : headers) {
    for (const TColumnRule& rule : ColumnRules()) {
      if (rule.Header != header || header == cNoHeader) continue;
      const int column = sheet.RuleColumn(rule);
      std::string name = RuleColumnName(rule);
      if (column > 0 && !name.empty())
        candidates.push_back({column, std::move(name), std::string(rule.Field.Read(diagnostic.Owner().Record()))});
    }
  }
  return candidates;
}

// The cell's text, or a path that ends with it ("Footprint/" + cell).
bool HoldsSubject(const TCandidate& candidate, const std::string& subject) {
  const std::string value = NormalizePathDelims(Trim(candidate.Value));
  const std::string path = NormalizePathDelims(subject);
  if (value.empty()) return false;
  if (SameText(value, path)) return true;
  return path.size() > value.size() && EndsWithText(path, value) && path[path.size() - value.size() - 1] == '/';
}

// Link diagnostics name their column by a label: "Datasheet", "URL Link2".
bool NamedBySubject(const TCandidate& candidate, const std::string& subject) {
  const std::string label = WithoutSpaces(subject);
  const std::string name = WithoutSpaces(candidate.Name);
  return !label.empty() && name.size() >= label.size() && SameText(name.substr(0, label.size()), label);
}

template <class Test>
std::vector<std::string> CellsWhere(const std::vector<TCandidate>& candidates, int row, Test test) {
  std::vector<std::string> cells;
  for (const TCandidate& candidate : candidates) {
    const std::string cell = CellReference(candidate.Column, row);
    if (test(candidate) && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  return cells;
}

std::string LocationOf(const TWarning& diagnostic, const TRecordSheet& sheet) {
  const std::string row = "row " + std::to_string(diagnostic.Owner().Record().SheetRow);
  const std::vector<std::string> cells = DiagnosticCells(diagnostic, sheet);
  if (cells.empty()) return row;
  std::string joined;
  for (const std::string& cell : cells) joined += (joined.empty() ? "" : ", ") + cell;
  return joined + " (" + row + ")";
}

}  // namespace

std::vector<std::string> DiagnosticCells(const TWarning& diagnostic, const TRecordSheet& sheet) {
  const std::vector<TCandidate> candidates = Candidates(diagnostic, sheet);
  const int row = diagnostic.Owner().Record().SheetRow;
  const std::string& subject = diagnostic.Subject();
  if (!subject.empty()) {
    if (auto cells = CellsWhere(candidates, row, [&](const TCandidate& c) { return HoldsSubject(c, subject); });
        !cells.empty())
      return cells;
    if (auto cells = CellsWhere(candidates, row, [&](const TCandidate& c) { return NamedBySubject(c, subject); });
        !cells.empty())
      return cells;
  }
  const std::vector<std::string> headers = KindColumns(diagnostic.Kind());
  return CellsWhere(candidates, row, [&](const TCandidate& c) {
    return std::any_of(headers.begin(), headers.end(), [&](const std::string& h) { return SameText(h, c.Name); });
  });
}

void WriteLocatedDiagnosticLines(const TQuorComponent& component, const TRecordSheet& sheet,
                                 std::vector<std::string>& lines) {
  const std::size_t first = lines.size();
  component.WriteDiagnosticLines(lines);
  if (lines.size() == first) return;
  // The written lines are the name, then one per error and one per warning
  // in that order.
  std::vector<const TWarning*> diagnostics;
  for (const auto& error : component.Errors()) diagnostics.push_back(error.get());
  for (const auto& warning : component.Warnings()) diagnostics.push_back(warning.get());
  std::vector<std::string> located(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
  lines.resize(first + 1);
  for (std::size_t i = 0; i < diagnostics.size(); ++i) {
    lines.push_back(std::move(located[i + 1]));
    lines.push_back("    " + LocationOf(*diagnostics[i], sheet) + ": " + Describe(*diagnostics[i]));
  }
}

}  // namespace quor
