#include "records/RecordSheet.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_map>
#include <optional>

#include "common/Text.h"
#include "host/Exports.h"
#include "records/CellText.h"
#include "records/RecordColumns.h"
#include "records/Units.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"

namespace quor {

namespace {

constexpr int cHeaderRow = 2;
constexpr int cFirstDataRow = 5;
constexpr int cUserDefaultLocale = 0x0400;
constexpr const char* cMessageCaption = "QuorLibMaker";

bool EndsInPackageDensity(std::string_view ipc) {
  if (ipc.empty()) return false;
  const char last = UpperChar(ipc.back());
  return last == 'L' || last == 'M' || last == 'N';
}

void ApplyDefaults(TRecord& record) {
  if (record.ManufacturerAbbrev.empty()) record.ManufacturerAbbrev = "NoManufacturer";
  if (record.ClassAbbrev.empty()) record.ClassAbbrev = "NoComponentClass";
}

// The IPC name of the main footprint drops its density letter (L, M or N).
void CutDensityLetter(TRecord& record) {
  if (EndsInPackageDensity(record.IpcStandard)) record.IpcStandard.pop_back();
}

bool ParseDecimal(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Heights are read with a "0" in front, so an empty height is 0 and a sign
// ("0-1") is no number.
std::int32_t HeightOf(const std::string& text, const std::string& footprint) {
  double millimetres = 0.0;
  if (ParseDecimal("0" + text, millimetres)) {
    try {
      return MmToCoord(millimetres);
    } catch (const std::range_error&) {
      // Reported below like any other height that is no length.
    }
  }
  LogMessage("Error", cSourceName,
             Format("Invalid height \"%s\" found for footprint \"%s\" in source data, using \"0\" instead",
                    text.c_str(), footprint.c_str()));
  return 0;
}

// The fields AddMainFootprint reads.
bool FillsMainFootprint(const TColumnRule& rule) {
  TRecord probe("");
  rule.Field.Write(probe, "x");
  return !probe.PcbName.empty() || !probe.MfrPackageCode.empty() || !probe.PcbDescription.empty() ||
         !probe.MaxHeight.empty();
}

}  // namespace

host::Ref<host::ISpreadsheetApplication> HostSpreadsheetApplication() {
  const auto create = HostExport<QuorHost_CreateSpreadsheetApplication_Fn>(
      host::exports::CreateSpreadsheetApplication);
  host::Ref<host::ISpreadsheetApplication> application;
  if (create && host::Failed(create(application.Put()))) application.Reset();
  return application;
}

bool IsWorkbookFileName(std::string_view name) {
  return EndsWithText(name, ".xls") || EndsWithText(name, ".xlsx") || EndsWithText(name, ".ods");
}

namespace {

// Whether another workbook of the folder of path has the stem stem.
bool StemShared(const std::string& path, const std::string& name, const std::string& stem) {
  const std::string folder = ExtractFilePath(path);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string other = it->path().filename().string();
    if (other == name || !IsWorkbookFileName(other) || it->is_directory(error)) continue;
    if (SameText(ChangeFileExt(other, ""), stem)) return true;
  }
  return false;
}

}  // namespace

std::string WorkbookLogName(const std::string& path) {
  const std::string name = ExtractFileName(path);
  const std::string stem = ChangeFileExt(name, "");
  return (StemShared(path, name, stem) ? name : stem) + ".log";
}

std::string WorkbookNameOf(const std::string& path) {
  std::string name = ExtractFileName(path);
  const std::string upper = UpperCase(name);
  std::size_t cut = upper.find("COMPONENT RECORD");
  if (cut == std::string::npos) cut = upper.find(".XLS");
  if (cut != std::string::npos) name.resize(cut);
  return CutTo(Trim(name));
}

// One pass over an open workbook: owns the application and the workbook for
// the length of a Load and closes both in every case.
class TRecordSheet::TReader {
 public:
  TReader(TRecordSheet& sheet, host::Ref<host::ISpreadsheetApplication> application)
      : sheet_(sheet), application_(std::move(application)) {}
  ~TReader() {
    if (workbook_) workbook_->Close(false, sheet_.workbookPath_, true);
    application_->Quit();
  }
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  void Open() {
    Check(application_->SetVisible(false, cUserDefaultLocale), "The spreadsheet application did not start");
    std::string why;
    const host::HResult status =
        application_->OpenWorkbook(sheet_.workbookPath_, host::OpenWorkbookOptions(), workbook_, why);
    if (host::Failed(status) || !workbook_) {
      workbook_.Reset();
      throw ERecordSheetError(OpenFailure(why));
    }
  }

