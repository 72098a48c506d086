/*
 * Gathers a workbook's fonts, palette changes, format codes and cell formats as they are read.
 * Finish resolves each cell format once to a font colour, a slot among the parsed number formats
 * and the kind of value its numbers read as. Colours are kept as 0x00BBGGRR. Queries for a cell
 * format index that has no cell format fall back to font 0's colour, the General format and
 * Number.
 */
#include "workbook/sheet/Styles.h"

#include <algorithm>

#include "workbook/format/BuiltinFormats.h"

namespace workbook {

namespace {

constexpr std::uint16_t kNormalStyleCellXf = 15;
constexpr int kPaletteBase = 8;

// This swaps red and blue: 0xFF8000 as RRGGBB becomes 0x0080FF.
constexpr std::int32_t Rgb(std::uint32_t rrggbb) {
  return static_cast<std::int32_t>(((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) |
                                   ((rrggbb & 0xFF) << 16));
}

// Colour indices 0 to 7 are fixed; 8 to 63 are the palette, which a
// workbook may change.
constexpr std::array<std::uint32_t, 64> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

}  // namespace

Styles::Styles() {
  for (std::size_t i = 0; i < palette_.size(); ++i) palette_[i] = Rgb(kDefaultPalette[i]);
  // Slot 0 is General, the format XfFormat falls back on.
  formats_.emplace_back("General");
}

void Styles::AddFont(std::uint16_t colourIndex) { fonts_.push_back({colourIndex, -1}); }

// The mask keeps the stored value non-negative, which FontColour reads as an RGB colour; AddFont
// stores -1 instead, meaning a palette index.
void Styles::AddFontRgb(std::int32_t colour) { fonts_.push_back({0, colour & 0xFFFFFF}); }

std::uint16_t Styles::FontIndexOfNth(std::size_t n) {
  // For example, n = 3 gives 3 and n = 4 gives 5; results are capped at 0xFFFE.
  return static_cast<std::uint16_t>(std::min<std::size_t>(n < 4 ? n : n + 1, 0xFFFE));
}

void Styles::AddXf(std::uint16_t font, std::uint16_t format) { xfs_.push_back({font, format}); }

void Styles::AddFormat(std::uint16_t index, std::string code) {
  formatCodes_.emplace_back(index, std::move(code));
}

void Styles::SetPaletteColour(int i, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const int index = kPaletteBase + i;
  // Any i outside 0 to 55 would fall outside the palette and is ignored.
  if (index < kPaletteBase || index >= static_cast<int>(palette_.size())) return;
  palette_[index] = static_cast<std::int32_t>(red | (green << 8) | (blue << 16));
}

std::int32_t Styles::ColourOfIndex(std::uint16_t index) const {
  return index < palette_.size() ? palette_[index] : 0;  // 0x7FFF: automatic
}

std::int32_t Styles::FontColour(std::uint16_t font) const {
  // Font index 4 does not exist: the fifth FONT record is font 5.
  const std::size_t record = font < 4 ? font : font - 1;
  // Font 4, and a font past the last one added, read as colour 0.
  if (font == 4 || record >= fonts_.size()) return 0;
  const Font& f = fonts_[record];
  return f.rgb >= 0 ? f.rgb : ColourOfIndex(f.colourIndex);
}

void Styles::Finish() {
  // The last FORMAT record of an index counts; each index used is parsed once.
  std::vector<std::int32_t> codeOfIndex(0x10000, -1);
  for (std::size_t i = 0; i < formatCodes_.size(); ++i)
    codeOfIndex[formatCodes_[i].first] = static_cast<std::int32_t>(i);
  std::vector<std::int32_t> slotOfIndex(0x10000, -1);
  for (Xf& xf : xfs_) {
    xf.colour = FontColour(xf.font);
    // Each format index is parsed into formats_ only once and shared by every cell format using
    // it; an index with no FORMAT record takes the built-in code for that index.
    if (slotOfIndex[xf.format] < 0) {
      const std::int32_t own = codeOfIndex[xf.format];
      formats_.emplace_back(own >= 0 ? std::string_view(formatCodes_[own].second)
                                     : BuiltinFormatCode(xf.format));
      slotOfIndex[xf.format] = static_cast<std::int32_t>(formats_.size() - 1);
    }
    xf.formatSlot = static_cast<std::uint32_t>(slotOfIndex[xf.format]);
    const NumberFormat& f = formats_[xf.formatSlot];
    xf.numberKind = f.IsDate()       ? host::CellKind::Date
                    : f.IsCurrency() ? host::CellKind::Currency
                                     : host::CellKind::Number;
  }
  // The raw codes are dropped once parsed; formats_ keeps all that the cell formats refer to.
  formatCodes_.clear();
  formatCodes_.shrink_to_fit();
}

std::int32_t Styles::XfFontColour(std::uint16_t xf) const {
  const Xf* x = FindXf(xf);
  return x ? x->colour : FontColour(0);
}

const NumberFormat& Styles::XfFormat(std::uint16_t xf) const {
  const Xf* x = FindXf(xf);
  return formats_[x ? x->formatSlot : 0];
}

host::CellKind Styles::XfNumberKind(std::uint16_t xf) const {
  const Xf* x = FindXf(xf);
  return x ? x->numberKind : host::CellKind::Number;
}

std::uint16_t Styles::DefaultXf() const {
  if (defaultXf_ >= 0) return static_cast<std::uint16_t>(defaultXf_);
  // With no default set, this is format 15 when more than 15 cell formats exist, else 0.
  return xfs_.size() > kNormalStyleCellXf ? kNormalStyleCellXf : 0;
}

}  // namespace workbook
