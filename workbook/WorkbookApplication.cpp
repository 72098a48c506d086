/*
 * Exposes the workbook reader through the host spreadsheet interfaces. The application object
 * opens a file with OpenWorkbookFile and wraps the resulting document in a workbook object. The
 * workbook object turns cell references into row and column numbers before asking the document.
 * Every failure is reported as E_Fail, with a message only when opening. After Quit the
 * application refuses further opens, and after Close the workbook's reads fail.
 */
#include "workbook/WorkbookApplication.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include "workbook/WorkbookFile.h"
#include "workbook/sheet/CellReference.h"

namespace workbook {

namespace {

class XlsWorkbook final : public host::Object<host::ISpreadsheetWorkbook> {
 public:
  explicit XlsWorkbook(std::unique_ptr<XlsDocument> document) : document_(std::move(document)) {}

  host::HResult ReadRange(const std::string& fromCell, const std::string& toCell,
                          std::vector<host::CellValue>& values) override {
    const auto from = ParseCellReference(fromCell);
    const auto to = ParseCellReference(toCell);
    // A range may name its two columns in either order but must lie in a single row; a closed
    // workbook or an unparsable reference fails here.
    if (!document_ || !from || !to || from->row != to->row) return host::E_Fail;
    document_->ReadRow(from->row, std::min(from->column, to->column),
                       std::max(from->column, to->column), values);
    return host::S_Ok;
  }

  host::HResult GetCellFontColor(const std::string& cell, std::int32_t& color) override {
    const auto at = ParseCellReference(cell);
    if (!document_ || !at) return host::E_Fail;
    color = document_->FontColour(at->row, at->column);
    return host::S_Ok;
  }

  host::HResult GetCellText(const std::string& cell, std::string& text) override {
    const auto at = ParseCellReference(cell);
    if (!document_ || !at) return host::E_Fail;
    text = document_->DisplayedText(at->row, at->column);
    return host::S_Ok;
  }

  host::HResult Close(bool, const std::string&, bool) override {
    // Releasing the document is what makes every later read of this workbook fail on its null
    // check; the save arguments are ignored.
    document_.reset();
    return host::S_Ok;
  }

 private:
  std::unique_ptr<XlsDocument> document_;
};

class WorkbookApplication final : public host::Object<host::ISpreadsheetApplication> {
 public:
  host::HResult SetVisible(bool, int) override { return host::S_Ok; }

  host::HResult OpenWorkbook(const std::string& fileName, const host::OpenWorkbookOptions&,
                             host::Ref<host::ISpreadsheetWorkbook>& workbook,
                             std::string& message) override {
    // Cleared first so that every failure leaves the caller holding no workbook.
    workbook.Reset();
    if (quit_) {
      message = "Cannot open workbook \"" + fileName + "\": the spreadsheet application has quit";
      return host::E_Fail;
    }
    try {
      workbook = host::MakeRef<XlsWorkbook>(OpenWorkbookFile(fileName));
      return host::S_Ok;
    } catch (const std::bad_alloc&) {
      message = "Cannot open workbook \"" + fileName + "\": there is not enough memory to read it";
      return host::E_Fail;
    } catch (const std::exception& e) {
      message = "Cannot open workbook \"" + fileName + "\": " + e.what();
      return host::E_Fail;
    }
  }

  host::HResult Quit() override {
    quit_ = true;
    return host::S_Ok;
  }

 private:
  bool quit_ = false;
};

}  // namespace

host::Ref<host::ISpreadsheetApplication> CreateWorkbookApplication() {
  return host::MakeRef<WorkbookApplication>();
}

}  // namespace workbook
