#include "frontend/CheckReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "common/JsonWriter.h"
#include "components/DiagnosticCells.h"
#include "frontend/LibraryMaker_TestSuite.h"
#include "libraries/LibrariesMerger.h"
#include "records/CellText.h"
#include "records/models/ComponentImplementation.h"
#include "shell/MessageLogger.h"
#include "shell/ParameterList.h"
#include "shell/Settings.h"
#include "common/Text.h"

namespace quor {

namespace {

namespace fs = std::filesystem;
constexpr int cHeaderRow = 2;
constexpr int cFirstDataRow = 5;
// Rows after the one that stopped reading are looked at up to the last row
// an .xls sheet can have.
constexpr int cLastScannedRow = 65536;
constexpr const char* cCodeHeader = "MRF PKG Code 1";
constexpr const char* cPcbNameHeader = "PCB Name 1";

TFinding Finding(int row, const char* type, const char* severity, const std::string& text) {
  TFinding finding;
  finding.Row = row;
  finding.Type = type;
  finding.Severity = severity;
  finding.Text = text;
  return finding;
}

// Library files below folder by their path relative to it ("Sub/X.SchLib").
std::vector<std::string> FilesBelow(const std::string& folder, const std::string& extension) {
  std::vector<std::string> files;
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return files;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && SameText(ExtractFileExt(it->path().string()), extension))
      files.push_back(fs::relative(it->path(), folder, typeError).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The files of the folder itself, without those of its sub-folders.
std::vector<std::string> TopLevel(std::vector<std::string> files) {
  std::erase_if(files, [](const std::string& file) { return file.find('/') != std::string::npos; });
  return files;
}

// The library file nearest to subject's file name; subject may be a full path.
std::string ClosestFile(const std::string& subject, const std::vector<std::string>& files) {
  std::vector<std::string> names;
  for (const std::string& file : files) names.push_back(ExtractFileName(file));
  const std::string name = ClosestName(ExtractFileName(NormalizePathDelims(subject)), names);
  if (name.empty()) return {};
  return files[static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin())];
}

// path relative to folder with "/" separators; "" when it lies outside.
std::string RelativeTo(const std::string& folder, const std::string& path) {
  const std::string normalFolder = IncludeTrailingPathDelimiter(NormalizePathDelims(folder));
  const std::string normalPath = NormalizePathDelims(path);
  if (normalFolder.size() <= 1 || !SameText(normalPath.substr(0, normalFolder.size()), normalFolder)) return {};
  return normalPath.substr(normalFolder.size());
}

// What clears a finding: a text for its cell, or a change on disk.
struct TFix {
  std::string Suggestion;
  std::string OnDisk;
};

bool IsEmptyRow(const std::vector<host::CellValue>& values) {
  return std::all_of(values.begin(), values.end(), [](const host::CellValue& v) {
    return v.kind == host::CellKind::Empty || (v.kind == host::CellKind::Text && Trim(v.text).empty());
  });
}

class TWorkbookCheck {
 public:
  TWorkbookCheck(const TCheckOptions& options, const std::string& path) : options_(options), path_(path) {
    merger_ = std::make_unique<TLibrariesMerger>(options.Spreadsheet);
    merger_->SetIsFpga(options.IsFpgaRecord);
    merger_->SetUsePackageRefCodes(options.UseMfrPkgCodes);
  }
  ~TWorkbookCheck() {
    merger_.reset();
    TLibrariesMerger::CleanWorkingFolder();
  }

  TCheckedWorkbook Run() {
    const TLoggedTrouble logged;
    TCheckedWorkbook checked;
    checked.File = ExtractFileName(path_);
    checked.Path = path_;
    try {
      merger_->LoadWorkbook(path_);
    } catch (const std::exception& e) {
      checked.Error = e.what();
      return checked;
    }
    const TRecordSheet& sheet = merger_->RecordSheet();
    checked.RowsRead = sheet.Records().size();
    AddReading(sheet);
    AddDuplicates(sheet);
    AddDiagnostics();
    if (merger_->UsePackageRefCodes()) AddFootprintNameNotes();
    AddLoggedTrouble(sheet, logged);
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const TFinding& a, const TFinding& b) { return a.Row < b.Row; });
    checked.Findings = std::move(findings_);
    return checked;
  }

