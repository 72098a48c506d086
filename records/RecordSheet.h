#pragma once
// The record workbook reader: reads the active worksheet of a component
// record workbook into records, and builds the package-code and
// footprint-information tables over the footprints they name.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Spreadsheet.h"
#include "records/NameValueList.h"
#include "records/Record.h"
#include "records/RecordColumns.h"

namespace quor {

// The workbook could not be opened or its header row not be read; the
// message names the file.
class ERecordSheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TRecordList = std::vector<std::pair<std::string, std::unique_ptr<TRecord>>>;
using TSpreadsheetFactory = std::function<host::Ref<host::ISpreadsheetApplication>()>;

// The spreadsheet application the host exports; empty when it has none.
host::Ref<host::ISpreadsheetApplication> HostSpreadsheetApplication();

// A component name on several rows: the name as on its first row, the rows,
// and the text that names them.
struct TDuplicateName {
  std::string Name;
  std::vector<int> Rows;
  std::string Text;
};

// How the last Load went through the rows, for diagnosis.
struct TReadReport {
  bool HeaderAccepted = false;   // the "Component Name" gate passed
  std::vector<int> SkippedRows;  // rows left out for their font colour
  int EndRow = 0;                // the row that ended the loop (0: none read)
  std::string Failure;           // message of the row failure that stopped a PCB workbook
  // Component names used on several rows (letter case ignored): such rows
  // would become one component.
  std::vector<TDuplicateName> DuplicateNames;
};

// What a streamed read does with the records instead of keeping them:
// Begin runs once the report, the header columns and the duplicate names
// are known, Record once for each record in row order.
struct TRecordStream {
  std::function<void()> Begin;
  std::function<void(const TRecord&)> Record;
};

class TRecordSheet {
 public:
  explicit TRecordSheet(TSpreadsheetFactory factory = HostSpreadsheetApplication);
  ~TRecordSheet();
  TRecordSheet(const TRecordSheet&) = delete;
  TRecordSheet& operator=(const TRecordSheet&) = delete;

  // Inputs: "FPGA" or "PCB", and the footprint naming copied into records.
  std::string RecordKind;
  bool UsePackageRefCodes = false;

  // Replaces the records and both tables with those of the workbook at path.
  void Load(const std::string& path);
  // Reads as Load does but keeps no records, so that a sheet of any length
  // takes little memory: the rows are read once for the report (only as far
  // as it needs), then whole for stream. Both tables are complete on return.
  void Stream(const std::string& path, const TRecordStream& stream);
  void ClearRecords();

  const std::string& WorkbookName() const { return workbookName_; }
  const std::string& WorkbookPath() const { return workbookPath_; }
  // Row order as loaded; the merger sorts the list in place.
  TRecordList& Records() { return records_; }
  const TRecordList& Records() const { return records_; }
  const TNameValueList& PackageCodes() const { return packageCodes_; }
  const TNameValueList& FootprintInfo() const { return footprintInfo_; }
  // Column (1 = A) of the header with that index in RecordHeaders(); 0 when absent.
  int ColumnIndex(int header) const;
  // Column (1 = A) a field rule reads in the workbook loaded last (by the
  // header row, or fixed in an FPGA workbook); 0 when its header is absent.
  int RuleColumn(const TColumnRule& rule) const;
  const TReadReport& Report() const { return report_; }

  // Description and height (host units) of a footprint named by package
  // code or PCB name. A height that is no number is reported and read as 0.
  bool FindFootprintInfo(const std::string& name, std::string& description,
                         std::int32_t& height) const;

 private:
  class TReader;

  // A record read from a row, whether kept or not.
  struct TReadName {
    std::string Name;
    int Row = 0;
  };

  void Start(const std::string& path);
  void ReadWorkbook(const std::function<void(TReader&)>& afterRows);
  void Accept(std::unique_ptr<TRecord> record);
  // Takes the name, row and main footprint of a record read.
  void Note(const TRecord& record);
  void FindDuplicateNames();
  // The main footprint goes into both tables before any PCB model's.
  void AddMainFootprint(const TRecord& record);
  void AddModelFootprints(const TRecord& record);
  void AddPackageCode(std::string_view pcbName, std::string_view code);
  void AddFootprintInfo(std::string_view code, std::string_view pcbName, std::string_view description,
                        std::string_view height);
  void KeepNewTables();

  TSpreadsheetFactory factory_;
  std::string workbookName_;
  std::string workbookPath_;
  TRecordList records_;
  bool keepRecords_ = true;
  std::vector<TReadName> readNames_;
  TNameValueList packageCodes_;
  TNameValueList footprintInfo_;
  // The tables of the read under way; a read that fails keeps the last ones.
  TNameValueList newPackageCodes_;
  TNameValueList newFootprintInfo_;
  std::vector<int> columnIndex_;
  TReadReport report_;
};

// Whether name ends with one of the workbook kinds: ".xls", ".xlsx" or
// ".ods", letter case ignored.
bool IsWorkbookFileName(std::string_view name);
// The file name of a workbook's message log: "X.log" for "X.ods", or
// "X.ods.log" when another workbook of the same folder is named "X" too
// (letter case ignored, as a target on such a file system would), so that
// each keeps its own log.
std::string WorkbookLogName(const std::string& path);

// The workbook's name without its "COMPONENT RECORD" tail or ".xls" extension.
std::string WorkbookNameOf(const std::string& path);

}  // namespace quor
