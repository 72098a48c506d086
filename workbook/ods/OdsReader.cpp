/*
 * Reads one table of an OpenDocument spreadsheet package into SheetContents. settings.xml gives
 * the name of the active table. styles.xml, and then the part of content.xml before office:body,
 * feed a StyleSheet, which turns cell, text and data styles into fonts, number formats and cell
 * formats in out.styles. ContentHandler then reads the chosen table's rows and cells, resolves
 * each cell's format and value, and lays out repeated rows and columns within the sheet's bounds,
 * under a cap on copies and the archive's text budget. When the active table is missing, the
 * content is read again and the first table is taken.
 */
#include "workbook/ods/OdsReader.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "workbook/WorkbookError.h"
#include "workbook/format/NumberFormat.h"
#include "workbook/ods/OdsDataStyles.h"
#include "workbook/xml/Values.h"
#include "workbook/xml/XmlParser.h"

namespace workbook::ods {

namespace {

// Error payload given to date, time and number cells whose value does not parse or is not finite.
constexpr std::uint8_t kErrorNum = 0x24;
// Rows and columns of the largest tables a spreadsheet program writes.
constexpr std::uint64_t kMaxRepeat = 1 << 20;
// Copies of cells that repeated rows make: far more than any record sheet
// holds, far less than the memory.
constexpr std::uint64_t kMaxRepeatedCells = 4'000'000;
constexpr std::uint16_t kDateXfFormat = 14;  // built-in m/d/yyyy
constexpr std::uint16_t kTimeXfFormat = 21;  // built-in h:mm:ss
// Number format ids that the reader adds start here and rise by one for each distinct code.
constexpr std::uint16_t kFirstOwnFormat = 164;
constexpr std::size_t kMaxSpaces = 1024;
// Bounds the walk up a chain of parent styles, so a cycle of parents still ends.
constexpr int kMaxParentDepth = 16;
// A cell with a value and its text takes about this much content XML; more
// cells than that grow the room.
constexpr std::uint64_t kTypicalCellBytes = 64;
// For example, a content.xml declared at 64 MiB reserves 1,048,576 cells and 16 MiB of text.
// kMaxTextRoom caps the text bytes at 256 MiB and the string count at 16 Mi.
constexpr std::uint64_t kTypicalTextBytes = 16;
constexpr std::uint64_t kMaxTextRoom = std::uint64_t{256} << 20;

// colour stays unset when the style sets none. Text styles use only the colour.
struct CellStyle {
  std::string parent;
  std::string dataStyle;
  std::optional<std::int32_t> colour;
};

// Cell and text styles of styles.xml and content.xml, and what the cells
// need of them: one cell format per cell style used.
class StyleSheet {
 public:
  // Font 0 with colour 0, and format 0 (font 0, General), are added first, to match the entries
  // that fonts_, fontCount_ and xfFonts_ start with.
  explicit StyleSheet(Styles& styles) : styles_(styles) {
    styles_.AddFontRgb(0);
    styles_.AddXf(0, 0);
    styles_.SetDefaultXf(0);
  }

  // Every event also reaches dataStyles_. A default-style is keyed by "", the key that XfOf falls
  // back on. Styles of other families set current_ to null, so their text properties are ignored.
  void Start(std::string_view name, const xml::Attributes& a) {
    dataStyles_.Start(name, a);
    if (name == "style:style" || name == "style:default-style") {
      const std::string_view family = a.Get("style:family");
      current_ = nullptr;
      if (family == "table-cell") {
        const std::string key = name == "style:default-style" ? std::string() :
                                                                std::string(a.Get("style:name"));
        current_ = &cellStyles_[key];
        current_->parent = a.Get("style:parent-style-name");
        current_->dataStyle = a.Get("style:data-style-name");
      } else if (family == "text") {
        current_ = &textStyles_[std::string(a.Get("style:name"))];
      }
    } else if (name == "style:text-properties" && current_) {
      const std::string_view colour = a.Get("fo:color");
      if (colour == "transparent") current_->colour = 0;
      else if (const auto rgb = xml::ParseHexColour(colour)) current_->colour = *rgb;
    }
  }
  void End(std::string_view name) {
    dataStyles_.End(name);
    if (name == "style:style" || name == "style:default-style") current_ = nullptr;
  }
  void Text(std::string_view text) { dataStyles_.Text(text); }