 private:
  void AddReading(const TRecordSheet& sheet) {
    const TReadReport& report = sheet.Report();
    if (!report.HeaderAccepted) {
      findings_.push_back(Finding(cHeaderRow, "header", "error",
                                  "The header row has no \"Component Name\" header where the name is read; "
                                  "no row was read"));
      return;
    }
    for (int row : report.SkippedRows) {
      findings_.push_back(Finding(row, "skipped", "note", "Row skipped: its first cell is in a coloured font"));
      findings_.back().Cells = {CellReference(1, row)};
    }
    const int stop = StopRow(sheet);
    if (!report.Failure.empty()) {
      findings_.push_back(Finding(stop, "stop", "error", "Reading stopped at " + report.Failure));
    } else if (stop) {
      findings_.push_back(Finding(stop, "stop", "note", "Reading stopped: the row has no component name"));
      findings_.back().Cells = NameCells(sheet, {stop});
    }
    if (stop) AddTrailingRows(stop);
  }

  // The name cells of rows; none when the sheet has no name column.
  static std::vector<std::string> NameCells(const TRecordSheet& sheet, const std::vector<int>& rows) {
    const int column =
        sheet.RecordKind == cRecordKindFPGA ? cFpgaNameColumn : sheet.ColumnIndex(cComponentNameHeaderIndex);
    std::vector<std::string> cells;
    for (const int row : rows)
      if (column > 0) cells.push_back(CellReference(column, row));
    return cells;
  }

  // The row that ended reading: the empty name, or the row whose reading
  // failed, which follows the last row read or skipped.
  static int StopRow(const TRecordSheet& sheet) {
    const TReadReport& report = sheet.Report();
    if (report.Failure.empty()) return report.EndRow;
    int last = cFirstDataRow - 1;
    for (const auto& [name, record] : sheet.Records()) last = std::max(last, record->SheetRow);
    for (int row : report.SkippedRows) last = std::max(last, row);
    return last + 1;
  }

  // Rows with content after the stop row were never read: most often an
  // empty row left in the middle of the sheet.
  void AddTrailingRows(int stop) {
    const std::vector<int> rows = NonEmptyRowsAfter(stop);
    if (rows.empty()) return;
    TFinding finding = Finding(rows.front(), "trailing", "warning",
                               Format("%zu non-empty row%s after row %d, where reading stopped, %s not read",
                                      rows.size(), rows.size() == 1 ? "" : "s", stop,
                                      rows.size() == 1 ? "was" : "were"));
    finding.Rows = rows;
    findings_.push_back(std::move(finding));
  }

  std::vector<int> NonEmptyRowsAfter(int stop) const {
    std::vector<int> rows;
    auto application = options_.Spreadsheet ? options_.Spreadsheet() : host::Ref<host::ISpreadsheetApplication>();
    if (!application) return rows;
    host::Ref<host::ISpreadsheetWorkbook> workbook;
    std::string why;
    if (host::Succeeded(application->OpenWorkbook(path_, host::OpenWorkbookOptions(), workbook, why)) && workbook) {
      std::vector<host::CellValue> values;
      for (int row = stop + 1; row <= cLastScannedRow; ++row) {
        if (host::Failed(workbook->ReadRange(CellReference(1, row), CellReference(cMaxColumn, row), values))) break;
        if (!IsEmptyRow(values)) rows.push_back(row);
      }
      workbook->Close(false, path_, true);
    }
    application->Quit();
    return rows;
  }

  // The reader has found them already.
  void AddDuplicates(const TRecordSheet& sheet) {
    for (const TDuplicateName& duplicate : sheet.Report().DuplicateNames) {
      TFinding finding = Finding(duplicate.Rows.front(), "duplicate", "error",
                                 duplicate.Text + "; they would become one component");
      finding.Component = duplicate.Name;
      finding.Rows = duplicate.Rows;
      finding.Cells = NameCells(sheet, duplicate.Rows);
      findings_.push_back(std::move(finding));
    }
  }

