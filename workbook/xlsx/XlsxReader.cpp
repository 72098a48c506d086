/*
 * Reads an .xlsx package into SheetContents. The package relationships lead to the workbook part,
 * and its relationships lead to the theme, styles, shared strings and the chosen worksheet; each
 * is parsed in that order by its own xml::Handler. The order matters: theme colours must be known
 * before styles resolve font colours, and the styles' font count must be final before run fonts
 * are appended after it. Shared strings must also be in the pool before sheet cells refer to them
 * by index. Colours and RunFonts are shared by the shared-string and sheet handlers, so runs in
 * either reuse the same added fonts.
 */
#include "workbook/xlsx/XlsxReader.h"

#include <array>
#include <cmath>
#include <map>

#include "workbook/WorkbookError.h"
#include "workbook/xlsx/XlsxParts.h"
#include "workbook/xml/Values.h"
#include "workbook/xml/XmlParser.h"

namespace workbook::xlsx {

namespace {

// The error code stored for a number or date cell whose text can't be read or isn't finite.
constexpr std::uint8_t kErrorNum = 0x24;
// Rows and columns of the newest sheets: XFD1048576.
constexpr std::uint64_t kMaxRows = 1048576;
// 'XFD' reads as 24*676 + 6*26 + 4 = 16384 in ParseReference, so the last column is exactly this
// value before the 0-based shift.
constexpr std::uint64_t kMaxColumns = 16384;
// A cell with a value takes at least this much sheet XML ("<c><v>1</v></c>").
constexpr std::uint64_t kLeastCellBytes = 16;
// A cap of 256 MiB on the shared-text room reserved up front, whatever size the archive declares
// for the part.
constexpr std::uint64_t kMaxTextRoom = std::uint64_t{256} << 20;
// A shared text takes at least this much XML ("<si><t>a</t></si>").
constexpr std::uint64_t kLeastTextBytes = 16;

// The Office theme's colours, for a workbook without a theme part; in the
// order of the theme indices (light 1, dark 1, light 2, dark 2, accents,
// hyperlinks).
constexpr std::array<std::int32_t, 12> kOfficeTheme = {
    0xFFFFFF, 0x000000, 0xE1ECEE, 0x7D491F, 0xBD814F, 0x4D50C0,
    0x59BB9B, 0xA26480, 0xC6AC4B, 0x4696F7, 0xFF0000, 0x800080};

// What workbook.xml yields for choosing the sheet and reading dates.
struct Workbook {
  struct Sheet {
    std::string name;
    // The id looked up in the workbook part's relationships to find the sheet's part and its type.
    std::string relId;
  };
  std::vector<Sheet> sheets;
  // Index into sheets; it may be out of range, which ActiveSheet checks.
  std::size_t activeTab = 0;
  bool date1904 = false;
};

// The forms accepted as a true boolean attribute; anything else, the empty text of a missing
// attribute included, is false.
bool IsTrue(std::string_view v) { return v == "1" || v == "true" || v == "on"; }

// workbook.xml: sheet order and names, the active tab, the date system.
class WorkbookHandler final : public xml::Handler {
 public:
  explicit WorkbookHandler(Workbook& wb) : wb_(wb) {}
  void Start(std::string_view name, const xml::Attributes& a) override {
    if (name == "sheet") {
      // Sheets are kept in document order, which is the tab order that activeTab indexes.
      wb_.sheets.push_back({std::string(a.Get("name")), std::string(a.Get("r:id"))});
    } else if (name == "workbookView" && !viewSeen_) {
      // Only the first workbookView counts; later views are ignored.
      viewSeen_ = true;
      // A missing, unreadable or over-65535 value falls back to the first tab.
      wb_.activeTab = xml::ParseCount(a.Get("activeTab"), 65535).value_or(0);
    } else if (name == "workbookPr") {
      wb_.date1904 = IsTrue(a.Get("date1904"));
    }
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}