  // The application's own message usually names the file already.
  std::string OpenFailure(const std::string& why) const {
    const std::string& path = sheet_.workbookPath_;
    if (!path.empty() && why.find(path) != std::string::npos) return why;
    return "Cannot open the workbook " + Quoted(path) + (why.empty() ? std::string() : ": " + why);
  }

  void ReadHeaderRow() {
    ReadRange(cHeaderRow, cMaxColumn);
    sheet_.columnIndex_.assign(RecordHeaders().size(), 0);
    for (int column = 1; column <= cMaxColumn; ++column) {
      const int header = FindRecordHeader(ValueText(column, cHeaderRow));
      if (header != cNoHeader) sheet_.columnIndex_[static_cast<std::size_t>(header)] = column;
    }
    rulePositions_.clear();
    lastColumn_ = std::max(NameColumn(), 1);
    footprintRules_.clear();
    notedRules_.clear();
    const std::vector<TColumnRule>& rules = ColumnRules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
      rulePositions_.push_back(Position(rules[i]));
      if (!rules[i].DisplayedText) lastColumn_ = std::max(lastColumn_, rulePositions_.back());
      footprintRules_.push_back(FillsMainFootprint(rules[i]));
      if (footprintRules_.back() || rules[i].DisplayedText) notedRules_.push_back(i);
    }
    lastColumn_ = std::min(lastColumn_, cMaxColumn);
  }

  // The name header must be spelled exactly, letter case included.
  bool HeaderAccepted() const {
    if (!IsPcb() && !IsFpga()) return false;
    return ValueText(NameColumn(), cHeaderRow) == cComponentNameHeader;
  }

  void ReadRows() {
    if (IsFpga()) return ReadAllRows();
    try {
      ReadAllRows();
    } catch (const std::exception& e) {
      // A PCB workbook keeps the records read so far; the user is told why
      // the rest is missing.
      sheet_.report_.Failure = sheet_.workbookName_ + ", row " + std::to_string(row_) + ": " + e.what();
      HostMessageBox(cMessageCaption, sheet_.report_.Failure);
    }
  }

  // The rows that gave records, read once more: the workbook is still open
  // and reads the same.
  void ReadRowsAgain(const std::vector<TReadName>& names, const std::function<void(const TRecord&)>& each) {
    TRecord record("");
    for (const TReadName& name : names) {
      row_ = name.Row;
      if (ReadRecord(record)) each(record);
    }
  }

 private:
  bool IsPcb() const { return sheet_.RecordKind == cRecordKindPCB; }
  bool IsFpga() const { return sheet_.RecordKind == cRecordKindFPGA; }

  int NameColumn() const { return IsFpga() ? cFpgaNameColumn : sheet_.columnIndex_[cComponentNameHeaderIndex]; }

  // The loop goes on while the last row actually read had a name; the
  // header row counts as read. Rows in a coloured font never end it.
  void ReadAllRows() {
    bool lastHadName = true;
    for (row_ = cFirstDataRow; lastHadName && row_ <= cMaxRow; ++row_) {
      if (IsSkipped()) {
        sheet_.report_.SkippedRows.push_back(row_);
        continue;
      }
      lastHadName = ReadRow();
      if (!lastHadName) sheet_.report_.EndRow = row_;
    }
  }

  // Any font colour other than black (or a mixed one) marks a row left out.
  bool IsSkipped() const {
    std::int32_t color = 0;
    const std::string cell = CellReference(1, row_);
    Check(workbook_->GetCellFontColor(cell, color), "Cannot read the font colour of cell " + cell);
    return color != 0;
  }

