// The painters: pins and pads land where the file puts them, layers keep
// their colours, drawings stay inside the margins with their aspect ratio,
// and SVG output holds the same picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>

#include "PaintFixtures.h"
#include "hostapp/server/Desktop.h"
#include "hostapp/paint/Painters.h"

namespace {

using namespace painttest;

// Expected colour of a filled body; the fitting test compares it with tolerance 0.
const QRgb cBodyFill = qRgb(255, 255, 176);

class PaintersTest : public testing::Test {
 protected:
  void SetUp() override { qh::EnsureDrawingApplication(); }

  // The default 400 x 300 matches the rectangle the tests give SymbolTransform, so mapped points
  // are pixel positions in this image.
  static QImage Symbol(const qh::TSymbol& symbol, QSize size = {400, 300}) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    qh::PaintSymbol(painter, QRectF(QPointF(), size), symbol);
    return image;
  }
  static QImage Footprint(const qh::TPcbFootprint& footprint, QSize size = {400, 300}) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    qh::PaintFootprint(painter, QRectF(QPointF(), size), footprint);
    return image;
  }
};

TEST_F(PaintersTest, PinsRunOutwardFromTheBodyWithYUp) {
  const qh::TSymbol symbol = SymbolOf(BoxSymbol());
  const QImage image = Symbol(symbol);
  // The transform is built for the same rectangle Symbol painted into, so model points map onto
  // the pixels drawn.
  const QTransform toDevice = qh::SymbolTransform(QRectF(0, 0, 400, 300), symbol);
  // Electrical ends: body end + 20 in the pin's direction.
  const struct {
    const char* Pin;
    QPointF End;
  } cases[] = {{"L", {-20, -10}}, {"R", {60, -10}}, {"U", {20, 20}}, {"D", {20, -50}}};
  for (const auto& c : cases) {
    EXPECT_TRUE(ColourNear(image, toDevice.map(c.End), qh::cSymbolPinColour, 1)) << c.Pin;
    // Half way along the pin is pin, not body.
    const QPointF body = c.End + (c.End.x() < 0 ? QPointF(10, 0) : c.End.x() > 40 ? QPointF(-10, 0)
                                  : c.End.y() > 0 ? QPointF(0, -10) : QPointF(0, 10));
    EXPECT_TRUE(ColourNear(image, toDevice.map(body), qh::cSymbolPinColour, 1)) << c.Pin;
  }
  // (10,-20) lies inside the box and clear of every pin, so it must be body fill.
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(10, -20)), cBodyFill, 0, 2));
  // A point with larger model y maps to a smaller device y, proving the drawing flips y to point
  // up.
  EXPECT_LT(toDevice.map(QPointF(20, 20)).y(), toDevice.map(QPointF(20, -50)).y()) << "y grows upward";
  EXPECT_LT(toDevice.map(QPointF(-20, 0)).x(), toDevice.map(QPointF(60, 0)).x());
}

// Angles count counter-clockwise from pointing right, y up: a quarter arc
// from 0 to 90 degrees is the upper right one.
TEST_F(PaintersTest, ArcsRunCounterClockwiseFromStartToEnd) {
  qh::TJson component = BoxSymbol();
  // The arc is centred on the box's middle, (20,-15), so it sits over the body fill rather than
  // outside it.
  component["graphics"].push_back({{"kind", "arc"}, {"x", 20}, {"y", -15}, {"radius", 12}, {"startAngle", 0},
                                   {"endAngle", 90}, {"lineWidth", 1}});
  const qh::TSymbol symbol = SymbolOf(component);
  const QImage image = Symbol(symbol);
  const QTransform toDevice = qh::SymbolTransform(QRectF(0, 0, 400, 300), symbol);
  const QRgb line = qRgb(0, 0, 128);
  // d = 12 / sqrt(2) = 8.49, so (20 + d, -15 + d) is the 45 degree point of the radius-12 circle,
  // inside the quarter swept from 0 to 90 degrees.
  const double d = 12 / std::sqrt(2.0);
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(20 + d, -15 + d)), line, 1));
  // The 45 degree points of the other three quarters must carry no line, which rules out a
  // clockwise or mirrored sweep.
  for (const QPointF other : {QPointF(20 - d, -15 + d), QPointF(20 - d, -15 - d), QPointF(20 + d, -15 - d)})
    EXPECT_FALSE(ColourNear(image, toDevice.map(other), line, 1)) << other.x() << "," << other.y();
}