 private:
  Workbook& wb_;
  bool viewSeen_ = false;
};

// theme1.xml: the colour scheme.
class ThemeHandler final : public xml::Handler {
 public:
  explicit ThemeHandler(std::array<std::int32_t, 12>& colours) : colours_(colours) {}
  void Start(std::string_view name, const xml::Attributes& a) override {
    // Each scheme start re-evaluates the flag, so only the first a:clrScheme is read; once it has
    // ended, schemeSeen_ keeps later ones out.
    if (name == "a:clrScheme") inScheme_ = !schemeSeen_;
    if (!inScheme_) return;
    // A slot element (a:lt1 … a:folHlink) opens a slot; its colour comes from a child element,
    // which the checks below catch on a later Start.
    for (std::size_t i = 0; i < kSlots.size(); ++i)
      if (name == kSlots[i]) slot_ = static_cast<int>(i);
    if (slot_ < 0) return;
    std::optional<std::int32_t> colour;
    if (name == "a:srgbClr") colour = xml::ParseHexColour(a.Get("val"));
    if (name == "a:sysClr") colour = xml::ParseHexColour(a.Get("lastClr"));
    // A colour that doesn't parse leaves the default already in the array.
    if (colour) colours_[static_cast<std::size_t>(slot_)] = *colour;
  }
  void End(std::string_view name) override {
    if (name == "a:clrScheme" && inScheme_) inScheme_ = false, schemeSeen_ = true;
    // Closing the open slot element stops later colour elements from landing in it.
    if (slot_ >= 0 && name == kSlots[static_cast<std::size_t>(slot_)]) slot_ = -1;
  }
  void Text(std::string_view) override {}

 private:
  // In the same order as the theme indices of kOfficeTheme, so slot i fills colours_[i].
  static constexpr std::array<std::string_view, 12> kSlots = {
      "a:lt1", "a:dk1", "a:lt2", "a:dk2", "a:accent1", "a:accent2", "a:accent3",
      "a:accent4", "a:accent5", "a:accent6", "a:hlink", "a:folHlink"};

  std::array<std::int32_t, 12>& colours_;
  bool inScheme_ = false, schemeSeen_ = false;
  int slot_ = -1;
};

// A font's colour: RGB, or an index into the palette (which the styles
// part may change after the fonts).
struct FontColour {
  // Indexed colours stay unresolved because the palette may still change; AddTo hands the index to
  // Styles instead of an RGB value.
  bool indexed = false;
  std::int32_t value = 0;  // 0x00BBGGRR or the index
  // Defaulted comparison lets FontColour key the std::map in RunFonts.
  auto operator<=>(const FontColour&) const = default;
  void AddTo(Styles& styles) const {
    if (indexed) styles.AddFont(static_cast<std::uint16_t>(value));
    else styles.AddFontRgb(value);
  }
};

class Colours {
 public:
  explicit Colours(const std::array<std::int32_t, 12>& theme) : theme_(theme) {}
  // The colour of a <color> element's attributes.
  FontColour Of(const xml::Attributes& color) const {
    // auto="1" gives the default colour, RGB 0, whatever other attributes say.
    if (IsTrue(color.Get("auto"))) return {};
    const double tint = xml::ParseDouble(color.Get("tint")).value_or(0);
    // The first attribute present wins: rgb, then theme, then indexed; tint applies to rgb and
    // theme colours but never to an indexed one.
    if (const auto rgb = xml::ParseHexColour(color.Get("rgb")))
      return {false, xml::ApplyTint(*rgb, tint)};
    // Theme indices above 11 are treated as absent, which keeps theme_[*theme] within the array.
    if (const auto theme = xml::ParseCount(color.Get("theme"), 11))
      return {false, xml::ApplyTint(theme_[*theme], tint)};
    if (const auto indexed = xml::ParseCount(color.Get("indexed"), 0xFFFF))
      return {true, static_cast<std::int32_t>(*indexed)};
    return {};
  }

