// quorhost render: one item, a sheet, SVG, and the ways it refuses.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <vector>

#include "PaintFixtures.h"
#include "hostapp/server/Host.h"
#include "hostapp/cli/Verbs.h"
#include "hostapp/paint/Painters.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace painttest;

struct TRun {
  int Status;
  std::string Err;
};

class RenderVerbTest : public testing::Test {
 protected:
  void SetUp() override {
    qh::ResetHost();
    folder_ = quortest::MakeTempFolder("render");
    quortest::WriteFile(folder_ + "Pads.PcbLib",
                        LibraryText("quorhost.PcbLib", "footprints", qh::TJson::array({TwoLayerFootprint()})));
    qh::TJson second = BoxSymbol(), third = BoxSymbol();
    second["name"] = "SECOND";
    third["name"] = "THIRD";
    quortest::WriteFile(folder_ + "Boxes.SchLib", LibraryText("quorhost.SchLib", "components",
                                                              qh::TJson::array({BoxSymbol(), second, third})));
  }

  static TRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"quorhost", "render"});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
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
  const QTransform toDevice = qh::FootprintTransform(QRectF(0, 0, 320, 200), TwoLayerFootprint());
  EXPECT_TRUE(ColourNear(image, toDevice.map(QPointF(-1 * cMm, 0)), qh::PcbLayerColour("top").rgb(), 0, 2));
}

TEST_F(RenderVerbTest, UnknownNameFailsNamingIt) {
  const TRun run = Run({folder_ + "Pads.PcbLib", "SOT-99", "-o", folder_ + "x.png"});
  EXPECT_EQ(run.Status, 3);
  EXPECT_NE(run.Err.find("SOT-99"), std::string::npos) << run.Err;
  EXPECT_FALSE(quortest::FileExists(folder_ + "x.png"));
}

// Three symbols make a sheet of two columns and two rows of 300 x 260
// cells; each cell has its drawing below its header.
TEST_F(RenderVerbTest, SheetOfALibraryAndAnIntegratedLibrary) {
  const TRun run = Run({folder_ + "Boxes.SchLib", "-o", folder_ + "sheet.png"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const QImage sheet(QString::fromStdString(folder_ + "sheet.png"));
  ASSERT_EQ(sheet.size(), QSize(600, 520));
  for (const QPoint cell : {QPoint(150, 150), QPoint(450, 150), QPoint(150, 410)})
    EXPECT_TRUE(ColourNear(sheet, cell, qRgb(255, 255, 176), 30, 0)) << cell.x() << "," << cell.y();
  EXPECT_FALSE(ColourNear(sheet, QPoint(450, 410), qRgb(255, 255, 176), 30, 0)) << "no fourth cell";

  // An integrated library: its components, then its footprints.
  qh::TJson root{{"format", "quorhost.IntLib"}, {"version", 1}, {"package", "P.LibPkg"},
                 {"components", {BoxSymbol()}}, {"footprints", {TwoLayerFootprint()}}};
  quortest::WriteFile(folder_ + "P.IntLib", qh::DumpJson(root));
  ASSERT_EQ(Run({folder_ + "P.IntLib", "-o", folder_ + "int.svg"}).Status, 0);
  QSvgRenderer svg(QString::fromStdString(folder_ + "int.svg"));
  ASSERT_TRUE(svg.isValid());
  QImage image(600, 260, QImage::Format_RGB32);
  QPainter painter(&image);
  svg.render(&painter);
  painter.end();
  EXPECT_TRUE(ColourNear(image, QPoint(150, 150), qRgb(255, 255, 176), 30, 2));
  EXPECT_TRUE(ColourNear(image, QPoint(450, 150), qh::PcbLayerColour("top").rgb(), 100, 2));
}

TEST_F(RenderVerbTest, WrongUsageExitsTwoAndHelpExitsZero) {
  const std::string lib = folder_ + "Pads.PcbLib";
  const std::vector<std::vector<std::string>> wrong = {
      {lib},                                      // no -o
      {lib, "-o", folder_ + "x.jpg"},             // not PNG or SVG
      {lib, "-o", folder_ + "x.png", "--size", "12"},
      {lib, "A", "B", "-o", folder_ + "x.png"},
      {folder_ + "x.txt", "-o", folder_ + "x.png"},
      {lib, "-o"}};
  for (const auto& args : wrong) EXPECT_EQ(Run(args).Status, 2) << args.back();
  EXPECT_EQ(Run({folder_ + "Missing.PcbLib", "-o", folder_ + "x.png"}).Status, 3);

  std::vector<std::string> help = {"quorhost", "render", "--help"};
  std::vector<char*> argv;
  for (std::string& arg : help) argv.push_back(arg.data());
  testing::internal::CaptureStdout();
  EXPECT_EQ(qh::QuorHostMain(3, argv.data()), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("--size WxH"), std::string::npos) << out;
  EXPECT_NE(out.find("example:"), std::string::npos) << out;
}

}  // namespace