  bool ReadRow() {
    if (!sheet_.keepRecords_) return NoteRow();
    std::unique_ptr<TRecord> record = RecordOfRow();
    if (!record) return false;
    sheet_.Accept(std::move(record));
    return true;
  }

  // A streamed read reads each record again later: here it needs only the
  // name, the main footprint, and the failure reading the record would meet
  // (only error values and displayed texts can fail, in rule order).
  bool NoteRow() {
    ReadRange(row_, lastColumn_);
    const std::string name = ValueText(NameColumn(), row_);
    if (name.empty()) return false;
    noted_.ComponentName = CutTo(name);
    noted_.SheetRow = row_;
    if (HasErrorValue()) {
      for (std::size_t i = 0; i < ColumnRules().size(); ++i) NoteRule(i, IsErrorValue(rulePositions_[i]));
    } else {
      for (std::size_t i : notedRules_) NoteRule(i, false);
    }
    sheet_.Note(noted_);
    return true;
  }

  // Keeps the text of a main-footprint rule; reads the text of any other
  // rule that can fail for the failure alone.
  void NoteRule(std::size_t i, bool errorValue) {
    const TColumnRule& rule = ColumnRules()[i];
    std::string scratch;
    if (footprintRules_[i])
      rule.Field.Write(noted_, RuleTextView(rule, rulePositions_[i], scratch));
    else if (rule.DisplayedText || errorValue)
      (void)RuleText(rule, rulePositions_[i]);
  }

  bool HasErrorValue() const {
    return std::any_of(values_.begin(), values_.end(),
                       [](const host::CellValue& value) { return value.kind == host::CellKind::Error; });
  }

  bool IsErrorValue(int column) const {
    return column >= 1 && column <= static_cast<int>(values_.size()) &&
           values_[static_cast<std::size_t>(column - 1)].kind == host::CellKind::Error;
  }

  // The record of row_; none when the row has no name.
  std::unique_ptr<TRecord> RecordOfRow() {
    auto record = std::make_unique<TRecord>("");
    if (!ReadRecord(*record)) return nullptr;
    return record;
  }

  // Fills every field of record from row_, reusing its texts' room; false
  // when the row has no name.
  bool ReadRecord(TRecord& record) {
    ReadRange(row_, lastColumn_);
    const std::string name = ValueText(NameColumn(), row_);
    if (name.empty()) return false;
    record.ComponentName = CutTo(name);
    record.SheetRow = row_;
    record.RecordKind = sheet_.RecordKind;
    record.UsePackageRefCodes = sheet_.UsePackageRefCodes;
    const std::vector<TColumnRule>& rules = ColumnRules();
    std::string scratch;
    for (std::size_t i = 0; i < rules.size(); ++i)
      rules[i].Field.Write(record, RuleTextView(rules[i], rulePositions_[i], scratch));
    ApplyDefaults(record);
    CutDensityLetter(record);
    return true;
  }

  // Values of columns 1 to last; the columns right of it read empty.
  void ReadRange(int row, int last) {
    const std::string from = CellReference(1, row);
    const std::string to = CellReference(last, row);
    Check(workbook_->ReadRange(from, to, values_), [&] { return "Cannot read the cells " + from + ":" + to; });
  }

  int Position(const TColumnRule& rule) const { return sheet_.RuleColumn(rule); }

  std::string RuleText(const TColumnRule& rule, int column) const {
    return rule.DisplayedText ? DisplayedText(rule, column) : ValueText(column, row_);
  }

  // The same text, read in place for an empty or text cell (nearly every
  // cell of a workbook); any other is converted into scratch.
  std::string_view RuleTextView(const TColumnRule& rule, int column, std::string& scratch) const {
    if (!rule.DisplayedText && column >= 1 && column <= static_cast<int>(values_.size())) {
      const host::CellValue& value = values_[static_cast<std::size_t>(column - 1)];
      if (value.kind == host::CellKind::Empty) return {};
      if (value.kind == host::CellKind::Text) return value.text;
    }
    scratch = RuleText(rule, column);
    return scratch;
  }