  // The cell format of a cell style ("" for none).
  std::uint16_t XfOf(const std::string& name) {
    const auto known = xfs_.find(name);
    if (known != xfs_.end()) return known->second;
    std::optional<std::int32_t> colour;
    std::string dataStyle;
    const CellStyle* style = Find(cellStyles_, name);
    for (int depth = 0; style && depth < kMaxParentDepth; ++depth) {
      if (!colour) colour = style->colour;
      if (dataStyle.empty()) dataStyle = style->dataStyle;
      style = style->parent.empty() ? nullptr : Find(cellStyles_, style->parent);
    }
    if (const CellStyle* fallback = Find(cellStyles_, "")) {
      if (!colour) colour = fallback->colour;
      if (dataStyle.empty()) dataStyle = fallback->dataStyle;
    }
    const std::uint16_t format = FormatOf(dataStyle.empty() ? "General" : dataStyles_.CodeOf(dataStyle));
    return xfs_[name] = AddXf(FontOf(colour.value_or(0)), format);
  }

  // The cell format of a date or time whose style shows no date: the
  // cell's colour with the short date (or time) format.
  std::uint16_t DatedXf(std::uint16_t xf, bool time) {
    const auto key = std::make_pair(xf, time);
    const auto known = datedXfs_.find(key);
    if (known != datedXfs_.end()) return known->second;
    return datedXfs_[key] = AddXf(xfFonts_[xf], time ? kTimeXfFormat : kDateXfFormat);
  }
  bool IsDateXf(std::uint16_t xf) const { return xfDates_[xf]; }

  // The font of a text span's style; kCellFont when it sets no colour.
  std::uint16_t SpanFont(const std::string& name) {
    const CellStyle* style = Find(textStyles_, name);
    return style && style->colour ? FontOf(*style->colour) : RichTexts::kCellFont;
  }

 private:
  static const CellStyle* Find(const std::map<std::string, CellStyle>& styles,
                               const std::string& name) {
    const auto it = styles.find(name);
    return it == styles.end() ? nullptr : &it->second;
  }

  // Colour 0 is font 0 from the start. Each new colour is added to Styles and gets the index of
  // the next font in turn.
  std::uint16_t FontOf(std::int32_t colour) {
    const auto known = fonts_.find(colour);
    if (known != fonts_.end()) return known->second;
    styles_.AddFontRgb(colour);
    return fonts_[colour] = Styles::FontIndexOfNth(fontCount_++);
  }

  // The first code seen gets id 164, the next new code 165, and so on. Whether each code is a date
  // is recorded so that AddXf can flag date cell formats.
  std::uint16_t FormatOf(const std::string& code) {
    if (code == "General") return 0;
    const auto known = formats_.find(code);
    if (known != formats_.end()) return known->second;
    const auto id = static_cast<std::uint16_t>(kFirstOwnFormat + formats_.size());
    styles_.AddFormat(id, code);
    formatIsDate_[id] = NumberFormat(code).IsDate();
    return formats_[code] = id;
  }

  std::uint16_t AddXf(std::uint16_t font, std::uint16_t format) {
    if (xfFonts_.size() >= 0xFFF0) return 0;  // more cell formats than any sheet uses
    styles_.AddXf(font, format);
    xfFonts_.push_back(font);
    // operator[] gives false for a format id not entered by FormatOf, such as 0.
    xfDates_.push_back(format == kDateXfFormat || format == kTimeXfFormat || formatIsDate_[format]);
    return static_cast<std::uint16_t>(xfFonts_.size() - 1);
  }

