// KiCad items drawn by the host's painters: a SOIC-8 footprint's pads and
// an op-amp's pins land where the KiCad files put them (footprints y down
// in the file, y up in the host).
#include <gtest/gtest.h>

#include <QPainter>

#include "PaintFixtures.h"
#include "hostapp/server/Desktop.h"
#include "hostapp/formats/kicad/KicadLibraries.h"
#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/formats/host/SchLibReader.h"
#include "hostapp/paint/Painters.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace painttest;

qh::TPcbFootprint FirstFootprint(const std::string& fixture) {
  const qh::THostLibraryText library =
      qh::ReadKicadAsHost(quortest::SourceDir() + "/tests/fixtures/kicad/" + fixture);
  return qh::ReadPcbLib(library.Text).Footprints.at(0);
}

class KicadPaintTest : public testing::Test {
 protected:
  void SetUp() override { qh::EnsureDrawingApplication(); }
};

TEST_F(KicadPaintTest, Soic8PadsLandWhereTheFilePutsThem) {
  const qh::TPcbFootprint footprint = FirstFootprint("Fixture_Pads.pretty/SOIC-8_Fixture.kicad_mod");
  const QSize size(500, 400);
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  qh::PaintFootprint(painter, QRectF(QPointF(), size), footprint);
  painter.end();
  const QTransform toDevice = qh::FootprintTransform(QRectF(QPointF(), size), footprint);
  const QRgb top = qh::PcbLayerColour("top").rgb();
  // KiCad's pads 1 to 4 run down the left side from y = -1.905 (the top in
  // KiCad's y-down view), 5 to 8 up the right side.
  const double rows[] = {-1.905, -0.635, 0.635, 1.905};
  for (int i = 0; i < 4; ++i) {
    const QPointF left(-2.475 * cMm, -rows[i] * cMm), right(2.475 * cMm, -rows[3 - i] * cMm);
    // Half way between the pad's centre and its outer end: copper, clear of its number.
    EXPECT_TRUE(ColourNear(image, toDevice.map(left - QPointF(0.7 * cMm, 0)), top, 0, 2)) << "pad " << i + 1;
    EXPECT_TRUE(ColourNear(image, toDevice.map(right + QPointF(0.7 * cMm, 0)), top, 0, 2)) << "pad " << 8 - i;
  }
  EXPECT_LT(toDevice.map(QPointF(0, 1.905 * cMm)).y(), toDevice.map(QPointF(0, -1.905 * cMm)).y())
      << "pad 1 is drawn at the top";
  EXPECT_FALSE(ColourNear(image, toDevice.map(QPointF(0, 0)), top, 3)) << "no copper under the body";
  EXPECT_FALSE(ColourNear(image, toDevice.map(QPointF(-2.475 * cMm, 1.27 * cMm)), top, 0)) << "between pads 1 and 2";
}

TEST_F(KicadPaintTest, OpAmpPinsLandWhereTheFilePutsThem) {
  qh::TSymbol component;
  const qh::THostLibraryText library =
      qh::ReadKicadAsHost(quortest::SourceDir() + "/tests/fixtures/kicad/Fixture_Parts.kicad_sym");
  for (qh::TSymbol& item : qh::ReadSchLib(library.Text).Components)
    if (item.Name == "DualOpAmp") component = std::move(item);
  ASSERT_EQ(component.Name, "DualOpAmp");
  const QSize size(600, 300);
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  qh::PaintSymbol(painter, QRectF(QPointF(), size), component);
  painter.end();
  const QTransform toDevice = qh::SymbolTransform(QRectF(QPointF(), size), component);
  // Unit A's electrical ends: KiCad's (at) of pins 3, 2 and 1 in 1/100 inch,
  // and a point half way along each pin.
  const struct {
    const char* Pin;
    QPointF End, Along;
  } cases[] = {{"3", {-30, 10}, {-25, 10}}, {"2", {-30, -10}, {-25, -10}}, {"1", {30, 0}, {25, 0}}};
  for (const auto& c : cases) {
    EXPECT_TRUE(ColourNear(image, toDevice.map(c.End), qh::cSymbolPinColour, 1)) << c.Pin;
    EXPECT_TRUE(ColourNear(image, toDevice.map(c.Along), qh::cSymbolPinColour, 1)) << c.Pin;
  }
  EXPECT_FALSE(ColourNear(image, toDevice.map(QPointF(-25, 0)), qh::cSymbolPinColour, 1)) << "no pin at mid height";
}

}  // namespace