  void AddDiagnostics() {
    try {
      merger_->BuildComponents();
    } catch (const std::exception& e) {
      findings_.push_back(Finding(0, "exception", "error", std::string("Building the components failed: ") + e.what()));
      return;
    }
    for (const auto& component : merger_->Components()) {
      for (const auto& error : component->Errors()) findings_.push_back(DiagnosticFinding(*error, "error"));
      for (const auto& warning : component->Warnings()) findings_.push_back(DiagnosticFinding(*warning, "warning"));
    }
  }

  // With package codes the footprint is the one copied under the row's
  // code: a "PCB Name 1" that names another footprint (or none) is left
  // unused, so the row says where its footprint really comes from.
  void AddFootprintNameNotes() {
    for (const auto& component : merger_->Components()) {
      const TComponentImplementation* link = component->FootprintLink();
      if (!link || Trim(link->ModelName).empty()) continue;
      const std::vector<std::string> sources = FootprintSourcesOf(link->ModelName);
      const std::string pcbName = Trim(component->Record().PcbName);
      const bool agree =
          std::any_of(sources.begin(), sources.end(), [&](const std::string& s) { return SameText(s, pcbName); });
      if (!agree) findings_.push_back(FootprintNameNote(*component, link->ModelName, sources));
    }
  }

  std::vector<std::string> FootprintSourcesOf(const std::string& code) const {
    std::vector<std::string> sources;
    const auto [first, last] = merger_->FootprintSources().equal_range(code);
    for (auto it = first; it != last; ++it)
      if (std::find_if(sources.begin(), sources.end(), [&](const std::string& s) { return SameText(s, it->second); }) ==
          sources.end())
        sources.push_back(it->second);
    return sources;
  }

  // "footprint DCY0004A from column MRF PKG Code 1 (AB12), copied from
  // SOT-223; PCB Name 1 (AA12) says SOT223".
  TFinding FootprintNameNote(const TQuorComponent& component, const std::string& code,
                             const std::vector<std::string>& sources) {
    const TRecordSheet& sheet = merger_->RecordSheet();
    const int row = component.Record().SheetRow;
    const std::string codeCell = HeaderCell(sheet, cCodeHeader, row);
    const std::string nameCell = HeaderCell(sheet, cPcbNameHeader, row);
    std::string text = "footprint " + code + " from column " + cCodeHeader + Parenthesized(codeCell);
    for (std::size_t i = 0; i < sources.size(); ++i) text += (i ? ", " : ", copied from ") + sources[i];
    if (sources.empty()) text += ", which no PCB library provides";
    const std::string pcbName = Trim(component.Record().PcbName);
    text += std::string("; ") + cPcbNameHeader + Parenthesized(nameCell) +
            (pcbName.empty() ? std::string(" is empty") : " says " + pcbName);
    TFinding finding = Finding(row, "footprint", "note", text);
    finding.Component = component.Name();
    for (const std::string* cell : {&codeCell, &nameCell})
      if (!cell->empty()) finding.Cells.push_back(*cell);
    return finding;
  }

  static std::string Parenthesized(const std::string& cell) { return cell.empty() ? cell : " (" + cell + ")"; }

  // The cell of a header's column in row; "" when the sheet lacks the column.
  static std::string HeaderCell(const TRecordSheet& sheet, const char* header, int row) {
    const int index = FindRecordHeader(header);
    for (const TColumnRule& rule : ColumnRules())
      if (rule.Header == index && rule.Offset == 0 && sheet.RuleColumn(rule) > 0)
        return CellReference(sheet.RuleColumn(rule), row);
    return {};
  }

  // Errors and warnings the engine printed while loading and building (an
  // invalid height, a pin not found) count like every other finding; the
  // duplicate names it warns of are findings of their own already.
  void AddLoggedTrouble(const TRecordSheet& sheet, const TLoggedTrouble& logged) {
    std::vector<std::string> reported;
    for (const TDuplicateName& duplicate : sheet.Report().DuplicateNames)
      reported.push_back(sheet.WorkbookName() + ": " + duplicate.Text);
    for (const TLoggedMessage& message : logged.Messages()) {
      if (std::find(reported.begin(), reported.end(), message.Text) != reported.end()) continue;
      findings_.push_back(Finding(0, "message", message.Class == "Error" ? "error" : "warning", message.Text));
    }
  }