  Styles& styles_;
  DataStyles dataStyles_;
  std::map<std::string, CellStyle> cellStyles_, textStyles_;
  CellStyle* current_ = nullptr;
  std::map<std::string, std::uint16_t> xfs_;
  std::map<std::pair<std::uint16_t, bool>, std::uint16_t> datedXfs_;
  std::map<std::int32_t, std::uint16_t> fonts_{{0, 0}};
  std::size_t fontCount_ = 1;
  std::map<std::string, std::uint16_t> formats_;
  std::map<std::uint16_t, bool> formatIsDate_;
  std::vector<std::uint16_t> xfFonts_{0};  // of each cell format
  std::vector<bool> xfDates_{false};
};

// Styles of styles.xml (and those of content.xml before the body).
class StylesHandler final : public xml::Handler {
 public:
  explicit StylesHandler(StyleSheet& sheet) : sheet_(sheet) {}
  void Start(std::string_view name, const xml::Attributes& a) override { sheet_.Start(name, a); }
  void End(std::string_view name) override { sheet_.End(name); }
  void Text(std::string_view text) override { sheet_.Text(text); }

 private:
  StyleSheet& sheet_;
};

// settings.xml: the name of the table on display when the file was saved.
class SettingsHandler final : public xml::Handler {
 public:
  // Only the first config item named ActiveTable is captured, and its text is capped at about 1024
  // bytes.
  explicit SettingsHandler(std::string& active) : active_(active) {}
  void Start(std::string_view name, const xml::Attributes& a) override {
    inActive_ = name == "config:config-item" && a.Get("config:name") == "ActiveTable" && !found_;
  }
  void End(std::string_view name) override {
    if (name == "config:config-item" && inActive_) inActive_ = false, found_ = true;
  }
  void Text(std::string_view text) override {
    if (inActive_ && active_.size() < 1024) active_.append(text);
  }

 private:
  std::string& active_;
  bool inActive_ = false, found_ = false;
};

// A cell's office:value-type.
enum class ValueType { None, String, Float, Date, Time, Boolean, Other };

// Percentage and currency values are read as plain numbers. A missing type is None, and any other
// type is Other.
ValueType ValueTypeOf(std::string_view type) {
  if (type.empty()) return ValueType::None;
  if (type == "string") return ValueType::String;
  if (type == "float" || type == "percentage" || type == "currency") return ValueType::Float;
  if (type == "date") return ValueType::Date;
  if (type == "time") return ValueType::Time;
  if (type == "boolean") return ValueType::Boolean;
  return ValueType::Other;
}

// The attributes of a cell the reader uses. Skims look for them in this
// order: the most frequent first; calcext's last, left out while it is
// unbound.
enum CellAttribute : std::uint8_t {
  // Each enumerator is also the bit of that attribute in CellAttributes::present.
  kValueType, kValue, kStyleName, kDateValue, kColumnsRepeated, kStringValue, kBooleanValue, kTimeValue,
  kCalcextValueType, kCellAttributeCount
};
constexpr std::array<std::string_view, kCellAttributeCount> kCellAttributeNames = {
    "office:value-type", "office:value", "table:style-name", "office:date-value", "table:number-columns-repeated",
    "office:string-value", "office:boolean-value", "office:time-value", "calcext:value-type"};

// A cell's attributes in fixed places; values of those missing are stale.
struct CellAttributes {
  // Slot i holds the value of kCellAttributeNames[i].
  std::array<std::string_view, kCellAttributeCount> values;
  std::uint32_t present = 0;

  // "" for one missing.
  std::string_view operator[](CellAttribute a) const { return Has(a) ? values[a] : std::string_view(); }
  bool Has(CellAttribute a) const { return (present >> a & 1) != 0; }
  // The present bit decides whether a slot's value counts, so a present but empty attribute stays
  // apart from a missing one.
  static CellAttributes Of(const xml::Attributes& a) {
    CellAttributes cell;
    for (std::size_t i = 0; i < kCellAttributeCount; ++i) {
      cell.values[i] = a.Get(kCellAttributeNames[i]);
      if (a.Has(kCellAttributeNames[i])) cell.present |= std::uint32_t{1} << i;
    }
    return cell;
  }
};

// One cell as read, before its repetitions are laid out.
struct PendingCell {
  // column is clamped to 0xFFFF. repeat is the number of copies that fit in the sheet, which is 0
  // for a cell starting past the last column.
  std::uint16_t column = 0;
  std::uint16_t repeat = 1;  // columns, within the sheet
  std::uint16_t xf = 0;
  CellType type = CellType::Blank;
  std::uint32_t payload = 0;
  double number = 0;
};

// content.xml: the styles before the body, then the chosen table.
class ContentHandler final : public xml::Handler {
 public:
  ContentHandler(SheetContents& out, StyleSheet& styles, std::string wanted, ExpansionBudget& budget)
      : out_(out), styles_(styles), wanted_(std::move(wanted)), budget_(budget) {}

