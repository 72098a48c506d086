/*
 * Writes the same records as the .xls writer, once as .xlsx and once as .ods, each built as XML
 * strings in memory and stored as entries of a zip archive. DataRow and SharedText rebuild the
 * .xls cell layout and string table from the shape alone. Both writers walk rows from kFirstRow,
 * take DataRow's cells in column order and emit each cell according to its Kind. WriteZip adds all
 * entries at once and returns the archive's size on disk.
 */
#include "LargeZipWorkbookWriter.h"

#include <zip.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

namespace xlsbench {

namespace {

constexpr int kCommon = 200;
constexpr int kFirstRow = 4;  // 0-based, as in the .xls

// These give the same texts as the .xls writer's string table, so a shared index names the same
// string in every format.
std::string Common(int i) { return i == 0 ? "Component Name" : "Common text " + std::to_string(i); }
std::string Part(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "PART-%06d", i);
  return text;
}
std::string Description(int i) {
  return "Description of part " + std::to_string(i) + ", a resistor of some kind";
}
// Seventeen significant digits let each double be read back exactly.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Column letters count in base 26 with no zero digit: column 0 gives A and 25 gives Z, while 27
// gives c = 28, letter B, then c = 1, letter A, so "AB". The row is made 1-based, so Ref(27, 4) is
// "AB5".
std::string Ref(int column, int row) {
  std::string letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

std::uint64_t WriteZip(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  // ZIP_TRUNCATE drops whatever archive already lies at path.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot write " + path);
  for (const auto& [name, text] : entries) {
    // With freep 0, libzip does not take over the buffer and reads it only during zip_close, so
    // every entry's text must outlive that call; the caller's entries vector does.
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  // The size is read only after a successful close has written the archive out.
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path);
  return std::filesystem::file_size(path);
}

// The cells of a data row as the .xls has them: kind, value.
enum class Kind { Shared, Decimal, Integer, Date };
// number holds the value of Decimal, Integer and Date cells, and shared holds the string index of
// Shared cells; the unused field is 0.
struct RowCell {
  Kind kind;
  double number;
  int shared;
};

// Uses the same split as the .xls DataRow. The first two cells are the row's own part name and
// description, at kCommon + 2 * index and the next index. Then come shared texts, decimals, an
// integer run where the .xls writes an RK record, and dates. Cell c is column c.
std::vector<RowCell> DataRow(const LargeWorkbookShape& shape, int row) {
  const int index = row - kFirstRow;
  std::vector<RowCell> cells;
  cells.push_back({Kind::Shared, 0, kCommon + 2 * index});
  cells.push_back({Kind::Shared, 0, kCommon + 2 * index + 1});
  const int texts = shape.columns * 4 / 10, numbers = shape.columns * 3 / 10;
  const int rks = shape.columns * 2 / 10;
  int column = 2;
  for (; column < texts; ++column) cells.push_back({Kind::Shared, 0, (row + column) % kCommon});
  for (; column < texts + numbers; ++column) cells.push_back({Kind::Decimal, row * 0.25 + column, 0});
  // row * 7 + i is the integer the .xls MulRk record encodes for the same cell.
  for (int i = 0; i < rks; ++i, ++column) cells.push_back({Kind::Integer, double(row * 7 + i), 0});
  for (; column < shape.columns; ++column) cells.push_back({Kind::Date, double(40000 + row % 3000), 0});
  return cells;
}

// Inverts the index layout: below kCommon is a common text; above it, even offsets are part names
// and odd ones descriptions. E.g. index 205 gives own 5, which is odd, so Description(2).
std::string SharedText(const LargeWorkbookShape&, int index) {
  if (index < kCommon) return Common(index);
  const int own = index - kCommon;
  return own % 2 == 0 ? Part(own / 2) : Description(own / 2);
}

}  // namespace

std::uint64_t WriteLargeXlsx(const std::string& path, const LargeWorkbookShape& shape) {
  const std::string main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string strings = "<sst " + main + ">";
  // Strings go in index order, 0 up to kCommon + 2 * rows - 1, so DataRow's indices land on the
  // right entries.
  for (int i = 0; i < kCommon + 2 * shape.rows; ++i) strings += "<si><t>" + SharedText(shape, i) + "</t></si>";
  strings += "</sst>";
  // Cell formats: 0 normal, 1 red, 2 date, 3 two decimals.
  const std::string styles =
      "<styleSheet " + main + "><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/></numFmts><fonts><font><color theme=\"1\"/></font>"
      "<font><color rgb=\"FFFF0000\"/></font></fonts><cellXfs><xf fontId=\"0\" numFmtId=\"0\"/>"
      "<xf fontId=\"1\" numFmtId=\"0\"/><xf fontId=\"0\" numFmtId=\"164\"/><xf fontId=\"0\" numFmtId=\"165\"/>"
      "</cellXfs></styleSheet>";
  // The header cell sits at 1-based row 2, like the .xls header at 0-based row 1.
  std::string sheet = "<worksheet " + main + "><sheetData><row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>";
  for (int row = kFirstRow; row < kFirstRow + shape.rows; ++row) {
    // Uses the same red rule as the .xls: data rows with index 0, N, 2N and so on, and none when
    // redEveryNthRow is 0 or less.
    const bool red = shape.redEveryNthRow > 0 && (row - kFirstRow) % shape.redEveryNthRow == 0;
    sheet += "<row r=\"" + std::to_string(row + 1) + "\">";
    const auto cells = DataRow(shape, row);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const RowCell& cell = cells[c];
      const std::string r = "<c r=\"" + Ref(static_cast<int>(c), row) + "\"";
      switch (cell.kind) {
        case Kind::Shared:
          // Only column A of a red row takes format 1; every other shared cell keeps the default
          // format.
          sheet += r + (c == 0 && red ? " s=\"1\"" : "") + " t=\"s\"><v>" + std::to_string(cell.shared) + "</v></c>";
          break;
        case Kind::Decimal: sheet += r + " s=\"3\"><v>" + Number(cell.number) + "</v></c>"; break;
        // Integer cells carry no s attribute and so take format 0.
        case Kind::Integer: sheet += r + "><v>" + Number(cell.number) + "</v></c>"; break;
        case Kind::Date: sheet += r + " s=\"2\"><v>" + Number(cell.number) + "</v></c>"; break;
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  // The workbook relationship r1 names the sheet; the same rels part also links the shared strings
  // and the styles.
  return WriteZip(path, {
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"xl/workbook.xml", "<workbook " + main + " xmlns:r=\"" + rels +
                              "\"><sheets><sheet name=\"Record\" r:id=\"r1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"r1\" Type=\"" + rels + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"r2\" Type=\"" + rels + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
       "<Relationship Id=\"r3\" Type=\"" + rels + "/styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/sharedStrings.xml", strings},
      {"xl/styles.xml", styles},
      {"xl/worksheets/sheet1.xml", sheet}});
}

std::uint64_t WriteLargeOds(const std::string& path, const LargeWorkbookShape& shape) {
  const std::string ns =
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"";
  // Rows in .ods are positional: an empty row, the header row, then two repeated empty rows put
  // the first data row at index 4, kFirstRow.
  std::string content =
      "<office:document-content " + ns + "><office:automatic-styles>"
      "<number:date-style style:name=\"Nd\"><number:year number:style=\"long\"/><number:text>-</number:text>"
      "<number:month number:style=\"long\"/><number:text>-</number:text><number:day number:style=\"long\"/>"
      "</number:date-style><number:number-style style:name=\"N2\"><number:number number:decimal-places=\"2\" "
      "number:min-integer-digits=\"1\"/></number:number-style>"
      "<style:style style:name=\"red\" style:family=\"table-cell\"><style:text-properties fo:color=\"#ff0000\"/>"
      "</style:style><style:style style:name=\"date\" style:family=\"table-cell\" style:data-style-name=\"Nd\"/>"
      "<style:style style:name=\"dec\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
      "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Record\">"
      "<table:table-row/><table:table-row><table:table-cell office:value-type=\"string\"><text:p>"
      "Component Name</text:p></table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>";
  for (int row = kFirstRow; row < kFirstRow + shape.rows; ++row) {
    const bool red = shape.redEveryNthRow > 0 && (row - kFirstRow) % shape.redEveryNthRow == 0;
    content += "<table:table-row>";
    const auto cells = DataRow(shape, row);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const RowCell& cell = cells[c];
      switch (cell.kind) {
        case Kind::Shared:
          content += std::string("<table:table-cell") + (c == 0 && red ? " table:style-name=\"red\"" : "") +
                     " office:value-type=\"string\"><text:p>" + SharedText(shape, cell.shared) +
                     "</text:p></table:table-cell>";
          break;
        case Kind::Decimal:
        case Kind::Integer:
          // Decimal and Integer cells differ only in the dec style; the value goes both into
          // office:value and into the displayed text.
          content += std::string("<table:table-cell") + (cell.kind == Kind::Decimal ? " table:style-name=\"dec\"" : "") +
                     " office:value-type=\"float\" office:value=\"" + Number(cell.number) + "\"><text:p>" +
                     Number(cell.number) + "</text:p></table:table-cell>";
          break;
        case Kind::Date: {
          // Serials from 40000 on: days since 1899-12-30.
          const std::time_t seconds = static_cast<std::time_t>((cell.number - 25569) * 86400);
          char iso[32];
          std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S", std::gmtime(&seconds));
          content += std::string("<table:table-cell table:style-name=\"date\" office:value-type=\"date\" "
                                 "office:date-value=\"") + iso + "\"><text:p>x</text:p></table:table-cell>";
          break;
        }
      }
    }
    content += "</table:table-row>";
  }
  content += "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
             "table:number-columns-repeated=\"1024\"/></table:table-row>"
             "</table:table></office:spreadsheet></office:body></office:document-content>";
  return WriteZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                         {"content.xml", content}});
}

}  // namespace xlsbench