TEST_F(PaintersTest, PadsShowTheirLayerColoursAndPlatedHoles) {
  const qh::TPcbFootprint footprint = FootprintOf(TwoLayerFootprint());
  const QImage image = Footprint(footprint);
  const QTransform toDevice = qh::FootprintTransform(QRectF(0, 0, 400, 300), footprint);
  const QRgb top = qh::PcbLayerColour("top").rgb(), bottom = qh::PcbLayerColour("bottom").rgb();
  // If the two layer colours matched, the checks below could not tell the pads' layers apart.
  ASSERT_FALSE(SameColour(top, bottom));
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(-1 * cMm, 0)), top, 0, 2));
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(1 * cMm, 0)), bottom, 0, 2));
  // 0.4 mm above the top pad's centre is still inside its 1 x 1 mm square, whose half-size is 0.5
  // mm.
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(-1 * cMm, 0.4 * cMm)), top, 0, 2));
  // The pads span -1.5 to -0.5 mm and 0.5 to 1.5 mm, so the origin is 0.5 mm from each and must
  // stay background.
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(0, 0)), qh::cFootprintBackground, 0, 2)) << "between pads";
  // The multi-layer pad's ring is copper, its hole is not.
  const QRgb multi = qh::PcbLayerColour("multi").rgb();
  // 0.5 mm from the multi-layer pad's centre lies between the hole's 0.3 mm radius and the pad's
  // 0.7 mm radius, on the copper ring.
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(0.5 * cMm, 2 * cMm)), multi, 0, 2));
  // At the hole's centre no pixel within 1 may match the multi colour even with the wide tolerance
  // of 40.
  EXPECT_FALSE(ColourNear(image, toDevice.map(QPointF(0, 2 * cMm)), multi, 1, 40));
}

// Every pixel outside the margins is background (the height label too); the drawing reaches the
// margins on one axis (texts fit by their line boxes, a little taller than
// their letters); a square body stays square.
TEST_F(PaintersTest, FittingKeepsTheDrawingInsideTheMarginsAndItsAspectRatio) {
  // A 30 x 30 body with no pins and a hidden designator; the comment is already hidden in
  // BoxSymbol, so nothing but the square is drawn.
  qh::TJson square = BoxSymbol();
  square["pins"] = qh::TJson::array();
  square["designator"]["hidden"] = true;
  square["graphics"][0]["x2"] = 30;
  // A wide, a tall and a very flat size make the fit limited by height in some cases and by width
  // in others.
  for (const QSize size : {QSize(300, 220), QSize(150, 420), QSize(600, 90)}) {
    for (const bool symbol : {true, false}) {
      const QImage image =
          symbol ? Symbol(SymbolOf(BoxSymbol()), size) : Footprint(FootprintOf(TwoLayerFootprint()), size);
      const QRgb background = symbol ? qh::cSymbolBackground : qh::cFootprintBackground;
      // The 12 pixel margins, less one pixel of anti-aliasing.
      const QRect inside = QRect(QPoint(), size).adjusted(11, 11, -11, -11);
      QRect drawn;
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
          if (!SameColour(image.pixel(x, y), background, 0)) drawn |= QRect(x, y, 1, 1);
      EXPECT_TRUE(inside.contains(drawn)) << size.width() << "x" << size.height() << " " << symbol << " drawn "
                                          << drawn.left() << "," << drawn.top() << " " << drawn.right() << ","
                                          << drawn.bottom();
      // The drawing must fill at least 95% of the inside on one axis: it is scaled until one axis
      // is used up, the other keeping the aspect ratio.
      EXPECT_TRUE(drawn.width() >= inside.width() * 0.95 || drawn.height() >= inside.height() * 0.95)
          << size.width() << "x" << size.height() << " " << symbol << " " << drawn.width() << "x" << drawn.height();
    }
    // The square is drawn at each size, and its fill's bounding box must be square within 2 pixels
    // however the size is stretched.
    const QImage image = Symbol(SymbolOf(square), size);
    QRect fill;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        if (SameColour(image.pixel(x, y), cBodyFill, 0)) fill |= QRect(x, y, 1, 1);
    EXPECT_NEAR(fill.width(), fill.height(), 2) << size.width() << "x" << size.height();
  }
}

TEST_F(PaintersTest, SvgOutputParsesAndDrawsTheSamePads) {
  const qh::TPcbFootprint footprint = FootprintOf(TwoLayerFootprint());
  const QSize size(400, 300);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  // The view box equals the size, so SVG coordinates are the device pixels and the same
  // FootprintTransform applies after the SVG is rendered back.
  svg.setViewBox(QRect(QPoint(), size));
  QPainter painter(&svg);
  qh::PaintFootprint(painter, QRectF(QPointF(), size), footprint);
  painter.end();

  // Counting path start elements checks the SVG parses as XML and holds at least one path per pad
  // and one for the hole.
  QXmlStreamReader xml(buffer.data());
  int paths = 0;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("path")) ++paths;
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GE(paths, 4) << "three pads and a hole";

  // Rendering the SVG back to a raster image lets the pads be checked with the same pixel look-ups
  // as the direct drawing.
  QSvgRenderer renderer(buffer.data());
  ASSERT_TRUE(renderer.isValid());
  QImage image(size, QImage::Format_RGB32);
  QPainter back(&image);
  renderer.render(&back);
  back.end();
  const QTransform toDevice = qh::FootprintTransform(QRectF(QPointF(), size), footprint);
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(-1 * cMm, 0)), qh::PcbLayerColour("top").rgb(), 0, 2));
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(1 * cMm, 0)), qh::PcbLayerColour("bottom").rgb(), 0, 2));
}

}  // namespace