 private:
  // Refers to the caller's array, which must outlive this object; ReadXlsx keeps both on its
  // stack.
  const std::array<std::int32_t, 12>& theme_;
};

// styles.xml: number formats, fonts, cell formats, the indexed palette.
class StylesHandler final : public xml::Handler {
 public:
  StylesHandler(Styles& styles, const Colours& colours, std::size_t& fonts)
      : styles_(styles), colours_(colours), fonts_(fonts) {}

  // section_ names the enclosing list, so fonts in dxfs and xf entries in cellStyleXfs are ignored
  // even though their element names match.
  void Start(std::string_view name, const xml::Attributes& a) override {
    // numFmt is read wherever it appears, outside any listed section included.
    if (name == "fonts" || name == "cellXfs" || name == "indexedColors" || name == "cellStyleXfs" ||
        name == "dxfs")
      section_ = name;
    else if (name == "numFmt") NumFmt(a);
    else if (section_ == "fonts" && name == "font") fontColour_ = {}, inFont_ = true;
    else if (section_ == "fonts" && inFont_ && name == "color") fontColour_ = colours_.Of(a);
    else if (section_ == "cellXfs" && name == "xf") Xf(a);
    else if (section_ == "indexedColors" && name == "rgbColor") PaletteColour(a);
  }
  void End(std::string_view name) override {
    // Cleared before the font check; for </font> the section is still "fonts", since only </fonts>
    // equals section_.
    if (name == section_) section_ = {};
    if (section_ == "fonts" && name == "font") {
      // A font with no color element is added with the default colour, RGB 0. fonts_ counts every
      // font so later run fonts can be numbered after them.
      fontColour_.AddTo(styles_);
      ++fonts_;
      inFont_ = false;
    }
  }
  void Text(std::string_view) override {}

 private:
  void NumFmt(const xml::Attributes& a) {
    if (const auto id = xml::ParseCount(a.Get("numFmtId"), 0xFFFF))
      styles_.AddFormat(static_cast<std::uint16_t>(*id), std::string(a.Get("formatCode")));
  }
  void Xf(const xml::Attributes& a) {
    // Missing or unreadable ids fall back to font 0 and format 0.
    const auto font = xml::ParseCount(a.Get("fontId"), 0xFFFF).value_or(0);
    const auto format = xml::ParseCount(a.Get("numFmtId"), 0xFFFF).value_or(0);
    styles_.AddXf(Styles::FontIndexOfNth(font), static_cast<std::uint16_t>(format));
  }
  void PaletteColour(const xml::Attributes& a) {
    // The first 8 rgbColor entries are passed over; entry 8 sets palette slot 0. Since
    // ParseHexColour returns 0x00BBGGRR, the low byte is red, so the channels go in red, green,
    // blue order.
    if (const auto rgb = xml::ParseHexColour(a.Get("rgb")); rgb && palette_ >= 8)
      styles_.SetPaletteColour(palette_ - 8, *rgb & 0xFF, (*rgb >> 8) & 0xFF, (*rgb >> 16) & 0xFF);
    ++palette_;
  }

  Styles& styles_;
  const Colours& colours_;
  std::size_t& fonts_;
  std::string section_;
  bool inFont_ = false;
  FontColour fontColour_;
  // Counts every rgbColor, readable or not, so positions stay aligned with the list.
  int palette_ = 0;
};

// Texts with runs: the fonts of runs are added as fonts of their colour.
class RunFonts {
 public:
  RunFonts(Styles& styles, const Colours& colours, std::size_t& fonts)
      : styles_(styles), colours_(colours), fonts_(fonts) {}
  // Lets RichTextCollector resolve a run's <color> with the same theme as the styles.
  const Colours& ColoursOf() const { return colours_; }
  // The font of a run's colour: one font per colour.
  std::uint16_t FontOf(const FontColour& colour) {
    // Each distinct colour adds one font, however many runs use it.
    const auto it = known_.find(colour);
    if (it != known_.end()) return it->second;
    colour.AddTo(styles_);
    // fonts_ is shared with StylesHandler, so run fonts are numbered after all style fonts; with 5
    // style fonts, the first run colour gets FontIndexOfNth(5).
    const std::uint16_t font = Styles::FontIndexOfNth(fonts_++);
    known_.emplace(colour, font);
    return font;
  }

