/*
 * Builds small library items as JSON and turns them into the reader types by wrapping each in a
 * one-item library document and reading that text back through the host readers, so tests draw
 * exactly what a file holding the item would give. BoxSymbol and TwoLayerFootprint supply the
 * JSON, LibraryText wraps it, and SymbolOf and FootprintOf read back the first item. SameColour
 * and ColourNear then check pixels of whatever the painters drew.
 */
#include "PaintFixtures.h"

#include <cmath>
#include <cstdlib>

#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/formats/host/SchLibReader.h"

namespace painttest {

qh::TJson BoxSymbol() {
  // Each pin takes its designator as its name and a fixed length of 20. Going by the header's
  // layout, orientation 0 points right, 1 up, 2 left and 3 down.
  auto pin = [](const char* designator, int x, int y, int orientation) {
    return qh::TJson{{"designator", designator}, {"name", designator}, {"x", x},       {"y", y},
                     {"length", 20},             {"orientation", orientation}};
  };
  return qh::TJson{
      {"name", "BOX"},
      {"designator", {{"text", "U?"}, {"hidden", false}}},
      {"comment", {{"text", "*"}, {"hidden", true}}},
      {"pins", {pin("L", 0, -10, 2), pin("R", 40, -10, 0), pin("U", 20, 0, 1), pin("D", 20, -30, 3)}},
      {"graphics",
       {{{"kind", "rectangle"}, {"x1", 0}, {"y1", 0}, {"x2", 40}, {"y2", -30}, {"lineWidth", 1}, {"filled", true}}}}};
}

qh::TJson TwoLayerFootprint() {
  // Millimetre values become whole PCB units through cMm and lround, e.g. 1.4 mm gives 1.4 *
  // 393700.79 = 551181.1, stored as 551181. Pads are square, sizeX equal to sizeY.
  auto pad = [](double x, double y, double size, const char* shape, const char* layer, double hole) {
    return qh::TJson{{"designator", ""}, {"x", std::lround(x * cMm)}, {"y", std::lround(y * cMm)},
                     {"sizeX", std::lround(size * cMm)}, {"sizeY", std::lround(size * cMm)}, {"shape", shape},
                     {"layer", layer}, {"hole", std::lround(hole * cMm)}};
  };
  return qh::TJson{{"name", "TWO"},
                   {"pads",
                    {pad(-1, 0, 1, "rect", "top", 0), pad(1, 0, 1, "rect", "bottom", 0),
                     pad(0, 2, 1.4, "round", "multi", 0.6)}},
                   {"bodies", {{{"identifier", "TWO"}, {"height", std::lround(1.2 * cMm)}, {"standoff", 0}}}},
                   {"primitives", qh::TJson::array()}};
}

// The format string picks which reader accepts the document, and items goes under key unchanged.
std::string LibraryText(const char* format, const char* key, const qh::TJson& items) {
  return qh::DumpJson(qh::TJson{{"format", format}, {"version", 1}, {key, items}});
}

// at(0) throws std::out_of_range if the reader yields no component.
qh::TSymbol SymbolOf(const qh::TJson& component) {
  return qh::ReadSchLib(LibraryText(qh::cSchLibFormat, "components", qh::TJson::array({component}))).Components.at(0);
}

qh::TPcbFootprint FootprintOf(const qh::TJson& footprint) {
  return qh::ReadPcbLib(LibraryText(qh::cPcbLibFormat, "footprints", qh::TJson::array({footprint}))).Footprints.at(0);
}

// Each RGB channel must lie within tolerance inclusive; alpha is not compared.
bool SameColour(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The point is rounded to the nearest pixel and a square of side 2 * radius + 1 is searched, so
// radius 0 checks a single pixel; pixels outside the image are skipped, so a point off the image
// gives false.
bool ColourNear(const QImage& image, const QPointF& point, QRgb colour, int radius, int tolerance) {
  const int cx = static_cast<int>(std::lround(point.x())), cy = static_cast<int>(std::lround(point.y()));
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x)
      if (image.valid(x, y) && SameColour(image.pixel(x, y), colour, tolerance)) return true;
  return false;
}

}  // namespace painttest
