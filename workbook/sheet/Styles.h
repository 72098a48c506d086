#pragma once
// Fonts, colour palette, number formats and cell formats (XF) of a
// workbook, resolved to what a cell needs: its font colour, its number
// format and the kind of value its numbers are.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Spreadsheet.h"
#include "workbook/format/NumberFormat.h"

namespace workbook {

class Styles {
 public:
  Styles();

  void AddFont(std::uint16_t colourIndex);
  // A font whose colour is given as RGB (0x00BBGGRR), as newer formats do.
  void AddFontRgb(std::int32_t colour);
  // The font index that the n-th font added (from 0) has: font 4 does not
  // exist, so fonts from the fifth on count from 5.
  static std::uint16_t FontIndexOfNth(std::size_t n);
  void AddXf(std::uint16_t font, std::uint16_t format);
  void AddFormat(std::uint16_t index, std::string code);
  // PALETTE: the colour of index 8 + i, as red, green and blue.
  void SetPaletteColour(int i, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // Resolves the cell formats; call once every record is read.
  void Finish();

  // Colours as RGB numbers 0x00BBGGRR; automatic and system colours are 0.
  std::int32_t FontColour(std::uint16_t font) const;
  std::int32_t XfFontColour(std::uint16_t xf) const;
  const NumberFormat& XfFormat(std::uint16_t xf) const;
  // Number, Date or Currency: how a number in this cell format reads.
  host::CellKind XfNumberKind(std::uint16_t xf) const;
  // The cell format of cells never written: the "Normal" style's cell
  // format (15), or the first one there is.
  std::uint16_t DefaultXf() const;
  // Cells never written take cell format xf (not the "Normal" style's).
  void SetDefaultXf(std::uint16_t xf) { defaultXf_ = xf; }

 private:
  struct Xf {
    std::uint16_t font = 0;
    std::uint16_t format = 0;
    std::int32_t colour = 0;
    std::uint32_t formatSlot = 0;
    host::CellKind numberKind = host::CellKind::Number;
  };
  std::int32_t ColourOfIndex(std::uint16_t index) const;
  const Xf* FindXf(std::uint16_t xf) const { return xf < xfs_.size() ? &xfs_[xf] : nullptr; }

  std::array<std::int32_t, 64> palette_;
  struct Font {
    std::uint16_t colourIndex = 0;
    std::int32_t rgb = -1;  // the colour itself, when it is not a palette index
  };
  std::vector<Font> fonts_;
  int defaultXf_ = -1;
  std::vector<Xf> xfs_;
  std::vector<std::pair<std::uint16_t, std::string>> formatCodes_;
  std::vector<NumberFormat> formats_;  // slot 0 is General
};

}  // namespace workbook
