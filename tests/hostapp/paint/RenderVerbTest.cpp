// quorhost render: one item, a sheet, SVG, and the ways it refuses.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cmath>
#include <vector>

#include "PaintFixtures.h"
#include "hostapp/server/Host.h"
#include "hostapp/cli/Verbs.h"
#include "hostapp/paint/Painters.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace painttest;

// The exit status of one run and whatever it wrote to standard error; its standard output is
// captured but not kept.
struct TRun {
  int Status;
  std::string Err;
};

// Each test starts from a reset host and a new temporary folder holding Pads.PcbLib, with one
// footprint, and Boxes.SchLib, with three symbols.
class RenderVerbTest : public testing::Test {
 protected:
  void SetUp() override {
    // The host is reset first so that nothing one test left behind reaches the next.
    qh::ResetHost();
    folder_ = quortest::MakeTempFolder("render");
    quortest::WriteFile(folder_ + "Pads.PcbLib",
                        LibraryText("quorhost.PcbLib", "footprints", qh::TJson::array({TwoLayerFootprint()})));
    // Two renamed copies give the library three distinct names; the sheet test counts exactly
    // three cells from them.
    qh::TJson second = BoxSymbol(), third = BoxSymbol();
    second["name"] = "SECOND";
    third["name"] = "THIRD";
    quortest::WriteFile(folder_ + "Boxes.SchLib", LibraryText("quorhost.SchLib", "components",
                                                              qh::TJson::array({BoxSymbol(), second, third})));
  }

  // The arguments are those after "quorhost render", which are put in front here, so each test
  // lists only what follows the verb.
  static TRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"quorhost", "render"});
    std::vector<char*> argv;
    // The pointers point into the strings held by args, which must not grow or shrink after this
    // loop while argv is in use.
    for (std::string& arg : args) argv.push_back(arg.data());
    // Both streams are captured to keep the test log quiet; standard output must still be read
    // back to end its capture, though it is then dropped.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int status = qh::QuorHostMain(static_cast<int>(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    return {status, testing::internal::GetCapturedStderr()};
  }

  std::string folder_;
};

TEST_F(RenderVerbTest, OneFootprintByNameInAnyLetterCase) {
  const std::string out = folder_ + "two.png";
  const TRun run = Run({folder_ + "Pads.PcbLib", "two", "-o", out, "--size", "320x200"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const QImage image(QString::fromStdString(out));
  ASSERT_EQ(image.size(), QSize(320, 200));
  // The same transform the painter uses maps footprint coordinates to pixels, so the probed point
  // follows the pad wherever the layout puts it.
  const QTransform toDevice = qh::FootprintTransform(QRectF(0, 0, 320, 200), FootprintOf(TwoLayerFootprint()));
  // A point 1 mm left of the footprint's origin must show the top layer's colour in the PNG.
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(-1 * cMm, 0)), qh::PcbLayerColour("top").rgb(), 0, 2));
}

TEST_F(RenderVerbTest, UnknownNameFailsNamingIt) {
  const TRun run = Run({folder_ + "Pads.PcbLib", "SOT-99", "-o", folder_ + "x.png"});
  // An unknown name exits with 3, not the usage status 2, names the item on standard error and
  // leaves no file behind.
  EXPECT_EQ(run.Status, 3);
  EXPECT_NE(run.Err.find("SOT-99"), std::string::npos) << run.Err;
  EXPECT_FALSE(quortest::FileExists(folder_ + "x.png"));
}

