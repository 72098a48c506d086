// The pictures of quorhost render: a symbol or footprint, or a labelled
// sheet of all of them, as PNG or SVG.
#include "hostapp/paint/RenderPicture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "common/Text.h"
#include "hostapp/paint/Painters.h"
#include "hostapp/paint/QtTroubleWatch.h"

namespace qh {

namespace {

// One drawable of a library: a symbol or a footprint.
struct TItem {
  std::string Name;
  std::string Description;
  const TSymbol* Symbol = nullptr;
  const TPcbFootprint* Footprint = nullptr;
};

// Symbols first, then footprints, each in library order.
std::vector<TItem> ItemsOf(const TLibraryDrawings& library) {
  std::vector<TItem> items;
  items.reserve(library.Symbols.size() + library.Footprints.size());
  for (const TSymbol& symbol : library.Symbols) items.push_back({symbol.Name, symbol.Description, &symbol, nullptr});
  for (const TPcbFootprint& footprint : library.Footprints)
    items.push_back({footprint.Name, footprint.Description, nullptr, &footprint});
  return items;
}

void PaintItem(QPainter& painter, const QRectF& target, const TItem& item) {
  if (item.Symbol)
    PaintSymbol(painter, target, *item.Symbol);
  else
    PaintFootprint(painter, target, *item.Footprint);
}

// ---------------------------------------------------------------- sheets

constexpr QSize cItemSize(800, 600);
constexpr QSize cCellSize(300, 260);
constexpr double cHeaderHeight = 34;
// A sheet picture shows at most this many items (25 rows of 4 cells,
// 1200 x 6500 pixels by default); larger libraries are drawn a page at a
// time, so that no library makes a picture without bound.
constexpr std::size_t cItemsPerPage = 100;

int SheetColumns(std::size_t count) {
  return std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))), 1, 4);
}

// A cell: a header with the item's name and description above its drawing.
void PaintCell(QPainter& painter, const QRectF& cell, const TItem& item) {
  const QRectF header(cell.left(), cell.top(), cell.width(), cHeaderHeight);
  painter.fillRect(header, QColor(236, 239, 243));
  PaintItem(painter, cell.adjusted(0, cHeaderHeight, 0, 0), item);
  QFont name(QString::fromLatin1(cSymbolFontFamily));
  name.setPixelSize(13);
  name.setBold(true);
  QFont description(QString::fromLatin1(cSymbolFontFamily));
  description.setPixelSize(10);
  const QRectF text = header.adjusted(8, 2, -8, -2);
  painter.setPen(QColor(20, 24, 30));
  painter.setFont(name);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(item.Name));
  painter.setPen(QColor(90, 96, 104));
  painter.setFont(description);
  const QString elided =
      QFontMetricsF(description).elidedText(QString::fromStdString(item.Description), Qt::ElideRight, text.width());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, elided);
  painter.setPen(QPen(QColor(150, 156, 164), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
}

void PaintSheet(QPainter& painter, const QSize& size, std::span<const TItem> items) {
  const int columns = SheetColumns(items.size());
  const int rows = static_cast<int>((items.size() + columns - 1) / columns);
  painter.fillRect(QRectF(QPointF(), size), QColor(210, 214, 220));
  const double width = double(size.width()) / columns, height = double(size.height()) / rows;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
    PaintCell(painter, QRectF(column * width, row * height, width, height), items[i]);
  }
}

QSize SheetSize(std::size_t count) {
  const int columns = SheetColumns(count);
  const int rows = static_cast<int>((count + columns - 1) / columns);
  return QSize(columns * cCellSize.width(), rows * cCellSize.height());
}

// The items of the page asked for; a library of more than one page needs
// one to be asked for. Empty (after saying why) when the request cannot be
// met.
std::optional<std::span<const TItem>> PageOf(const TRenderRequest& options, const std::vector<TItem>& items) {
  const std::size_t pages = (items.size() + cItemsPerPage - 1) / cItemsPerPage;
  if (options.Page == 0 && pages > 1) {
    std::fprintf(stderr,
                 "quorhost: %s holds %zu symbols and footprints, more than the %zu one picture shows; "
                 "--page N (1 to %zu) draws one page of them\n",
                 options.File.c_str(), items.size(), cItemsPerPage, pages);
    return std::nullopt;
  }
  const std::size_t page = options.Page == 0 ? 1 : static_cast<std::size_t>(options.Page);
  if (page > pages) {
    std::fprintf(stderr, "quorhost: --page %zu: %s has %zu page%s of at most %zu symbols and footprints\n", page,
                 options.File.c_str(), pages, pages == 1 ? "" : "s", cItemsPerPage);
    return std::nullopt;
  }
  const std::size_t first = (page - 1) * cItemsPerPage;
  return std::span<const TItem>(items).subspan(first, std::min(cItemsPerPage, items.size() - first));
}

// ---------------------------------------------------------------- output

using TPaint = std::function<void(QPainter&)>;