  // Values of the last range read; positions outside the sheet read empty.
  std::string ValueText(int column, int row) const {
    if (column < 1 || column > static_cast<int>(values_.size())) return {};
    const host::CellValue& value = values_[static_cast<std::size_t>(column - 1)];
    // The address is only needed for the message of an error value.
    const bool failing = value.kind == host::CellKind::Error;
    return CellValueText(value, failing ? CellReference(column, row) : std::string());
  }

  std::string DisplayedText(const TColumnRule& rule, int column) const {
    if (column == 0)
      throw ECellConversion("Invalid cell reference: the header " +
                            Quoted(RecordHeaders()[static_cast<std::size_t>(rule.Header)]) + " is missing");
    const std::string cell = CellReference(column, row_);
    std::string text;
    Check(workbook_->GetCellText(cell, text), "Cannot read the text of cell " + cell);
    return text;
  }

  TRecordSheet& sheet_;
  host::Ref<host::ISpreadsheetApplication> application_;
  host::Ref<host::ISpreadsheetWorkbook> workbook_;
  std::vector<host::CellValue> values_;
  // The column of each of ColumnRules(), as the header row places them.
  std::vector<int> rulePositions_;
  // Per rule: whether it fills a field of the main footprint.
  std::vector<bool> footprintRules_;
  // The rules a row without error values is read by before it is streamed.
  std::vector<std::size_t> notedRules_;
  // What NoteRow reads of a row.
  TRecord noted_{""};
  // The rightmost column a data row's values are read from.
  int lastColumn_ = cMaxColumn;
  int row_ = cHeaderRow;
};

TRecordSheet::TRecordSheet(TSpreadsheetFactory factory)
    : factory_(std::move(factory)), columnIndex_(RecordHeaders().size(), 0) {}

TRecordSheet::~TRecordSheet() { ClearRecords(); }

void TRecordSheet::ClearRecords() { records_.clear(); }

int TRecordSheet::ColumnIndex(int header) const {
  if (header < 0 || header >= static_cast<int>(columnIndex_.size())) return 0;
  return columnIndex_[static_cast<std::size_t>(header)];
}

int TRecordSheet::RuleColumn(const TColumnRule& rule) const {
  if (RecordKind == cRecordKindFPGA || rule.Header == cNoHeader) return rule.FpgaColumn;
  const int header = ColumnIndex(rule.Header);
  return header == 0 ? 0 : header + rule.Offset;
}

void TRecordSheet::Start(const std::string& path) {
  ClearRecords();
  readNames_.clear();
  newPackageCodes_.Clear();
  newFootprintInfo_.Clear();
  report_ = TReadReport();
  workbookPath_ = path;
  workbookName_ = WorkbookNameOf(path);
}

void TRecordSheet::Load(const std::string& path) {
  Start(path);
  keepRecords_ = true;
  ReadWorkbook(nullptr);
  FindDuplicateNames();
  for (const auto& [name, record] : records_) AddModelFootprints(*record);
  KeepNewTables();
}

void TRecordSheet::Stream(const std::string& path, const TRecordStream& stream) {
  Start(path);
  keepRecords_ = false;
  ReadWorkbook([&](TReader& reader) {
    FindDuplicateNames();
    stream.Begin();
    reader.ReadRowsAgain(readNames_, [&](const TRecord& record) {
      AddModelFootprints(record);
      stream.Record(record);
    });
  });
  KeepNewTables();
}

void TRecordSheet::KeepNewTables() {
  packageCodes_ = std::move(newPackageCodes_);
  footprintInfo_ = std::move(newFootprintInfo_);
  newPackageCodes_.Clear();
  newFootprintInfo_.Clear();
}

void TRecordSheet::Accept(std::unique_ptr<TRecord> record) {
  Note(*record);
  std::string key(record->ComponentName);
  records_.emplace_back(std::move(key), std::move(record));
}

void TRecordSheet::Note(const TRecord& record) {
  readNames_.push_back({std::string(record.ComponentName), record.SheetRow});
  AddMainFootprint(record);
}