 private:
  Styles& styles_;
  const Colours& colours_;
  std::size_t& fonts_;
  std::map<FontColour, std::uint16_t> known_;
};

// The text of <si> or <is>: <t> directly or in runs <r>, phonetic runs
// <rPh> passed over.
class RichTextCollector {
 public:
  explicit RichTextCollector(RunFonts& fonts) : fonts_(fonts) {}
  // Resets text and runs for a new item; the same collector is reused for every <si> or inline
  // cell.
  void Begin() {
    text_.clear();
    runs_.clear();
    length_ = 0;
  }
  void Start(std::string_view name, const xml::Attributes& a) {
    // Everything inside a phonetic run, its <t> included, is ignored until </rPh>.
    if (name == "rPh") inPhonetic_ = true;
    if (inPhonetic_) return;
    if (name == "t") inText_ = true;
    else if (name == "r") runColour_ = {}, runHasProperties_ = false, runStart_ = length_;
    else if (name == "rPr") runHasProperties_ = true;
    else if (name == "color" && runHasProperties_) runColour_ = fonts_.ColoursOf().Of(a);
  }
  void End(std::string_view name) {
    if (name == "rPh") inPhonetic_ = false;
    if (inPhonetic_) return;
    if (name == "t") inText_ = false;
    // Runs that added no characters produce no entry.
    if (name == "r" && length_ > runStart_) {
      const std::uint16_t font =
          runHasProperties_ ? fonts_.FontOf(runColour_) : RichTexts::kCellFont;
      // Offsets beyond 0xFFFE are clamped to fit a 16-bit run start.
      runs_.push_back({static_cast<std::uint16_t>(std::min<std::size_t>(runStart_, 0xFFFE)), font});
    }
  }
  void Text(std::string_view text) {
    if (!inText_ || inPhonetic_) return;
    text_.append(text);
    // Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx); "aé" is three
    // bytes but length 2.
    for (char c : text) length_ += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  // Adds the text to the pool, with its runs.
  std::uint32_t AddTo(StringPool& strings, RichTexts& richTexts) const {
    // The text is always added, even when empty.
    const std::uint32_t index = strings.Add(text_);
    // Runs that all keep the cell's font change nothing.
    bool ownFonts = false;
    for (const FontRun& r : runs_) ownFonts |= r.font != RichTexts::kCellFont;
    // Runs are recorded only when at least one has its own font.
    if (ownFonts) richTexts.Add(index, runs_);
    return index;
  }

 private:
  RunFonts& fonts_;
  std::string text_;
  std::vector<FontRun> runs_;
  std::size_t length_ = 0, runStart_ = 0;
  bool inText_ = false, inPhonetic_ = false, runHasProperties_ = false;
  FontColour runColour_;
};

class SharedStringsHandler final : public xml::Handler {
 public:
  SharedStringsHandler(SheetContents& out, RunFonts& fonts, std::uint32_t& count)
      : out_(out), text_(fonts), count_(count) {}
  void Start(std::string_view name, const xml::Attributes& a) override {
    if (name == "si") {
      inItem_ = true;
      text_.Begin();
    } else if (inItem_) {
      text_.Start(name, a);
    }
  }
  void End(std::string_view name) override {
    if (name == "si" && inItem_) {
      text_.AddTo(out_.strings, out_.richTexts);
      // SheetHandler checks shared indices against this count.
      ++count_;
      inItem_ = false;
    } else if (inItem_) {
      text_.End(name);
    }
  }
  void Text(std::string_view text) override {
    if (inItem_) text_.Text(text);
  }