  bool Found() const { return found_; }

  // Before office:body, every event is a style event, including content.xml's automatic styles.
  // Later, only the chosen table at depth 1 is read, and a table nested in a cell raises
  // tableDepth_, so its contents are skipped until it closes.
  void Start(std::string_view name, const xml::Attributes& a) override {
    if (name == "office:body") inBody_ = true;
    if (!inBody_) return styles_.Start(name, a);
    if (name == "table:table") return Table(a);
    if (!reading_ || tableDepth_ != 1) return;
    if (inCell_) return CellChild(name, a);
    if (name == "table:table-column") Column(a);
    else if (name == "table:table-row") Row(a);
    else if (name == "table:table-cell" || name == "table:covered-table-cell") Cell(CellAttributes::Of(a));
  }

  // Closing the chosen table sets done_, so Table reads no later table.
  void End(std::string_view name) override {
    if (!inBody_) return styles_.End(name);
    if (name == "table:table") {
      if (--tableDepth_ == 0 && reading_) reading_ = false, done_ = true;
      return;
    }
    if (!reading_ || tableDepth_ != 1) return;
    if (inCell_) return CellChildEnd(name);
    if (name == "table:table-row") FinishRow();
  }

  void Text(std::string_view text) override {
    if (!inBody_) return styles_.Text(text);
    // Only paragraph text outside annotations counts; text between cells or inside
    // office:annotation is dropped.
    if (inCell_ && wantsText_ && paragraphDepth_ > 0 && annotationDepth_ == 0) Append(text);
  }

  std::span<const std::string_view> SkimPrefixes() const override { return kSkimPrefixes; }

  // The common cell: "<table:table-cell ...>" with plain paragraphs
  // "<text:p>..</text:p>" or none, read as the parser would hand it over.
  const char* Skim(const char* p, const char* end, unsigned bound) override {
    // Bits 0 to 2 of bound stand for the table, office and text prefixes, and bit 3 for calcext.
    // Without calcext bound, its attribute name is left out of the list.
    constexpr unsigned kTableOfficeText = 7, kCalcext = 8;
    if ((bound & kTableOfficeText) != kTableOfficeText || !reading_ || tableDepth_ != 1 || inCell_ || p[1] != 't')
      return nullptr;
    bool empty = false;
    const std::span<const std::string_view> all(kCellAttributeNames);
    const auto known = (bound & kCalcext) ? all : all.first(all.size() - 1);
    const char* q = xml::ReadQuickTag(p, end, "table:table-cell", known, skimmed_.values, skimmed_.present, empty);
    if (!q) return nullptr;
    // The cell must close at once or hold only empty <text:p/> or plain <text:p>..</text:p>
    // paragraphs, at most eight of them. Any other shape gives nullptr.
    std::size_t paragraphs = 0;
    for (; !empty; ++paragraphs) {
      if (const char* close = xml::Skip(q, end, "</table:table-cell>")) {
        q = close;
        break;
      }
      const char* text = xml::Skip(q, end, "<text:p/>");
      const char* textEnd = text;
      if (text) {
        q = text;
      } else {
        text = xml::Skip(q, end, "<text:p>");
        textEnd = xml::ReadQuickText(text, end);
        q = xml::Skip(textEnd, end, "</text:p>");
      }
      if (!q || paragraphs == paragraphTexts_.size()) return nullptr;
      paragraphTexts_[paragraphs] = std::string_view(text, static_cast<std::size_t>(textEnd - text));
    }
    SkimmedCell(paragraphs);
    return q;
  }