// Three symbols make a sheet of two columns and two rows of 300 x 260
// cells; each cell has its drawing below its header.
TEST_F(RenderVerbTest, SheetOfALibraryAndAnIntegratedLibrary) {
  // With no item name the whole library is drawn as one sheet.
  const TRun run = Run({folder_ + "Boxes.SchLib", "-o", folder_ + "sheet.png"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const QImage sheet(QString::fromStdString(folder_ + "sheet.png"));
  // Two columns of 300 give 600; two rows of 260 give 520.
  ASSERT_EQ(sheet.size(), QSize(600, 520));
  // Each probe is a cell's centre across, x = 300 × column + 150, but 150 down rather than 130, so
  // that it lands in the drawing below the header.
  for (const QPoint cell : {QPoint(150, 150), QPoint(450, 150), QPoint(150, 410)})
    EXPECT_TRUE(ColourNear(sheet, cell, qRgb(255, 255, 176), 30, 0)) << cell.x() << "," << cell.y();
  EXPECT_FALSE(ColourNear(sheet, QPoint(450, 410), qRgb(255, 255, 176), 30, 0)) << "no fourth cell";

  // An integrated library: its components, then its footprints.
  qh::TJson root{{"format", "quorhost.IntLib"}, {"version", 1}, {"package", "P.LibPkg"},
                 {"components", {BoxSymbol()}}, {"footprints", {TwoLayerFootprint()}}};
  // One component and one footprint make a sheet of two cells in one row, 600 x 260, the size the
  // SVG is rendered into below.
  quortest::WriteFile(folder_ + "P.IntLib", qh::DumpJson(root));
  ASSERT_EQ(Run({folder_ + "P.IntLib", "-o", folder_ + "int.svg"}).Status, 0);
  QSvgRenderer svg(QString::fromStdString(folder_ + "int.svg"));
  ASSERT_TRUE(svg.isValid());
  QImage image(600, 260, QImage::Format_RGB32);
  QPainter painter(&image);
  svg.render(&painter);
  painter.end();
  EXPECT_TRUE(ColourNear(image, QPoint(150, 150), qRgb(255, 255, 176), 30, 2));
  // The second cell holds the footprint, so its centre shows the top layer's colour.
  EXPECT_TRUE(ColourNear(image, QPoint(450, 150), qh::PcbLayerColour("top").rgb(), 100, 2));
}

// A 6 x 4 mm outline of 0.2 mm lines around a 1 mm pad: 6.2 x 4.2 mm
// drawn, 8.2 x 6.2 mm with the margin. And a text of 1 mm alone.
qh::TJson FramedPad() {
  // Each line is given in millimetres, converted to file units by cMm and rounded, drawn on the
  // overlay 0.2 mm wide.
  auto line = [](double x1, double y1, double x2, double y2) {
    return qh::TJson{{"kind", "line"},          {"layer", "overlay"},        {"x1", std::lround(x1 * cMm)},
                     {"y1", std::lround(y1 * cMm)}, {"x2", std::lround(x2 * cMm)}, {"y2", std::lround(y2 * cMm)},
                     {"width", std::lround(0.2 * cMm)}};
  };
  qh::TJson footprint = TwoLayerFootprint();
  footprint["name"] = "FRAMED";
  // Only the first pad is kept, moved to x = 0 so that it sits at the centre of the frame.
  footprint["pads"] = {footprint["pads"][0]};
  footprint["pads"][0]["x"] = 0;
  // Four lines make a 6 x 4 mm rectangle; half of each 0.2 mm line lies outside it, giving 6.2 x
  // 4.2 mm of ink.
  footprint["primitives"] = {line(-3, -2, 3, -2), line(3, -2, 3, 2), line(3, 2, -3, 2), line(-3, 2, -3, -2)};
  return footprint;
}

// A footprint with no pads, only a 1 mm overlay text at the origin.
qh::TJson TextOnly() {
  return qh::TJson{{"name", "MARK"},
                   {"primitives",
                    {{{"kind", "text"}, {"layer", "overlay"}, {"x", 0}, {"y", 0}, {"text", ".Designator"},
                      {"height", std::lround(1 * cMm)}}}}};
}

// The numbers of an attribute of the SVG's root element.
std::vector<double> SvgNumbers(const std::string& path, const char* attribute) {
  // When the attribute is missing the match is empty and the vector comes back empty, so the
  // .at(0) calls below throw instead of reading garbage.
  const QString svg = QString::fromStdString(quortest::ReadFile(path));
  // [^>]* keeps the search inside the first <svg tag, and the \s before the name stops, for
  // example, "stroke-width" matching "width".
  const QRegularExpression pattern(QStringLiteral("<svg[^>]*\\s%1=\"([^\"]*)\"").arg(QLatin1String(attribute)));
  std::vector<double> numbers;
  for (const QString& number :
       pattern.match(svg).captured(1).remove(QStringLiteral("mm")).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    numbers.push_back(number.toDouble());
  return numbers;
}

// The rows of the picture holding a pixel of colour.
int RowsWith(const QImage& image, QRgb colour) {
  // Starting with first at the height and last at -1 makes a picture with no such pixel return 0.
  // Rows 10 to 59 holding the colour give 50.
  int first = image.height(), last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (SameColour(image.pixel(x, y), colour, 60)) {
        first = std::min(first, y);
        last = std::max(last, y);
      }
  return last < first ? 0 : last - first + 1;
}

// One item is drawn at true size: an SVG in millimetres by default, its
// view box in the file's units; a PNG at the pixels a millimetre asked for.
TEST_F(RenderVerbTest, OneItemAtTrueSize) {
  qh::TJson wide = FramedPad();
  wide["name"] = "WIDE";
  // Moving the first line's x1 to -15 mm widens the outline to 18 mm, which is 20.2 mm wide with
  // the line widths and margins.
  wide["primitives"][0]["x1"] = std::lround(-15 * cMm);
  quortest::WriteFile(folder_ + "True.PcbLib", LibraryText("quorhost.PcbLib", "footprints",
                                                           qh::TJson::array({FramedPad(), TextOnly(), wide})));
  const std::string svg = folder_ + "framed.svg";
  ASSERT_EQ(Run({folder_ + "True.PcbLib", "FRAMED", "-o", svg}).Status, 0);
  EXPECT_NEAR(SvgNumbers(svg, "width").at(0), 8.2, 0.01);
  EXPECT_NEAR(SvgNumbers(svg, "height").at(0), 6.2, 0.01);
  const std::vector<double> viewBox = SvgNumbers(svg, "viewBox");
  ASSERT_EQ(viewBox.size(), 4u);
  // The view box, in file units, is centred on the footprint's origin: -4.1 and -3.1 mm are half
  // of 8.2 and 6.2 mm.
  const double expected[] = {-4.1 * cMm, -3.1 * cMm, 8.2 * cMm, 6.2 * cMm};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(viewBox[i], expected[i], 0.01 * cMm) << i;
  QSvgRenderer drawn(QString::fromStdString(svg));
  ASSERT_TRUE(drawn.isValid());
  // At 20 pixels a millimetre, 8.2 x 6.2 mm is 164 x 124, and the pad is at the centre (82, 62).
  QImage image(164, 124, QImage::Format_RGB32);
  QPainter painter(&image);
  drawn.render(&painter);
  painter.end();
  EXPECT_TRUE(ColourNear(image, QPointF(82, 62), qh::PcbLayerColour("top").rgb(), 2));

  const std::string png = folder_ + "framed.png";
  ASSERT_EQ(Run({folder_ + "True.PcbLib", "framed", "-o", png, "--px-per-mm", "20"}).Status, 0);
  const QImage pixels(QString::fromStdString(png));
  EXPECT_EQ(pixels.size(), QSize(164, 124));
  // 20 pixels a millimetre is 20000 a metre, the resolution written into the PNG.
  EXPECT_EQ(pixels.dotsPerMeterX(), 20000);
  EXPECT_TRUE(ColourNear(pixels, QPointF(82, 62), qh::PcbLayerColour("top").rgb(), 1));
  // The outline's top edge is 2 mm, or 40 pixels, above the centre, at row 22; its 4 pixel width
  // covers row 21.
  EXPECT_TRUE(ColourNear(pixels, QPointF(82, 21), qh::PcbLayerColour("overlay").rgb(), 1)) << "the outline 2 mm up";

  // 20 mm at 1000 pixels a millimetre is more than a picture holds.
  const TRun tooWide = Run({folder_ + "True.PcbLib", "WIDE", "-o", folder_ + "wide.png", "--px-per-mm", "1000"});
  // 20.2 mm at 1000 pixels a millimetre is 20200 pixels, over the 16384 limit. That is a usage
  // error with status 2, and no file is written.
  EXPECT_EQ(tooWide.Status, 2);
  EXPECT_NE(tooWide.Err.find("pixels, more than the 16384 a side"), std::string::npos) << tooWide.Err;
  EXPECT_FALSE(quortest::FileExists(folder_ + "wide.png"));

  // A footprint's text is as high as it says, descenders included: 1 mm
  // and the margins make 3 mm.
  const std::string mark = folder_ + "mark.png";
  ASSERT_EQ(Run({folder_ + "True.PcbLib", "MARK", "-o", mark, "--px-per-mm", "50"}).Status, 0);
  const QImage text(QString::fromStdString(mark));
  // At 50 pixels a millimetre, 1 mm of text plus the two margins (3 mm) is 150 pixels.
  EXPECT_EQ(text.height(), 150);
  const int rows = RowsWith(text, qh::PcbLayerColour("overlay").rgb());
  // The ink may be at most about 1 mm tall, 50 pixels plus one row of antialiasing, and at least
  // 35 rows.
  EXPECT_LE(rows, 51);
  EXPECT_GE(rows, 35);

  // A symbol's view box counts 1/100 inch.
  ASSERT_EQ(Run({folder_ + "Boxes.SchLib", "BOX", "-o", folder_ + "box.svg"}).Status, 0);
  const std::vector<double> box = SvgNumbers(folder_ + "box.svg", "viewBox");
  ASSERT_EQ(box.size(), 4u);
  // One hundredth of an inch is 0.254 mm, so the width in millimetres is the view box width times
  // 0.254.
  EXPECT_NEAR(SvgNumbers(folder_ + "box.svg", "width").at(0), box[2] * 0.254, 0.01);
  EXPECT_GT(box[2], 80);  // the body and its pins
}

TEST_F(RenderVerbTest, WrongUsageExitsTwoAndHelpExitsZero) {
  const std::string lib = folder_ + "Pads.PcbLib";
  const std::vector<std::vector<std::string>> wrong = {
      {lib},                                      // no -o
      {lib, "-o", folder_ + "x.jpg"},             // not PNG or SVG
      {lib, "-o", folder_ + "x.png", "--size", "12"},
      {lib, "A", "B", "-o", folder_ + "x.png"},
      {folder_ + "x.txt", "-o", folder_ + "x.png"},
      {lib, "-o"},
      {lib, "TWO", "-o", folder_ + "x.png", "--px-per-mm", "0"},
      {lib, "TWO", "-o", folder_ + "x.png", "--px-per-mm", "20mm"},
      {lib, "TWO", "-o", folder_ + "x.png", "--px-per-mm", "20", "--size", "100x100"},
      {lib, "TWO", "-o", folder_ + "x.svg", "--px-per-mm", "20"},
      {lib, "-o", folder_ + "x.png", "--px-per-mm", "20"}};
  // Every case must exit with the usage status 2; args.back() identifies the failing case.
  for (const auto& args : wrong) EXPECT_EQ(Run(args).Status, 2) << args.back();
  // A missing library is not a usage error: it exits with 3, as an unknown name does.
  EXPECT_EQ(Run({folder_ + "Missing.PcbLib", "-o", folder_ + "x.png"}).Status, 3);

  // --help is run without Run because Run drops standard output, and the help text is what is
  // checked here.
  std::vector<std::string> help = {"quorhost", "render", "--help"};
  std::vector<char*> argv;
  for (std::string& arg : help) argv.push_back(arg.data());
  testing::internal::CaptureStdout();
  EXPECT_EQ(qh::QuorHostMain(3, argv.data()), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("--size WxH"), std::string::npos) << out;
  EXPECT_NE(out.find("--px-per-mm N"), std::string::npos) << out;
  EXPECT_NE(out.find("example:"), std::string::npos) << out;
}

}  // namespace