bool WritePng(const std::string& path, const QSize& size, const TPaint& paint) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return false;
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter);
  painter.end();
  return image.save(QString::fromStdString(path), "PNG");
}
bool WriteSvg(const std::string& path, const QSize& size, const std::string& title, const TPaint& paint) {
  QSvgGenerator svg;
  svg.setFileName(QString::fromStdString(path));
  svg.setSize(size);
  svg.setResolution(96);  // one picture pixel is one CSS pixel
  svg.setViewBox(QRect(QPoint(), size));
  svg.setTitle(QString::fromStdString(title));
  svg.setDescription(QStringLiteral("drawn by quorhost render"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  paint(painter);
  return painter.end();
}

bool WritePicture(const TRenderRequest& options, const QSize& size, const std::string& title, const TPaint& paint) {
  if (quor::SameText(quor::ExtractFileExt(options.Output), ".svg")) return WriteSvg(options.Output, size, title, paint);
  return WritePng(options.Output, size, paint);
}

using TWrite = std::function<bool()>;

// Writes the picture and says what went wrong; returns the exit status. A
// picture Qt could not draw whole is removed.
int WriteOrSay(const TRenderRequest& options, const TWrite& write) {
  const TQtTroubleWatch watch;
  if (!write()) {
    std::fprintf(stderr, "quorhost: %s: cannot be written\n", options.Output.c_str());
    return 3;
  }
  if (!watch.Troubled()) return 0;
  std::error_code error;
  std::filesystem::remove(options.Output, error);
  std::fprintf(stderr, "quorhost: %s: not written, the picture may be incomplete: %s\n", options.Output.c_str(),
               qPrintable(watch.First()));
  return 3;
}

int WriteOrSay(const TRenderRequest& options, const QSize& size, const std::string& title, const TPaint& paint) {
  return WriteOrSay(options, [&] { return WritePicture(options, size, title, paint); });
}

// ---------------------------------------------------------------- true size

constexpr double cTrueSizeMarginMm = 1;
constexpr double cRoundingSlackMm = 0.001;
// An SVG at true size counts its size in hundredths of a millimetre.
constexpr int cSvgStepsPerInch = 2540;
constexpr double cSvgStepsPerMm = cSvgStepsPerInch / 25.4;
constexpr int cMaxPictureSide = 16384;
// 100 m: far beyond any part, far below what an int counts.
constexpr double cMaxSvgSteps = 1e7;

// The part of the drawing's plane a true-size picture shows.
struct TTrueSizeFrame {
  QRectF World;  // file coordinates, y up
  double UnitsPerMm = 1;
};

// The item with a margin, widened about its centre to whole steps of the
// picture (stepsPerMm of them a millimetre).
TTrueSizeFrame FrameOf(const TItem& item, double stepsPerMm) {
  const double unitsPerMm = item.Symbol ? cSymbolUnitsPerMm : cFootprintUnitsPerMm;
  const QRectF drawing = item.Symbol ? SymbolBounds(*item.Symbol) : FootprintBounds(*item.Footprint);
  const double margin = cTrueSizeMarginMm * unitsPerMm;
  const QRectF framed = drawing.adjusted(-margin, -margin, margin, margin);
  const double unitsPerStep = unitsPerMm / stepsPerMm;
  // Files round millimetres to whole units: a micrometre over a step adds none.
  const double slack = cRoundingSlackMm * unitsPerMm;
  const auto steps = [&](double length) { return std::ceil((length - slack) / unitsPerStep) * unitsPerStep; };
  const QSizeF whole(steps(framed.width()), steps(framed.height()));
  QRectF world(QPointF(), whole);
  world.moveCenter(framed.center());
  return {world, unitsPerMm};
}

// The frame's size in picture steps, before any is rounded.
QSizeF StepsOf(const TTrueSizeFrame& frame, double stepsPerMm) {
  return frame.World.size() * (stepsPerMm / frame.UnitsPerMm);
}

QSize Whole(const QSizeF& steps) {
  return QSize(static_cast<int>(std::lround(steps.width())), static_cast<int>(std::lround(steps.height())));
}

// A picture counts its sides in ints; a drawing larger than its counts can
// hold (or than a PNG may have) is refused before anything is drawn.
bool Fits(const QSizeF& steps, double maxSide) { return steps.width() <= maxSide && steps.height() <= maxSide; }

QColor BackgroundOf(const TItem& item) {
  return QColor::fromRgb(item.Symbol ? cSymbolBackground : cFootprintBackground);
}

void PaintThrough(QPainter& painter, const QTransform& toDevice, const TItem& item) {
  if (item.Symbol)
    PaintSymbolThrough(painter, toDevice, *item.Symbol);
  else
    PaintFootprintThrough(painter, toDevice, *item.Footprint);
}

// An SVG as large as the drawing in millimetres; its view box counts the
// drawing's own units, y down, so that a coordinate of the file reads
// straight off the picture.
bool WriteTrueSizeSvg(const std::string& path, const TItem& item) {
  const TTrueSizeFrame frame = FrameOf(item, cSvgStepsPerMm);
  const QRectF viewBox(frame.World.left(), -frame.World.bottom(), frame.World.width(), frame.World.height());
  QSvgGenerator svg;
  svg.setFileName(QString::fromStdString(path));
  svg.setSize(Whole(StepsOf(frame, cSvgStepsPerMm)));
  svg.setResolution(cSvgStepsPerInch);
  svg.setViewBox(viewBox);
  svg.setTitle(QString::fromStdString(item.Name));
  svg.setDescription(QStringLiteral("drawn by quorhost render at true size"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  painter.fillRect(viewBox, BackgroundOf(item));
  PaintThrough(painter, QTransform::fromScale(1, -1), item);
  return painter.end();
}

// A PNG of pixelsPerMm pixels a millimetre, which it records for printing.
bool WriteTrueSizePng(const std::string& path, const TItem& item, double pixelsPerMm, const QSize& size) {
  const TTrueSizeFrame frame = FrameOf(item, pixelsPerMm);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return false;
  const int dotsPerMeter = static_cast<int>(std::lround(pixelsPerMm * 1000));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(BackgroundOf(item));
  const double scale = pixelsPerMm / frame.UnitsPerMm;
  QPainter painter(&image);
  PaintThrough(painter,
               QTransform::fromTranslate(-frame.World.left(), -frame.World.bottom()) *
                   QTransform::fromScale(scale, -scale),
               item);
  painter.end();
  return image.save(QString::fromStdString(path), "PNG");
}

bool IsSvg(const TRenderRequest& options) { return quor::SameText(quor::ExtractFileExt(options.Output), ".svg"); }

// An item is drawn at true size as an SVG unless a size in pixels was
// asked for, and as a PNG when pixels a millimetre were.
bool AtTrueSize(const TRenderRequest& options) {
  if (options.PixelsPerMm > 0) return true;
  return IsSvg(options) && options.Width <= 0;
}

int RenderTrueSizeSvg(const TRenderRequest& options, const TItem& item) {
  if (!Fits(StepsOf(FrameOf(item, cSvgStepsPerMm), cSvgStepsPerMm), cMaxSvgSteps)) {
    std::fprintf(stderr, "quorhost: %s is larger than the %g m a side a picture at true size holds\n",
                 item.Name.c_str(), cMaxSvgSteps / cSvgStepsPerMm / 1000);
    return 3;
  }
  return WriteOrSay(options, [&] { return WriteTrueSizeSvg(options.Output, item); });
}

int RenderTrueSize(const TRenderRequest& options, const TItem& item) {
  if (IsSvg(options)) return RenderTrueSizeSvg(options, item);
  const QSizeF steps = StepsOf(FrameOf(item, options.PixelsPerMm), options.PixelsPerMm);
  if (!Fits(steps, cMaxPictureSide)) {
    std::fprintf(stderr,
                 "quorhost: %s at %g pixels a millimetre would be %.0fx%.0f pixels, more than the %d a side a "
                 "picture holds; a smaller --px-per-mm draws it\n",
                 item.Name.c_str(), options.PixelsPerMm, steps.width(), steps.height(), cMaxPictureSide);
    return 2;
  }
  const QSize size = Whole(steps);
  return WriteOrSay(options, [&] { return WriteTrueSizePng(options.Output, item, options.PixelsPerMm, size); });
}

std::optional<QSize> RequestedSize(const TRenderRequest& request) {
  if (request.Width <= 0 || request.Height <= 0) return std::nullopt;
  return QSize(request.Width, request.Height);
}

int RenderItem(const TRenderRequest& options, const std::vector<TItem>& items) {
  const auto found = std::find_if(items.begin(), items.end(),
                                  [&](const TItem& item) { return quor::SameText(item.Name, options.Name); });
  if (found == items.end()) {
    std::fprintf(stderr, "quorhost: %s has no symbol or footprint named %s\n", options.File.c_str(),
                 options.Name.c_str());
    return 3;
  }
  if (AtTrueSize(options)) return RenderTrueSize(options, *found);
  const QSize size = RequestedSize(options).value_or(cItemSize);
  return WriteOrSay(options, size, found->Name,
                    [&](QPainter& painter) { PaintItem(painter, QRectF(QPointF(), size), *found); });
}

int RenderSheet(const TRenderRequest& options, const std::vector<TItem>& items) {
  if (items.empty()) {
    std::fprintf(stderr, "quorhost: %s holds no symbols or footprints\n", options.File.c_str());
    return 3;
  }
  const std::optional<std::span<const TItem>> page = PageOf(options, items);
  if (!page) return 2;
  const QSize size = RequestedSize(options).value_or(SheetSize(page->size()));
  return WriteOrSay(options, size, quor::ExtractFileName(options.File),
                    [&](QPainter& painter) { PaintSheet(painter, size, *page); });
}

}  // namespace

int RenderPicture(const TRenderRequest& request) {
  const std::vector<TItem> items = ItemsOf(*request.Library);
  return request.Name.empty() ? RenderSheet(request, items) : RenderItem(request, items);
}

}  // namespace qh