  TFinding DiagnosticFinding(const TWarning& diagnostic, const char* severity) {
    const TQuorComponent& component = diagnostic.Owner();
    TFinding finding = Finding(component.Record().SheetRow, "diagnostic", severity, Describe(diagnostic));
    finding.Component = component.Name();
    finding.Diagnostic = true;
    finding.Kind = diagnostic.Kind();
    finding.Name = KindName(diagnostic.Kind());
    finding.Subject = diagnostic.Subject();
    finding.Columns = KindColumns(diagnostic.Kind());
    finding.Cells = DiagnosticCells(diagnostic, merger_->RecordSheet());
    TFix fix = FixFor(diagnostic);
    finding.Suggestion = std::move(fix.Suggestion);
    finding.Fix = std::move(fix.OnDisk);
    return finding;
  }

  // A suggestion is made only where applying it clears the finding: names
  // are taken from the library the row names, libraries from the folder
  // itself, never a sub-folder the cell could not name.
  TFix FixFor(const TWarning& diagnostic) {
    if (diagnostic.Subject().empty()) return {};
    switch (diagnostic.Kind()) {
      case cSymbolNotFound: return {SymbolSuggestion(diagnostic), {}};
      case cFootprintNotFound: return {FootprintSuggestion(diagnostic), {}};
      case cSymbolLibraryMissing: return SymbolLibraryFix(diagnostic);
      case cFootprintLibraryMissing: return {FootprintLibrarySuggestion(diagnostic), {}};
      case cPcb3dLibraryMissing:
        return {ClosestFile(diagnostic.Subject(), FilesBelow(Settings().Pcb3dSourceFolder, ".PCB3DLib")), {}};
      default: return {};
    }
  }

  // A symbol of the row's own library whose name no other library has:
  // a symbol of another library would be found "in a different library".
  std::string SymbolSuggestion(const TWarning& diagnostic) {
    const std::string library = ExtractFileName(NormalizePathDelims(diagnostic.Owner().Record().GetSchematicLibrary()));
    std::vector<std::string> names;
    for (const auto& [name, path] : SymbolLibraries()) {
      const auto [first, last] = SymbolLibraries().equal_range(name);
      if (std::distance(first, last) == 1 && SameText(ExtractFileName(path), library)) names.push_back(name);
    }
    return ClosestName(diagnostic.Subject(), names);
  }

  // A footprint of the row's own library, held by no other working copy.
  std::string FootprintSuggestion(const TWarning& diagnostic) {
    const std::string library =
        NormalizePathDelims(Settings().FootprintSourceFolder + diagnostic.Owner().Record().GetPcbLibraryFile());
    std::vector<std::string> names;
    for (const auto& [name, footprint] : merger_->Footprints())
      if (merger_->Footprints().count(name) == 1 && SameText(NormalizePathDelims(SourceOf(*footprint)), library))
        names.push_back(name);
    return ClosestName(diagnostic.Subject(), names);
  }

  // The source library a registered footprint's working copy was made from.
  const std::string& SourceOf(const TPcbFootprint& footprint) {
    if (sources_.empty())
      for (const auto& [source, copy] : merger_->WorkingCopies()) sources_.emplace(copy.get(), source);
    static const std::string none;
    const auto it = sources_.find(footprint.Library());
    return it == sources_.end() ? none : it->second;
  }

  // The library that holds the row's footprint (when one does), else the
  // nearest file name; PCB library cells may name a sub-folder.
  std::string FootprintLibrarySuggestion(const TWarning& diagnostic) {
    const TComponentImplementation* link = diagnostic.Owner().FootprintLink();
    const std::string& folder = Settings().FootprintSourceFolder;
    if (link && merger_->Footprints().count(link->ModelName) == 1) {
      const std::string source = RelativeTo(folder, SourceOf(*merger_->Footprints().find(link->ModelName)->second));
      if (!source.empty()) return source;
    }
    return ClosestFile(diagnostic.Subject(), FilesBelow(folder, ".PcbLib"));
  }

