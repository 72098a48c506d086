// quorhost render on hostile libraries: one reader decides what a document
// holds, sheets are bounded, a pin finds its box without asking every box,
// and a picture Qt could not draw whole is no success.
#include <gtest/gtest.h>

#include <QImageReader>

#include <random>
#include <vector>

#include "PaintFixtures.h"
#include "hostapp/server/Host.h"
#include "hostapp/cli/Verbs.h"
#include "hostapp/paint/OutlineHits.h"
#include "hostapp/paint/QtTroubleWatch.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace painttest;

struct TRun {
  int Status;
  std::string Err;
};

TRun RunVerb(std::vector<std::string> args) {
  args.insert(args.begin(), "quorhost");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  qh::ResetHost();
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int status = qh::QuorHostMain(static_cast<int>(argv.size()), argv.data());
  testing::internal::GetCapturedStdout();
  return {status, testing::internal::GetCapturedStderr()};
}

// A document error names the file, the line of the item and the field,
// and render says the same as show: the document readers decide for both.
TEST(RenderDocuments, RefusedAsShowRefusesThemAndDrawnWhenShowTakesThem) {
  const std::string folder = quortest::MakeTempFolder("render-docs");
  struct Case {
    const char* File;
    const char* Text;
    int Status;
    const char* Err;  // what both verbs say, after "quorhost: FILE: "
  };
  const Case cases[] = {
      {"NameNumber.SchLib",
       "{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [\n {\"name\": 5}\n]}\n", 3,
       "line 2: \"name\" must be a text\n"},
      {"PinText.SchLib",
       "{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [\n {\"name\": \"A\",\n  \"pins\": [\n"
       "   {\"designator\": \"1\", \"x\": \"5\"}]}\n]}\n",
       3, "line 4: \"x\" must be a whole number\n"},
      {"PinFraction.SchLib",
       "{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [\n {\"name\": \"A\",\n  \"pins\": [\n"
       "   {\"designator\": \"1\", \"x\": 1.5}]}\n]}\n",
       3, "line 4: \"x\" must be a whole number\n"},
      {"DescriptionList.PcbLib",
       "{\"format\": \"quorhost.PcbLib\", \"version\": 1, \"footprints\": [\n {\"name\": \"F\", \"description\": []}\n]}\n",
       3, "line 2: \"description\" must be a text\n"},
      {"PadText.PcbLib",
       "{\"format\": \"quorhost.PcbLib\", \"version\": 1, \"footprints\": [\n {\"name\": \"F\", \"pads\": [\n"
       "  {\"designator\": \"1\", \"sizeX\": \"big\"}]}\n]}\n",
       3, "line 3: \"sizeX\" must be a whole number\n"},
      {"Fine.SchLib",
       "{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [\n {\"name\": \"A\", \"pins\": [\n"
       "  {\"designator\": \"1\", \"x\": 5, \"future\": \"kept\"}]}\n]}\n",
       0, ""},
  };
  for (const Case& c : cases) {
    const std::string path = folder + c.File;
    quortest::WriteFile(path, c.Text);
    const std::string expected = c.Status == 0 ? "" : "quorhost: " + path + ": " + c.Err;
    const TRun render = RunVerb({"render", path, "-o", folder + "out.png"});
    const TRun show = RunVerb({"show", path});
    EXPECT_EQ(render.Status, c.Status) << c.File << "\n" << render.Err;
    EXPECT_EQ(show.Status, c.Status) << c.File << "\n" << show.Err;
    EXPECT_EQ(render.Err, expected) << c.File;
    EXPECT_EQ(show.Err, expected) << c.File;
  }
  // An integrated library's items are read by the same readers.
  quortest::WriteFile(folder + "Bad.IntLib",
                      "{\"format\": \"quorhost.IntLib\", \"version\": 1, \"components\": [],\n"
                      " \"footprints\": [\n  {\"name\": 7}\n]}\n");
  const TRun intlib = RunVerb({"render", folder + "Bad.IntLib", "-o", folder + "out.png"});
  EXPECT_EQ(intlib.Status, 3);
  EXPECT_EQ(intlib.Err, "quorhost: " + folder + "Bad.IntLib: line 3: \"name\" must be a text\n");
}