 private:
  SheetContents& out_;
  RichTextCollector text_;
  std::uint32_t& count_;
  bool inItem_ = false;
};

struct Position {
  std::uint64_t row = 0, column = 0;
};

// "B7" (up to XFD1048576), 0-based.
std::optional<Position> ParseReference(std::string_view text) {
  std::size_t i = 0;
  std::uint64_t column = 0;
  // At most three letters, so a fourth makes the row text unreadable and the reference fails.
  // Columns count from A = 1: "B7" gives column 2, row 7, returned as {6, 1}.
  while (i < text.size() && i < 3 && text[i] >= 'A' && text[i] <= 'Z')
    column = column * 26 + static_cast<std::uint64_t>(text[i++] - 'A' + 1);
  // No leading letters, lower case included, means no reference.
  if (i == 0) return std::nullopt;
  const auto row = xml::ParseCount(text.substr(i), kMaxRows);
  // A row of 0, a row over kMaxRows or a column past XFD fails.
  if (!row || *row == 0 || column > kMaxColumns) return std::nullopt;
  return Position{*row - 1, column - 1};
}

// A cell's t attribute.
enum class Type { Number, Shared, InlineText, Text, Boolean, Error, Date };

// Anything unrecognised, "n" and a missing attribute included, is read as a number.
Type TypeOf(std::string_view t) {
  if (t == "s") return Type::Shared;
  if (t == "inlineStr") return Type::InlineText;
  if (t == "str") return Type::Text;
  if (t == "b") return Type::Boolean;
  if (t == "e") return Type::Error;
  if (t == "d") return Type::Date;
  return Type::Number;
}

// The worksheet part: rows and cells, row and column formats.
class SheetHandler final : public xml::Handler {
 public:
  // sharedBase is the pool size before the shared strings were added; a cell's shared index i
  // refers to pool entry sharedBase + i.
  SheetHandler(SheetContents& out, RunFonts& fonts, std::uint32_t sharedBase,
               std::uint32_t sharedCount, const std::string& sheetName, ExpansionBudget& budget)
      : out_(out), inline_(fonts), sharedBase_(sharedBase), sharedCount_(sharedCount),
        sheetName_(sheetName), budget_(budget) {}

  void Start(std::string_view name, const xml::Attributes& a) override {
    // While a cell is open, every start tag belongs to it.
    if (inCell_) return CellChild(name, a);
    if (name == "row") Row(a);
    else if (name == "c") Cell(a);
    else if (name == "col") Column(a);
  }
  void End(std::string_view name) override {
    if (!inCell_) return;
    // FinishCell also clears the open-child flags.
    if (name == "c") return FinishCell();
    if (name == "v") inValue_ = false;
    else if (name == "is") inInline_ = false;
    else if (inInline_) inline_.End(name);
  }
  void Text(std::string_view text) override {
    if (inValue_) value_.append(text);
    else if (inInline_) inline_.Text(text);
  }

  std::span<const std::string_view> SkimPrefixes() const override { return kSkimPrefixes; }

  // The common cell "<c r=.. s=.. t=..><v>..</v></c>" (or "<c .../>"), read
  // as the parser would hand it over.
  const char* Skim(const char* p, const char* end, unsigned) override {
    // Returns nullptr to leave the tag to the normal parse, for anything inside an open cell or
    // any tag not starting with "<c".
    if (inCell_ || p[1] != 'c') return nullptr;
    bool empty = false;
    const char* q = xml::ReadQuickTag(p, end, "c", kCellAttributes, cellAttributes_, empty);
    // A self-closing cell is stored with no value.
    if (!q || empty) return q ? SkimmedCell(q, {}, false) : nullptr;
    const char* v = xml::Skip(q, end, "<v>");
    const char* valueEnd = xml::ReadQuickText(v, end);
    // Without a readable value, q stays just after the start tag, so the cell is skimmed only if
    // </c> follows directly.
    if (valueEnd) q = xml::Skip(valueEnd, end, "</v>");
    q = xml::Skip(q, end, "</c>");
    if (!q) return nullptr;
    return SkimmedCell(q, valueEnd ? std::string_view(v, static_cast<std::size_t>(valueEnd - v)) : "", valueEnd);
  }