 private:
  static constexpr std::array<std::string_view, 4> kSkimPrefixes = {"table", "office", "text", "calcext"};

  // As CellChild, Text and CellChildEnd take plain paragraphs.
  void SkimmedCell(std::size_t paragraphs) {
    Cell(skimmed_);
    for (std::size_t i = 0; i < paragraphs; ++i) {
      if (paragraphs_++ > 0) Append("\n");
      if (wantsText_) Append(paragraphTexts_[i]);
    }
    FinishCell();
  }

  void Table(const xml::Attributes& a) {
    // With a wanted name, the first top-level table with that name is read; otherwise the first
    // top-level table is read.
    if (++tableDepth_ != 1 || done_) return;
    const std::string_view name = a.Get("table:name");
    if (!wanted_.empty() ? name != wanted_ : found_) return;
    found_ = reading_ = true;
    out_.sheetName = name;
  }

  static std::uint64_t Repeat(std::string_view count) {
    // A missing or unreadable count (nullopt) counts as 1, and so does 0.
    return std::max<std::uint64_t>(xml::ParseCount(count, kMaxRepeat).value_or(1), 1);
  }

  std::uint16_t XfOf(std::string_view style) {
    // An empty style gives kNoXf, so Cell falls back to the row's and then the column's default
    // format.
    if (style.empty()) return CellStore::kNoXf;
    // Neighbouring cells mostly share their style.
    if (style != lastStyle_) lastStyle_.assign(style), lastXf_ = styles_.XfOf(lastStyle_);
    return lastXf_;
  }

  void Column(const xml::Attributes& a) {
    // Sets default formats on consecutive columns starting at nextColumn_, stopping at the sheet's
    // last column. For example, a repeat of 3 from column 2 sets columns 2 to 4.
    const std::uint64_t repeat = Repeat(a.Get("table:number-columns-repeated"));
    const std::uint16_t xf = XfOf(a.Get("table:default-cell-style-name"));
    const std::uint64_t first = nextColumn_;
    for (std::uint64_t i = 0; i < repeat && nextColumn_ < CellStore::kColumns; ++i, ++nextColumn_)
      columnXfs_[nextColumn_] = xf;
    if (xf != CellStore::kNoXf && nextColumn_ > first)
      out_.cells.SetColumnXf(static_cast<int>(first), static_cast<int>(nextColumn_ - 1), xf);
  }

  void Row(const xml::Attributes& a) {
    rowRepeat_ = Repeat(a.Get("table:number-rows-repeated"));
    rowXf_ = XfOf(a.Get("table:default-cell-style-name"));
    column_ = 0;
    rowCells_.clear();
  }

  void FinishRow() {
    // Rows past the sheet are dropped, but row_ still moves on by the full repeat.
    const std::uint64_t rows = std::min<std::uint64_t>(rowRepeat_, row_ < CellStore::kRows ? CellStore::kRows - row_ : 0);
    bool values = false;
    for (const PendingCell& c : rowCells_) values |= c.type != CellType::Blank;
    // Rows of empty cells repeated are what a spreadsheet writes for the
    // unused rest of a table: only their formats are kept, as row formats.
    for (std::uint64_t i = 0; i < rows; ++i) {
      const auto row = static_cast<std::uint16_t>(row_ + i);
      if (rowXf_ != CellStore::kNoXf) out_.cells.SetRowXf(row, rowXf_);
      if (i > 0 && !values) continue;
      for (const PendingCell& c : rowCells_) Lay(row, c, i > 0);
    }
    row_ += rowRepeat_;
  }