void TRecordSheet::FindDuplicateNames() {
  std::unordered_map<std::string, std::vector<int>> rows;  // by upper-cased name
  std::vector<const TReadName*> firsts;
  for (const TReadName& read : readNames_) {
    auto& list = rows[UpperCase(read.Name)];
    if (list.empty()) firsts.push_back(&read);
    list.push_back(read.Row);
  }
  for (const TReadName* first : firsts) {
    const std::vector<int>& list = rows[UpperCase(first->Name)];
    if (list.size() < 2) continue;
    std::string text = "Component name \"" + first->Name + "\" is used on rows";
    for (std::size_t i = 0; i < list.size(); ++i) text += (i ? ", " : " ") + std::to_string(list[i]);
    report_.DuplicateNames.push_back({first->Name, list, text});
    LogMessage("Warning", cSourceName, workbookName_ + ": " + text);
  }
}

// The workbook is open while afterRows runs; what it raises is its own.
void TRecordSheet::ReadWorkbook(const std::function<void(TReader&)>& afterRows) {
  auto application = factory_ ? factory_() : host::Ref<host::ISpreadsheetApplication>();
  if (!application)
    throw ERecordSheetError("Cannot read the workbook " + Quoted(workbookPath_) +
                            ": no spreadsheet application is available");
  std::optional<TReader> reader;
  try {
    reader.emplace(*this, std::move(application));
    reader->Open();
    reader->ReadHeaderRow();
    report_.HeaderAccepted = reader->HeaderAccepted();
    if (report_.HeaderAccepted) reader->ReadRows();
  } catch (const ERecordSheetError&) {
    throw;
  } catch (const std::exception& e) {
    throw ERecordSheetError("Cannot read the workbook " + Quoted(workbookPath_) + ": " + e.what());
  }
  if (afterRows) afterRows(*reader);
}

// Every footprint of a record gets that record's one height; the first
// entry of a name wins.
void TRecordSheet::AddMainFootprint(const TRecord& record) {
  AddPackageCode(record.PcbName, record.MfrPackageCode);
  AddFootprintInfo(record.MfrPackageCode, record.PcbName, record.PcbDescription, record.MaxHeight);
}

void TRecordSheet::AddModelFootprints(const TRecord& record) {
  using E = TPCBModelElement;
  for (const TPCBModel& model : record.PCBModels) {
    AddPackageCode(model[E::PcbName], model[E::MfrPackageCode]);
    AddFootprintInfo(model[E::MfrPackageCode], model[E::PcbName], model[E::PcbDescription], record.MaxHeight);
  }
}

void TRecordSheet::AddPackageCode(std::string_view pcbName, std::string_view code) {
  TNameValueList::TLine* line = newPackageCodes_.Find(pcbName);
  if (!line) return newPackageCodes_.Add(std::string(pcbName), QuoteCommaItem(code));
  // Most footprints come with their one code again (or none again): a list
  // that is that code as it stands stays as it is.
  if (SameText(line->Value, code) && QuoteCommaItem(line->Value) == line->Value) return;
  std::vector<std::string> codes = SplitCommaText(line->Value);
  const bool known = std::any_of(codes.begin(), codes.end(),
                                 [&](const std::string& item) { return SameText(item, code); });
  if (!known) codes.emplace_back(code);
  line->Value = CommaText(codes);
}

// The code's entry first; the info text is made only when an entry is new.
void TRecordSheet::AddFootprintInfo(std::string_view code, std::string_view pcbName, std::string_view description,
                                    std::string_view height) {
  if (newFootprintInfo_.Find(code) && newFootprintInfo_.Find(pcbName)) return;
  const std::string info = CommaText({std::string(description), std::string(height)});
  for (std::string_view name : {code, pcbName})
    if (!newFootprintInfo_.Find(name)) newFootprintInfo_.Add(std::string(name), info);
}

bool TRecordSheet::FindFootprintInfo(const std::string& name, std::string& description,
                                     std::int32_t& height) const {
  const TNameValueList::TLine* line = footprintInfo_.Find(name);
  if (!line) return false;
  const std::vector<std::string> items = SplitCommaText(line->Value);
  if (items.size() != 2) return false;
  description = items[0];
  height = HeightOf(items[1], name);
  return true;
}

}  // namespace quor
