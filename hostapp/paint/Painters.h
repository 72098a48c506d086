#pragma once
// The host's painters: a schematic symbol or a PCB footprint drawn from its
// library values, fitted into a rectangle of the paint device. The same code
// paints widgets, PNG and SVG files. docs/formats.md describes the drawing
// fields.
#include <QColor>
#include <QRectF>
#include <QTransform>

#include <string>

#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"

class QPainter;

namespace qh {

struct TPaintOptions {
  // Space kept free around the drawing, in device pixels.
  double Margin = 12;
  // Fills target with the painter's background first.
  bool Background = true;
};

// Named so that pictures look the same on every machine that has the
// DejaVu fonts installed.
inline constexpr const char* cSymbolFontFamily = "DejaVu Sans";
inline constexpr const char* cFootprintFontFamily = "DejaVu Sans Mono";

// Colours of the symbol painter.
inline constexpr QRgb cSymbolBackground = 0xFFFFFDF2;
inline constexpr QRgb cSymbolPinColour = 0xFF000000;
// The footprint painter's background and the colour of a layer ("top",
// "bottom", "multi", "overlay", "mechanical13", ...).
inline constexpr QRgb cFootprintBackground = 0xFF0B0F14;
QColor PcbLayerColour(const std::string& layer);

// A symbol of a schematic or integrated library.
void PaintSymbol(QPainter& painter, const QRectF& target, const TSymbol& symbol, const TPaintOptions& options = {});
// A footprint of a PCB or integrated library.
void PaintFootprint(QPainter& painter, const QRectF& target, const TPcbFootprint& footprint,
                    const TPaintOptions& options = {});

// The world-to-device transform the painters use for the same arguments:
// file coordinates (y up) to device pixels.
QTransform SymbolTransform(const QRectF& target, const TSymbol& symbol, const TPaintOptions& options = {});
QTransform FootprintTransform(const QRectF& target, const TPcbFootprint& footprint,
                              const TPaintOptions& options = {});

// Drawings at their true size: schematic files count 1/100 inch, PCB files
// 1/10000 mil.
inline constexpr double cSymbolUnitsPerMm = 100 / 25.4;
inline constexpr double cFootprintUnitsPerMm = 10000 / 0.0254;

// What the painters draw of an item, texts included, in file coordinates
// (y up); a null rectangle when they draw nothing.
QRectF SymbolBounds(const TSymbol& symbol);
QRectF FootprintBounds(const TPcbFootprint& footprint);
// The item drawn through toDevice (file coordinates to device) as it
// stands: no background, no fitting, no corner label.
void PaintSymbolThrough(QPainter& painter, const QTransform& toDevice, const TSymbol& symbol);
void PaintFootprintThrough(QPainter& painter, const QTransform& toDevice, const TPcbFootprint& footprint);

}  // namespace qh