// 101 symbols are more than one picture shows: the run says so and which
// option draws them, and each page is a picture of its own size.
TEST(RenderDocuments, ALargeSheetIsDrawnAPageAtATime) {
  const std::string folder = quortest::MakeTempFolder("render-pages");
  qh::TJson symbols = qh::TJson::array();
  for (int i = 1; i <= 101; ++i) symbols.push_back({{"name", "S" + std::to_string(i)}});
  const std::string library = folder + "Many.SchLib";
  quortest::WriteFile(library, LibraryText("quorhost.SchLib", "components", symbols));
  const auto size = [](const std::string& path) { return QImageReader(QString::fromStdString(path)).size(); };
  struct Case {
    std::vector<std::string> Options;
    int Status;
    const char* Err;
    QSize Size;
  };
  const Case cases[] = {
      {{}, 2, "holds 101 symbols and footprints, more than the 100 one picture shows; --page N (1 to 2)", {}},
      {{"--page", "1"}, 0, "", QSize(1200, 25 * 260)},
      {{"--page", "2"}, 0, "", QSize(300, 260)},
      {{"--page", "2", "--size", "400x300"}, 0, "", QSize(400, 300)},
      {{"--page", "3"}, 2, "--page 3: " , {}},
      {{"--page", "0"}, 2, "--page needs a page number from 1", {}},
      {{"S1", "--page", "1"}, 2, "--page draws a page of a sheet; it takes no NAME", {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string out = folder + "page" + std::to_string(++n) + ".png";
    std::vector<std::string> args = {"render", library, "-o", out};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const TRun run = RunVerb(args);
    EXPECT_EQ(run.Status, c.Status) << n << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << n << ": " << run.Err;
    if (c.Status == 0)
      EXPECT_EQ(size(out), c.Size) << n;
    else
      EXPECT_FALSE(quortest::FileExists(out)) << n;
  }
}

// The outline rule a pin's name follows: a point within half a unit of a
// box's outline, inside or out, meets it; one further in or out does not.
TEST(PointsOnOutlines, PointsNearAnOutlineMeetIt) {
  const std::vector<QRectF> boxes = {QRectF(QPointF(0, 0), QPointF(100, 50)),
                                     QRectF(QPointF(20, 10), QPointF(40, 30)),     // inside the first
                                     QRectF(QPointF(200, 0), QPointF(200.8, 0.8))};  // too small to have an inside
  const struct {
    QPointF Point;
    bool Meets;
  } cases[] = {
      {{0, 25}, true},       {{100, 50}, true},    {{50, 0}, true},      {{50, 50}, true},
      {{0.4, 25}, true},     {{-0.4, 25}, true},   {{0.6, 25}, false},   {{-0.6, 25}, false},
      {{0, 50.4}, true},     {{0, 50.6}, false},   {{50, 25}, false},    {{20, 20}, true},
      {{30, 20}, false},     {{40.5, 30.5}, true}, {{200.4, 0.4}, true}, {{201.4, 0.4}, false},
      {{100.5, -0.5}, true}, {{150, 25}, false},
  };
  std::vector<QPointF> points;
  for (const auto& c : cases) points.push_back(c.Point);
  const std::vector<bool> meets = qh::PointsOnOutlines(boxes, points, 0.5);
  ASSERT_EQ(meets.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    EXPECT_EQ(meets[i], cases[i].Meets) << points[i].x() << "," << points[i].y();
  EXPECT_EQ(qh::PointsOnOutlines({}, points, 0.5), std::vector<bool>(points.size(), false));
}

// Many boxes sharing edges and many pins on them give what asking every
// box for every pin gives.
TEST(PointsOnOutlines, AgreeWithAskingEveryBox) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-40, 40);
  std::vector<QRectF> boxes;
  for (int i = 0; i < 300; ++i)
    boxes.push_back(QRectF(QPointF(coordinate(random), coordinate(random)),
                           QPointF(coordinate(random), coordinate(random)))
                        .normalized());
  std::vector<QPointF> points;
  for (int i = 0; i < 3000; ++i) points.push_back(QPointF(coordinate(random) / 2.0, coordinate(random) / 2.0));
  const std::vector<bool> meets = qh::PointsOnOutlines(boxes, points, 0.5);
  for (std::size_t i = 0; i < points.size(); ++i) {
    bool expected = false;
    for (const QRectF& box : boxes) {
      const QRectF outer = box.adjusted(-0.5, -0.5, 0.5, 0.5);
      const bool hasInside = box.width() > 1 && box.height() > 1;
      const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
      expected = expected || (outer.contains(points[i]) && !(hasInside && inner.contains(points[i])));
    }
    ASSERT_EQ(meets[i], expected) << points[i].x() << "," << points[i].y();
  }
}

// Qt says what it could not draw only as a warning: while a picture is
// made, one means the picture may be incomplete.
TEST(QtTroubleWatch, KeepsTheFirstWarningWhileItLives) {
  testing::internal::CaptureStderr();
  {
    const qh::TQtTroubleWatch watch;
    qDebug("a note");
    EXPECT_FALSE(watch.Troubled());
    qWarning("Unable to allocate space for place-holder glyph");
    qWarning("a second one");
    EXPECT_TRUE(watch.Troubled());
    EXPECT_EQ(watch.First(), QStringLiteral("Unable to allocate space for place-holder glyph"));
  }
  qWarning("after it");
  const qh::TQtTroubleWatch fresh;
  EXPECT_FALSE(fresh.Troubled());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("place-holder glyph"), std::string::npos) << "still printed: " << err;
}

}  // namespace
