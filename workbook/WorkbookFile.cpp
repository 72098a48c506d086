/*
 * Opens a workbook file by inspecting its bytes rather than trusting its name. Files without a zip
 * signature go to the compound-file reader, and the extension only shapes that reader's complaint.
 * Zip files are read whole into memory and sent to the OpenDocument or the Excel 2007 reader. The
 * refusals raised here are WorkbookErrors whose text is written to follow the caller's "Cannot
 * open workbook" prefix.
 */
#include "workbook/WorkbookFile.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/Text.h"
#include "workbook/WorkbookError.h"
#include "workbook/ods/OdsReader.h"
#include "workbook/xlsx/XlsxReader.h"

namespace workbook {

namespace {

// No zip workbook is read that is larger than this.
constexpr std::uintmax_t kMaxZipFile = std::uintmax_t{1} << 30;
constexpr std::string_view kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// The kinds an extension promises beyond the .xls default, for the message
// about a file that is no workbook at all; the content alone tells kinds
// apart.
struct ExtensionKind {
  std::string_view extension;
  biff::ExpectedKind kind;
};
constexpr biff::ExpectedKind kExcel2007 = {"an Excel 2007 or later workbook", "a ZIP archive"};
constexpr std::array<ExtensionKind, 3> kExtensionKinds = {{
    {".xlsx", kExcel2007},
    {".xlsm", kExcel2007},
    {".ods", {"an OpenDocument spreadsheet", "a ZIP archive"}},
}};

biff::ExpectedKind ExpectedKindOf(const std::string& path) {
  for (const ExtensionKind& e : kExtensionKinds)
    if (quor::EndsWithText(path, e.extension)) return e.kind;
  // No matching extension yields a default kind, the plain .xls expectation.
  return {};
}

bool IsZip(const std::string& path) {
  std::error_code ec;
  // A missing path or a directory is not taken as a zip, so it falls through to the compound-file
  // reader, which reports the problem.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  // Both the local-file-header signature (PK 3 4) and the end-of-central-directory one (PK 5 6, as
  // in an empty archive) count; a file shorter than four bytes never does.
  return in.gcount() == 4 && head[0] == 'P' && head[1] == 'K' &&
         ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) throw WorkbookError("the file cannot be read (" + ec.message() + ")");
  // The size is checked before allocating, so a file over 1 GiB is refused without first reserving
  // that much memory.
  if (size > kMaxZipFile) throw WorkbookError("the file is too large for a workbook");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::uintmax_t>(in.gcount()) != size)
    throw WorkbookError("the file cannot be read (" + std::string(std::strerror(errno)) + ")");
  return bytes;
}

// The mimetype entry of OpenDocument files names their kind.
std::string MimeType(zip::ZipArchive& archive) {
  if (!archive.Has("mimetype")) return {};
  std::string type = archive.ReadSmall("mimetype", 256);
  // Trailing newlines, carriage returns and spaces are dropped before the type is compared.
  while (!type.empty() && (type.back() == '\n' || type.back() == '\r' || type.back() == ' '))
    type.pop_back();
  return type;
}

}  // namespace

std::unique_ptr<XlsDocument> OpenZipWorkbook(zip::Bytes bytes) {
  zip::ZipArchive archive(bytes);
  const std::string mimeType = MimeType(archive);
  // A zip with no mimetype entry still counts as OpenDocument when it has content.xml and is not
  // an .xlsx package. Any other non-empty mimetype, such as a text document's, is refused just
  // below, before the .xlsx test.
  if (mimeType == kOdsMimeType || mimeType == std::string(kOdsMimeType) + "-template" ||
      (mimeType.empty() && archive.Has("content.xml") && !xlsx::IsXlsxPackage(archive)))
    return XlsDocument::FromContents(ods::ReadOds(archive));
  if (!mimeType.empty())
    throw WorkbookError("it is an OpenDocument file of another kind (" + mimeType +
                   "), not a spreadsheet");
  if (xlsx::IsXlsxPackage(archive)) return XlsDocument::FromContents(xlsx::ReadXlsx(archive));
  throw WorkbookError("it is a ZIP archive, but neither an .xlsx nor an .ods workbook");
}

std::unique_ptr<XlsDocument> OpenWorkbookFile(const std::string& path) {
  if (!IsZip(path)) return XlsDocument::Open(path, ExpectedKindOf(path));
  const std::vector<std::uint8_t> bytes = ReadFile(path);
  return OpenZipWorkbook(bytes);
}

}  // namespace workbook