  // copy marks repeated rows after the first, and k > 0 marks copies across columns. Each such
  // copy counts toward kMaxRepeatedCells, except that a blank cell repeated across columns is laid
  // only once, in the first row. A copied string also draws its length again from the budget.
  void Lay(std::uint16_t row, const PendingCell& c, bool copy) {
    for (std::uint16_t k = 0; k < c.repeat; ++k) {
      if (copy || k > 0) {
        if (c.type == CellType::Blank && c.repeat > 1) return;
        if (++repeatedCells_ > kMaxRepeatedCells)
          throw WorkbookError("the table \"" + out_.sheetName +
                         "\" repeats its cells more often than any workbook does (the file is "
                         "corrupt)");
      }
      const auto column = static_cast<std::uint8_t>(c.column + k);
      // Each copy of a text shows it once more.
      if (c.type == CellType::String && (copy || k > 0))
        budget_.TakeShownText(out_.strings.Get(c.payload).size());
      if (c.type == CellType::Number) out_.cells.AddNumber(row, column, c.xf, c.number);
      else out_.cells.Add(row, column, c.xf, c.type, c.payload);
    }
  }

  void Cell(const CellAttributes& a) {
    // column_ moves on by the whole repeat even past the sheet, so the cells after it land at the
    // right column or beyond it.
    const std::uint64_t repeat = Repeat(a[kColumnsRepeated]);
    PendingCell cell;
    cell.column = static_cast<std::uint16_t>(std::min<std::uint64_t>(column_, 0xFFFF));
    cell.repeat = static_cast<std::uint16_t>(
        column_ < CellStore::kColumns ? std::min<std::uint64_t>(repeat, CellStore::kColumns - column_) : 0);
    column_ += repeat;
    // The format is taken from the cell's style, then the row's default, then the column's
    // default, and otherwise 0.
    std::uint16_t xf = XfOf(a[kStyleName]);
    if (xf == CellStore::kNoXf) xf = rowXf_;
    if (xf == CellStore::kNoXf && cell.column < CellStore::kColumns) xf = columnXfs_[cell.column];
    cell.xf = xf == CellStore::kNoXf ? 0 : xf;
    valueType_ = ValueTypeOf(a[kValueType]);
    // The text of a number, date or truth value is only its display.
    wantsText_ = valueType_ == ValueType::None || valueType_ == ValueType::String;
    isError_ = a[kCalcextValueType] == "error";
    SetValue(cell, a);
    pending_ = cell;
    hasStringValue_ = a.Has(kStringValue);
    text_.clear();
    // An office:string-value becomes the text, and Append then ignores the paragraphs.
    if (hasStringValue_) Keep(a[kStringValue]);
    runs_.clear();
    spans_.clear();
    textLength_ = 0;
    paragraphs_ = 0;
    inCell_ = true;
  }

  // A date is parsed and turned into a serial. A date or time whose format does not show a date
  // gets a dated copy of its format. A number that does not parse, or is not finite, becomes an
  // error cell. Booleans accept "true" and "1". Texts and empty cells stay Blank until FinishCell.
  void SetValue(PendingCell& cell, const CellAttributes& a) {
    std::optional<double> number;
    if (valueType_ == ValueType::Float) {
      number = xml::ParseDouble(a[kValue]);
    } else if (valueType_ == ValueType::Date) {
      number = xml::ParseIsoDateTime(a[kDateValue]);
      if (number) number = xml::AutomationDateToSerial(*number);
      if (!styles_.IsDateXf(cell.xf)) cell.xf = styles_.DatedXf(cell.xf, false);
    } else if (valueType_ == ValueType::Time) {
      number = xml::ParseIsoDuration(a[kTimeValue]);
      if (!styles_.IsDateXf(cell.xf)) cell.xf = styles_.DatedXf(cell.xf, true);
    } else if (valueType_ == ValueType::Boolean) {
      const std::string_view b = a[kBooleanValue];
      cell.type = CellType::Boolean;
      cell.payload = b == "true" || b == "1";
      return;
    } else {
      return;  // texts and empty cells wait for their text
    }
    if (number && std::isfinite(*number)) {
      cell.type = CellType::Number;
      cell.number = *number;
    } else {
      cell.type = CellType::Error;
      cell.payload = kErrorNum;
    }
  }

