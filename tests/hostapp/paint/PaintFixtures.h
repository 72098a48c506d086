#pragma once
// Small drawings for the painter tests, and pixel look-ups.
#include <QImage>
#include <QPointF>

#include "hostapp/formats/Json.h"
#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"

namespace painttest {

constexpr double cMm = 10000 / 0.0254;  // PCB coordinates per millimetre

// A 40 x 30 box, pins 20 long: "L" left at (0,-10), "R" right at (40,-10),
// "U" up at (20,0), "D" down at (20,-30).
qh::TJson BoxSymbol();
// Pad "" on "top" at (-1 mm, 0) and on "bottom" at (+1 mm, 0), 1 x 1 mm;
// a multi-layer pad with a 0.6 mm hole at (0, 2 mm), 1.4 mm round; a
// 3D body 1.2 mm high.
qh::TJson TwoLayerFootprint();
// A library document of the given format with a list under key.
std::string LibraryText(const char* format, const char* key, const qh::TJson& items);
// A component or footprint object as the library readers read it.
qh::TSymbol SymbolOf(const qh::TJson& component);
qh::TPcbFootprint FootprintOf(const qh::TJson& footprint);

// Whether a pixel within radius of point has colour (each channel within
// tolerance).
bool ColourNear(const QImage& image, const QPointF& point, QRgb colour, int radius = 2, int tolerance = 24);
bool SameColour(QRgb a, QRgb b, int tolerance = 24);

}  // namespace painttest