 private:
  static constexpr std::array<std::string_view, 1> kSkimPrefixes = {""};
  static constexpr std::array<std::string_view, 3> kCellAttributes = {"r", "s", "t"};

  // Runs Cell and FinishCell as the normal path does, so both paths store cells the same way.
  const char* SkimmedCell(const char* end, std::string_view value, bool hasValue) {
    Cell(cellAttributes_);
    value_.assign(value);
    hasValue_ = hasValue;
    FinishCell();
    return end;
  }

  [[noreturn]] void Fail(const std::string& problem) const {
    throw WorkbookError("the sheet \"" + sheetName_ + "\" " + problem + " (the file is corrupt)");
  }

  static std::uint16_t Style(const xml::Attributes& a) {
    // A missing, unreadable or over-0xFFFE style index becomes 0.
    return static_cast<std::uint16_t>(xml::ParseCount(a.Get("s"), 0xFFFE).value_or(0));
  }

  void Row(const xml::Attributes& a) {
    if (a.Has("r")) {
      const auto r = xml::ParseCount(a.Get("r"), kMaxRows);
      // Row numbers are 1-based; 0 or one beyond kMaxRows is corrupt and throws.
      if (!r || *r == 0) Fail("has a row numbered \"" + std::string(a.Get("r")) + "\"");
      row_ = *r - 1;
    } else {
      // A row without r follows the previous row, or is row 0 when it comes first.
      row_ = nextRow_;
    }
    nextRow_ = row_ + 1;
    // Cells without r in this row start again at column A.
    nextColumn_ = 0;
    // Only rows inside the store's grid keep a format, which keeps the 16-bit cast exact.
    if (IsTrue(a.Get("customFormat")) && row_ < CellStore::kRows)
      out_.cells.SetRowXf(static_cast<std::uint16_t>(row_), Style(a));
  }

  void Column(const xml::Attributes& a) {
    const auto min = xml::ParseCount(a.Get("min"), kMaxColumns);
    const auto max = xml::ParseCount(a.Get("max"), kMaxColumns);
    // Bad ranges and columns without a style are ignored rather than treated as corrupt.
    if (!min || !max || *min == 0 || *max < *min || !a.Has("style")) return;
    out_.cells.SetColumnXf(static_cast<int>(*min - 1), static_cast<int>(*max - 1), Style(a));
  }

  void Cell(const xml::Attributes& a) {
    // A cell without r sits right after the previous cell of the row.
    Position at{row_, nextColumn_};
    if (a.Has("r")) {
      const auto r = ParseReference(a.Get("r"));
      if (!r) Fail("has a cell at \"" + std::string(a.Get("r")) + "\"");
      at = *r;
    }
    // Only a cell placed after XFD by the running column can get here. ParseReference already
    // limits a given reference.
    if (at.column >= kMaxColumns) Fail("has a cell right of the last column");
    nextColumn_ = at.column + 1;
    at_ = at;
    inCell_ = true;
    xf_ = Style(a);
    type_ = TypeOf(a.Get("t"));
    value_.clear();
    hasValue_ = false;
    // Reset for every cell, so an inline cell never keeps text from the previous one.
    inline_.Begin();
  }

  void CellChild(std::string_view name, const xml::Attributes& a) {
    // Inside <is>, every element, <v> included, goes to the inline collector.
    if (inInline_) return inline_.Start(name, a);
    if (name == "v") inValue_ = hasValue_ = true;
    else if (name == "is") inInline_ = hasValue_ = true;
  }

