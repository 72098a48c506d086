#pragma once
// The spreadsheet automation server as the record reader sees it:
// application, workbook, and the active worksheet's cells.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Interface.h"

namespace host {

enum class CellKind : std::uint8_t { Empty, Text, Number, Date, Currency, Boolean, Error };

// One typed cell value ("range value" with the ordinary cell values).
struct CellValue {
  CellKind kind = CellKind::Empty;
  std::string text;     // Text: UTF-8
  double number = 0.0;  // Number, Currency; Date: days since 1899-12-30 (1900 date system)
  bool boolean = false; // Boolean
  int errorCode = 0;    // Error: the spreadsheet error code (#DIV/0! = 7, ...)
};

// Options of opening a workbook; a substitute honours what it can.
struct OpenWorkbookOptions {
  int updateLinks = 0;
  bool readOnly = false;
  int format = 5;
  std::string password;
  std::string writeResPassword;
  bool ignoreReadOnlyRecommended = true;
  int origin = 2;
  std::string delimiter = ";";
  bool editable = false;
  bool notify = false;
  int converter = 0;
  bool addToMru = true;
  bool local = true;
  int corruptLoad = 0;
};

// The spreadsheet's name of an error code ("#DIV/0!" for 7), "" for a code
// it does not know.
inline const char* SpreadsheetErrorName(int errorCode) {
  switch (errorCode) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "";
  }
}

class ISpreadsheetWorkbook : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A20}"};
  // Values of a one-row range of the active worksheet, given by two cell
  // references such as "A2" and "IV2". A bad reference fails.
  virtual HResult ReadRange(const std::string& fromCell, const std::string& toCell,
                            std::vector<CellValue>& values) = 0;
  // Font colour as RGB number, 0 for black or automatic.
  virtual HResult GetCellFontColor(const std::string& cell, std::int32_t& color) = 0;
  // The text as the sheet shows it, number format applied.
  virtual HResult GetCellText(const std::string& cell, std::string& text) = 0;
  virtual HResult Close(bool saveChanges, const std::string& fileName, bool routeWorkbook) = 0;
};

class ISpreadsheetApplication : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A21}"};
  virtual HResult SetVisible(bool visible, int localeId) = 0;
  // The opened workbook becomes the active one. On failure, message says why.
  virtual HResult OpenWorkbook(const std::string& fileName, const OpenWorkbookOptions& options,
                               Ref<ISpreadsheetWorkbook>& workbook, std::string& message) = 0;
  virtual HResult Quit() = 0;
};

}  // namespace host