  // Schematic library cells name a file of the folder itself: the file the
  // row's symbol lies in when it lies there, the nearest file when the
  // symbol is nowhere; a library in a sub-folder has to be moved.
  TFix SymbolLibraryFix(const TWarning& diagnostic) {
    const TRecord& record = diagnostic.Owner().Record();
    const std::string& folder = Settings().SchematicSourceFolder;
    const std::string symbol = record.GetSchematicSymbol();
    const auto [first, last] = SymbolLibraries().equal_range(symbol);
    if (std::distance(first, last) != 1)
      return {ClosestFile(diagnostic.Subject(), TopLevel(FilesBelow(folder, ".SchLib"))), {}};
    const std::string source = RelativeTo(folder, first->second);
    if (source.find('/') == std::string::npos) return {source, {}};
    std::string move = "move " + source + " into the schematic folder";
    if (!SameText(ExtractFileName(source), ExtractFileName(NormalizePathDelims(diagnostic.Subject()))))
      move += " and name " + ExtractFileName(source) + " in this cell";
    return {{}, move + ", or copy the symbol " + symbol + " into a library there and name that library here"};
  }

  // Every symbol name and alias of the opened schematic libraries with the
  // path of its library: the engine registers only the names the records
  // ask for.
  const std::multimap<std::string, std::string, TNameLess>& SymbolLibraries() {
    if (symbolsRead_) return symbolLibraries_;
    symbolsRead_ = true;
    for (const auto& [path, library] : merger_->SchematicLibraries()) {
      if (!library->Lib()) continue;
      for (const auto& component : SchChildren<host::ISch_Component>(*library->Lib(), host::eSchComponent)) {
        std::string name;
        if (host::Succeeded(component->GetLibReference(name))) symbolLibraries_.emplace(name, path);
        int count = 0;
        if (host::Failed(component->GetAliasCount(count))) continue;
        for (int i = 0; i < count; ++i)
          if (host::Succeeded(component->GetAlias(i, name))) symbolLibraries_.emplace(name, path);
      }
    }
    return symbolLibraries_;
  }

  const TCheckOptions& options_;
  const std::string path_;
  std::unique_ptr<TLibrariesMerger> merger_;
  std::vector<TFinding> findings_;
  std::unordered_map<const TPCBLibrary*, std::string> sources_;
  bool symbolsRead_ = false;
  std::multimap<std::string, std::string, TNameLess> symbolLibraries_;
};

TCheckTotal Totals(const std::vector<TCheckedWorkbook>& workbooks) {
  TCheckTotal total;
  total.Workbooks = workbooks.size();
  std::vector<std::pair<const std::string*, int>> components;
  for (const TCheckedWorkbook& workbook : workbooks) {
    if (workbook.Error) ++total.Unreadable;
    total.RowsRead += static_cast<int>(workbook.RowsRead);
    for (const TFinding& finding : workbook.Findings) {
      const std::string_view severity = finding.Severity;
      (severity == "error" ? total.Errors : severity == "warning" ? total.Warnings : total.Notes)++;
      if (finding.Diagnostic) components.emplace_back(&workbook.Path, finding.Row);
    }
  }
  const auto less = [](const auto& a, const auto& b) { return *a.first != *b.first ? *a.first < *b.first : a.second < b.second; };
  const auto same = [](const auto& a, const auto& b) { return *a.first == *b.first && a.second == b.second; };
  std::sort(components.begin(), components.end(), less);
  total.ComponentsWithDiagnostics = static_cast<int>(std::unique(components.begin(), components.end(), same) - components.begin());
  return total;
}

void FindingJson(TJsonWriter& w, const TFinding& finding) {
  w.BeginObject();
  w.Key("row").Integer(finding.Row);
  w.Key("type").String(finding.Type);
  w.Key("severity").String(finding.Severity);
  w.Key("text").String(finding.Text);
  if (finding.Component) w.Key("component").String(*finding.Component);
  if (finding.Diagnostic) {
    w.Key("kind").Unsigned(finding.Kind);
    w.Key("name").String(finding.Name);
    w.Key("subject").String(finding.Subject);
    w.Key("columns").Strings(finding.Columns);
    if (!finding.Suggestion.empty()) w.Key("suggestion").String(finding.Suggestion);
    if (!finding.Fix.empty()) w.Key("fix").String(finding.Fix);
  }
  if (!finding.Rows.empty()) w.Key("rows").Integers(finding.Rows);
  if (!finding.Cells.empty()) w.Key("cells").Strings(finding.Cells);
  w.EndObject();
}