  void FinishCell() {
    inCell_ = inValue_ = inInline_ = false;
    // Cells outside A1:IV65536 cannot be asked for.
    if (at_.row >= CellStore::kRows || at_.column >= CellStore::kColumns) return;
    const auto row = static_cast<std::uint16_t>(at_.row);
    const auto column = static_cast<std::uint8_t>(at_.column);
    CellStore& cells = out_.cells;
    // Inline type is checked before hasValue_, so an inlineStr cell without <is> still stores an
    // empty text.
    if (type_ == Type::InlineText) {
      cells.Add(row, column, xf_, CellType::String, Shown(inline_.AddTo(out_.strings, out_.richTexts)));
    } else if (!hasValue_) {
      cells.Add(row, column, xf_, CellType::Blank, 0);
    } else if (type_ == Type::Shared) {
      const auto index = xml::ParseCount(value_, UINT32_MAX);
      // Out-of-table or unreadable indices throw rather than store a wrong text.
      if (!index || *index >= sharedCount_)
        Fail("refers to shared string " + value_ + ", but the table holds " +
             std::to_string(sharedCount_));
      cells.Add(row, column, xf_, CellType::String, Shown(sharedBase_ + static_cast<std::uint32_t>(*index)));
    } else if (type_ == Type::Text) {
      cells.Add(row, column, xf_, CellType::String, Shown(out_.strings.Add(value_)));
    } else if (type_ == Type::Boolean) {
      // Any readable nonzero number is true; unreadable text is false.
      cells.Add(row, column, xf_, CellType::Boolean, xml::ParseDouble(value_).value_or(0) != 0);
    } else if (type_ == Type::Error) {
      cells.Add(row, column, xf_, CellType::Error,
                static_cast<std::uint32_t>(xml::ErrorCodeOfName(value_)));
    } else if (type_ == Type::Date) {
      AddNumber(row, column, xml::ParseIsoDateTime(value_), true);
    } else {
      AddNumber(row, column, xml::ParseDouble(value_), false);
    }
  }

  // The text at index, taken from the budget once more for this cell.
  std::uint32_t Shown(std::uint32_t index) {
    budget_.TakeShownText(out_.strings.Get(index).size());
    return index;
  }

  void AddNumber(std::uint16_t row, std::uint8_t column, std::optional<double> value, bool date) {
    // Unreadable and non-finite values become an error cell rather than a number.
    if (!value || !std::isfinite(*value))
      return void(out_.cells.Add(row, column, xf_, CellType::Error, kErrorNum));
    double number = *value;
    if (date)
      number = out_.date1904 ? number - 1462 : xml::AutomationDateToSerial(number);
    out_.cells.AddNumber(row, column, xf_, number);
  }