  // The first paragraph adds no newline, and each later top-level paragraph starts with "\n".
  // paragraphDepth_ keeps a nested paragraph from adding one.
  void CellChild(std::string_view name, const xml::Attributes& a) {
    if (name == "table:table") ++tableDepth_;
    if (name == "office:annotation") ++annotationDepth_;
    if (annotationDepth_ > 0) return;
    if (name == "text:p" || name == "text:h") {
      if (paragraphDepth_++ == 0 && paragraphs_++ > 0) Append("\n");
    } else if (name == "text:span") {
      // Each open span pushes its font, so the innermost span decides the font of the text that
      // follows.
      spans_.push_back(styles_.SpanFont(std::string(a.Get("text:style-name"))));
    } else if (name == "text:s" && paragraphDepth_ > 0) {
      const auto count = xml::ParseCount(a.Get("text:c"), kMaxSpaces).value_or(1);
      Append(std::string(static_cast<std::size_t>(count), ' '));
    } else if (name == "text:tab" && paragraphDepth_ > 0) {
      Append("\t");
    } else if (name == "text:line-break" && paragraphDepth_ > 0) {
      Append("\n");
    }
  }

  void CellChildEnd(std::string_view name) {
    // The cell's own close ends it, even inside an annotation or paragraph, and FinishCell resets
    // both depths.
    if (name == "table:table-cell" || name == "table:covered-table-cell") return FinishCell();
    if (name == "office:annotation") --annotationDepth_;
    if (annotationDepth_ > 0) return;
    if (name == "text:p" || name == "text:h") --paragraphDepth_;
    else if (name == "text:span" && !spans_.empty()) spans_.pop_back();
  }

  // The text of a number, date or truth value is only its display: kept
  // for nothing.
  void Append(std::string_view text) {
    if (hasStringValue_ || !wantsText_ || text.empty()) return;
    // A run starts wherever the font changes. Its start counts code points and is capped at
    // 0xFFFE.
    const std::uint16_t font = spans_.empty() ? RichTexts::kCellFont : spans_.back();
    if (runs_.empty() || runs_.back().font != font)
      runs_.push_back({static_cast<std::uint16_t>(std::min<std::size_t>(textLength_, 0xFFFE)), font});
    Keep(text);
    textLength_ += CodePoints(text);
  }

  // The cell's text grows as it is read (a run of spaces far beyond its
  // markup): taken from the budget before it is kept.
  void Keep(std::string_view text) {
    // The text is charged to the budget before it is appended.
    budget_.TakeShownText(text.size());
    text_.append(text);
  }

  // Eight bytes at a time: those but continuation bytes (10xxxxxx).
  static std::size_t CodePoints(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t continuation = 0, i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      // w << 1 moves each byte's bit 6 under its bit 7, so a byte counts when bit 7 is set and bit
      // 6 clear. For example, "é" (C3 A9) has one continuation byte, so two bytes give one code
      // point.
      continuation += static_cast<std::size_t>(std::popcount(w & ~(w << 1) & kHighBits));
    }
    for (; i < text.size(); ++i) continuation += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    return text.size() - continuation;
  }

  void FinishCell() {
    inCell_ = false;
    paragraphDepth_ = annotationDepth_ = 0;
    // Type and payload kept apart from the cell until it is stored: a byte
    // written into it and read back with its neighbours would stall.
    CellType type = pending_.type;
    std::uint32_t payload = pending_.payload;
    // A cell with no value type counts as text only when it holds text. An error cell from calcext
    // takes its error code from that text.
    const bool isText = valueType_ == ValueType::String || (valueType_ == ValueType::None && !text_.empty());
    if (isText && isError_) {
      type = CellType::Error;
      payload = static_cast<std::uint32_t>(xml::ErrorCodeOfName(text_));
    } else if (isText) {
      type = CellType::String;
      payload = out_.strings.Add(text_);
      bool ownFonts = false;
      // Runs are stored only when some run has a font of its own.
      for (const FontRun& r : runs_) ownFonts |= r.font != RichTexts::kCellFont;
      if (ownFonts) out_.richTexts.Add(payload, runs_);
    }
    // A cell starting past the last column is dropped, and a blank cell with format 0 adds
    // nothing.
    if (pending_.repeat == 0) return;
    if (type == CellType::Blank && pending_.xf == 0) return;  // nothing to keep
    PendingCell& cell = rowCells_.emplace_back(pending_);
    cell.type = type;
    cell.payload = payload;
  }