void WorkbookJson(TJsonWriter& w, const TCheckedWorkbook& workbook) {
  w.BeginObject();
  w.Key("file").String(workbook.File);
  w.Key("path").String(workbook.Path);
  if (workbook.Error) {
    w.Key("error").String(*workbook.Error);
  } else {
    w.Key("rowsRead").Unsigned(workbook.RowsRead);
    w.Key("findings").BeginArray();
    for (const TFinding& finding : workbook.Findings) FindingJson(w, finding);
    w.EndArray();
  }
  w.EndObject();
}

void TotalJson(TJsonWriter& w, const TCheckTotal& total) {
  w.BeginObject();
  w.Key("workbooks").Unsigned(total.Workbooks);
  w.Key("unreadable").Integer(total.Unreadable);
  w.Key("rowsRead").Integer(total.RowsRead);
  w.Key("componentsWithDiagnostics").Integer(total.ComponentsWithDiagnostics);
  w.Key("errors").Integer(total.Errors);
  w.Key("warnings").Integer(total.Warnings);
  w.Key("notes").Integer(total.Notes);
  w.EndObject();
}

std::string FolderValue(const TParameterList& parameters, const char* name) {
  std::string value;
  parameters.FindValue(name, value);
  return IncludeTrailingPathDelimiter(NormalizePathDelims(value));
}

void UseSourceFolders(const TParameterList& parameters) {
  TSettings& settings = Settings();
  settings.SchematicSourceFolder = FolderValue(parameters, "SchLibSourcePath");
  settings.FootprintSourceFolder = FolderValue(parameters, "PcbLibSourcePath");
  settings.SimModelSourceFolder = FolderValue(parameters, "SimSourcePath");
  settings.Pcb3dSourceFolder = FolderValue(parameters, "Pcb3dSourcePath");
}

}  // namespace

std::string ClosestName(const std::string& name, const std::vector<std::string>& candidates) {
  const std::string wanted = UpperCase(name);
  // About one typing slip in three characters still reads as the same name.
  std::size_t best = std::max<std::size_t>(1, wanted.size() / 3) + 1;
  std::string closest;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = EditDistance(wanted, UpperCase(candidate));
    if (distance < best) {
      best = distance;
      closest = candidate;
    }
  }
  return closest;
}

TCheckReport CheckWorkbooks(const TCheckOptions& options) {
  TCheckReport report;
  for (const std::string& path : options.Workbooks) report.Workbooks.push_back(TWorkbookCheck(options, path).Run());
  report.Total = Totals(report.Workbooks);
  return report;
}

void WriteCheckJson(const TCheckReport& report, TJsonWriter& w) {
  w.BeginObject();
  w.Key("workbooks").BeginArray();
  for (const TCheckedWorkbook& workbook : report.Workbooks) WorkbookJson(w, workbook);
  w.EndArray();
  TotalJson(w.Key("total"), report.Total);
  w.EndObject();
}

void RunCheckReport(const TParameterList& parameters) {
  std::string reportFile;
  if (!parameters.FindValue("ReportFile", reportFile) || reportFile.empty())
    throw std::runtime_error("No ReportFile was given");
  TCheckOptions options;
  parameters.FindBoolean("IsFPGARecord", options.IsFpgaRecord);
  parameters.FindBoolean("UseMfrPkgCodes", options.UseMfrPkgCodes);
  std::string fileName;
  if (parameters.FindValue("FileName", fileName) && !fileName.empty()) options.Workbooks = TestWorkbooks(fileName);
  UseSourceFolders(parameters);
  const TCheckReport report = CheckWorkbooks(options);
  // Paths are bytes: one that is not UTF-8 is reported with U+FFFD in
  // place of each bad sequence rather than losing the whole report.
  WriteJsonFile(reportFile, [&](TJsonWriter& writer) { WriteCheckJson(report, writer); }, EIllFormedUtf8::Replace);
}

}  // namespace quor