  SheetContents& out_;
  RichTextCollector inline_;
  const std::uint32_t sharedBase_, sharedCount_;
  const std::string& sheetName_;
  ExpansionBudget& budget_;
  // row_ is the current row; nextRow_ and nextColumn_ place rows and cells that have no r
  // attribute.
  std::uint64_t row_ = 0, nextRow_ = 0, nextColumn_ = 0;
  Position at_;
  std::uint16_t xf_ = 0;
  Type type_ = Type::Number;
  std::string value_;
  bool inCell_ = false, inValue_ = false, inInline_ = false, hasValue_ = false;
  // Filled by ReadQuickTag with the r, s and t attributes of a skimmed cell.
  xml::Attributes cellAttributes_;  // of a skimmed cell
};

std::string WorkbookPart(zip::ZipArchive& archive) {
  // The package's own relationships, from _rels/.rels.
  const auto rels = ReadRelationships(archive, "");
  const Relationship* office = FindByType(rels, "officeDocument");
  // Without an officeDocument relationship, the usual part name is assumed.
  return office ? office->target : "xl/workbook.xml";
}

// The active tab when it is a worksheet, else the first worksheet.
const Relationship& ActiveSheet(const Workbook& wb, const std::vector<Relationship>& rels,
                                std::string& name) {
  auto worksheetAt = [&](std::size_t i) -> const Relationship* {
    const Relationship* r = FindById(rels, wb.sheets[i].relId);
    // Only a relationship of type "worksheet" qualifies; other sheet kinds are skipped.
    return r && r->type == "worksheet" ? r : nullptr;
  };
  // wb.sheets.size() means "none chosen yet".
  std::size_t chosen = wb.activeTab < wb.sheets.size() && worksheetAt(wb.activeTab)
                           ? wb.activeTab
                           : wb.sheets.size();
  // The loop stops at the first worksheet: with sheets [chart, ws, ws] and a chart as active tab,
  // the second sheet is chosen.
  for (std::size_t i = 0; chosen == wb.sheets.size() && i < wb.sheets.size(); ++i)
    if (worksheetAt(i)) chosen = i;
  if (chosen == wb.sheets.size()) throw WorkbookError("the workbook holds no worksheet");
  name = wb.sheets[chosen].name;
  // The reference points into rels, which must outlive its use.
  return *worksheetAt(chosen);
}

}  // namespace

bool IsXlsxPackage(const zip::ZipArchive& archive) {
  // Either the workbook at its usual place or package relationships that may point elsewhere.
  return archive.Has("[Content_Types].xml") &&
         (archive.Has("xl/workbook.xml") || archive.Has("_rels/.rels"));
}

SheetContents ReadXlsx(zip::ZipArchive& archive) {
  SheetContents out;
  const std::string workbookPart = WorkbookPart(archive);
  if (!archive.Has(workbookPart))
    throw WorkbookError("the package holds no workbook part (not a spreadsheet?)");
  Workbook wb;
  WorkbookHandler workbookHandler(wb);
  xml::ParseArchivePart(archive, workbookPart, workbookHandler);
  out.date1904 = wb.date1904;
  const auto rels = ReadRelationships(archive, workbookPart);

  // The Office colours stand in for any slot the theme part doesn't set.
  std::array<std::int32_t, 12> theme = kOfficeTheme;
  if (const Relationship* t = FindByType(rels, "theme"); t && archive.Has(t->target)) {
    ThemeHandler handler(theme);
    xml::ParseArchivePart(archive, t->target, handler);
  }
  const Colours colours(theme);
  std::size_t fonts = 0;
  if (const Relationship* s = FindByType(rels, "styles"); s && archive.Has(s->target)) {
    StylesHandler handler(out.styles, colours, fonts);
    xml::ParseArchivePart(archive, s->target, handler);
  }
  // Called after the styles part has been read.
  out.styles.SetDefaultXf(0);
  RunFonts runFonts(out.styles, colours, fonts);

  // The pool may hold texts already, so shared indices are offset from its current size.
  const std::uint32_t sharedBase = out.strings.Size();
  std::uint32_t sharedCount = 0;
  if (const Relationship* s = FindByType(rels, "sharedStrings"); s && archive.Has(s->target)) {
    // Texts are shorter than their XML.
    const std::uint64_t room = std::min(archive.DeclaredSize(s->target), kMaxTextRoom);
    // Room is the part's declared size capped at 256 MiB, with one text estimated per 16 bytes.
    out.strings.Reserve(room, room / kLeastTextBytes);
    SharedStringsHandler handler(out, runFonts, sharedCount);
    xml::ParseArchivePart(archive, s->target, handler);
  }

  const Relationship& sheet = ActiveSheet(wb, rels, out.sheetName);
  if (!archive.Has(sheet.target))
    throw WorkbookError("the sheet \"" + out.sheetName + "\" is missing from the package");
  // One cell per 16 bytes of sheet XML is the most the part can hold.
  out.cells.Reserve(archive.DeclaredSize(sheet.target) / kLeastCellBytes);
  out.cells.CountAgainst(archive.Budget());
  SheetHandler handler(out, runFonts, sharedBase, sharedCount, out.sheetName, archive.Budget());
  xml::ParseArchivePart(archive, sheet.target, handler);
  return out;
}

}  // namespace workbook::xlsx