  SheetContents& out_;
  StyleSheet& styles_;
  const std::string wanted_;
  ExpansionBudget& budget_;
  bool inBody_ = false, reading_ = false, found_ = false, done_ = false;
  int tableDepth_ = 0;
  // row_ is the next row's index, column_ the next cell's column in the current row, and
  // nextColumn_ the next column that a table:table-column element sets.
  std::uint64_t row_ = 0, rowRepeat_ = 1, column_ = 0, nextColumn_ = 0;
  std::uint64_t repeatedCells_ = 0;
  std::string lastStyle_;
  std::uint16_t lastXf_ = CellStore::kNoXf;
  std::uint16_t rowXf_ = CellStore::kNoXf;
  std::array<std::uint16_t, CellStore::kColumns> columnXfs_ = MakeNoXfs();
  std::vector<PendingCell> rowCells_;
  // The cell being read.
  bool inCell_ = false, isError_ = false, hasStringValue_ = false, wantsText_ = false;
  ValueType valueType_ = ValueType::None;
  PendingCell pending_;
  std::string text_;
  std::vector<FontRun> runs_;
  std::vector<std::uint16_t> spans_;
  std::size_t textLength_ = 0;
  int paragraphDepth_ = 0, annotationDepth_ = 0, paragraphs_ = 0;
  // A skimmed cell.
  CellAttributes skimmed_;
  // One slot per paragraph of a skimmed cell; a ninth paragraph makes Skim give nullptr.
  std::array<std::string_view, 8> paragraphTexts_;

  static std::array<std::uint16_t, CellStore::kColumns> MakeNoXfs() {
    std::array<std::uint16_t, CellStore::kColumns> xfs;
    xfs.fill(CellStore::kNoXf);
    return xfs;
  }
};

// No settings.xml, or no ActiveTable item, gives an empty name.
std::string ActiveTable(zip::ZipArchive& archive) {
  std::string active;
  if (!archive.Has("settings.xml")) return active;
  SettingsHandler handler(active);
  xml::ParseArchivePart(archive, "settings.xml", handler);
  return active;
}

// Cell and text styles of styles.xml and of content.xml go into one StyleSheet keyed by name.
// Cells and strings are reserved from the declared size of content.xml, and both the cells and the
// content handler count against the archive's budget. found tells whether the wanted table, or any
// table when none is wanted, was read.
SheetContents ReadTable(zip::ZipArchive& archive, const std::string& wanted, bool& found) {
  SheetContents out;
  StyleSheet styles(out.styles);
  if (archive.Has("styles.xml")) {
    StylesHandler handler(styles);
    xml::ParseArchivePart(archive, "styles.xml", handler);
  }
  const std::uint64_t contentSize = archive.DeclaredSize("content.xml");
  out.cells.Reserve(contentSize / kTypicalCellBytes);
  out.strings.Reserve(std::min(contentSize / kTypicalCellBytes * kTypicalTextBytes, kMaxTextRoom),
                      std::min(contentSize / kTypicalCellBytes, kMaxTextRoom / kTypicalTextBytes));
  out.cells.CountAgainst(archive.Budget());
  ContentHandler content(out, styles, wanted, archive.Budget());
  xml::ParseArchivePart(archive, "content.xml", content);
  found = content.Found();
  return out;
}

}  // namespace

SheetContents ReadOds(zip::ZipArchive& archive) {
  if (!archive.Has("content.xml"))
    throw WorkbookError("the OpenDocument file holds no content part (\"content.xml\")");
  const std::string active = ActiveTable(archive);
  bool found = false;
  SheetContents out = ReadTable(archive, active, found);
  // A stale active name falls back to the first table, with styles read again into fresh contents.
  if (!found && !active.empty()) out = ReadTable(archive, {}, found);
  if (!found) throw WorkbookError("the workbook holds no table");
  return out;
}

}  // namespace workbook::ods
