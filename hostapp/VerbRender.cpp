// quorhost render FILE [NAME] -o OUT [--size WxH]: a symbol or footprint,
// or a labelled sheet of all of them, as a PNG or SVG picture.
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/Desktop.h"
#include "hostapp/Ini.h"
#include "hostapp/Verbs.h"
#include "hostapp/paint/Painters.h"

namespace qh {

const char* const cRenderHelp =
    "usage: quorhost render FILE [NAME] -o OUT [--size WxH]\n"
    "\n"
    "Draws a symbol or footprint of FILE (.SchLib, .PcbLib or .IntLib) as a PNG or\n"
    "SVG picture with the host's painters. With NAME (letter case ignored) the one\n"
    "symbol or footprint of that name; without it a labelled sheet of all of them.\n"
    "\n"
    "options:\n"
    "  -o, --output OUT   the picture to write; its extension .png or .svg chooses the format\n"
    "  --size WxH         picture size in pixels (one item: 800x600; a sheet: 300x260 a cell)\n"
    "  -h, --help         this text\n"
    "\n"
    "exit status: 0 written, 2 wrong usage, 3 an unknown NAME, an unreadable library or a\n"
    "picture that cannot be written.\n"
    "\n"
    "example:\n"
    "  quorhost render Footprint/ICs.PcbLib SOIC-8 -o soic8.png --size 640x480\n";

namespace {


struct TRenderOptions {
  std::string File;
  std::string Name;
  std::string Output;
  QSize Size;  // invalid: the default
  bool Help = false;
};

QSize ParseSize(const std::string& text) {
  int width = 0, height = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 16 || height < 16 ||
      width > 16384 || height > 16384)
    throw EUsage{"--size needs WxH in pixels (16 to 16384), not " + text};
  return QSize(width, height);
}

TRenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  TRenderOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "-o" || arg == "--output" || arg == "--size";
    if (takesValue && i + 1 >= args.size()) throw EUsage{arg + " needs a value"};
    if (arg == "-h" || arg == "--help") {
      options.Help = true;
    } else if (arg == "-o" || arg == "--output") {
      options.Output = args[++i];
    } else if (arg == "--size") {
      options.Size = ParseSize(args[++i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw EUsage{"render: unknown option " + arg};
    } else {
      positional.push_back(arg);
    }
  }
  if (options.Help) return options;
  if (positional.empty() || positional.size() > 2) throw EUsage{"render needs FILE and at most one NAME"};
  options.File = positional[0];
  if (positional.size() == 2) options.Name = positional[1];
  if (options.Output.empty()) throw EUsage{"render needs -o OUT"};
  const std::string ext = quor::ExtractFileExt(options.Output);
  if (!quor::SameText(ext, ".png") && !quor::SameText(ext, ".svg"))
    throw EUsage{"render writes .png or .svg pictures, not " + options.Output};
  return options;
}

// One drawable of a library: a symbol or a footprint.
struct TItem {
  bool Symbol = true;
  std::string Name;
  std::string Description;
  const TJson* Json = nullptr;
};

const char* FormatOf(const std::string& path) {
  const std::string ext = quor::ExtractFileExt(path);
  if (quor::SameText(ext, ".SchLib")) return "quorhost.SchLib";
  if (quor::SameText(ext, ".PcbLib")) return "quorhost.PcbLib";
  if (quor::SameText(ext, ".IntLib")) return "quorhost.IntLib";
  throw EUsage{"render reads .SchLib, .PcbLib and .IntLib files, not " + path};
}

void AppendItems(std::vector<TItem>& items, const TJson& root, const char* key, bool symbol) {
  const auto list = root.find(key);
  if (list == root.end() || !list->is_array()) return;
  for (const TJson& item : *list) {
    if (!item.is_object()) continue;
    items.push_back({symbol, item.value("name", std::string()), item.value("description", std::string()), &item});
  }
}

// Symbols first, then footprints, each in library order.
std::vector<TItem> ItemsOf(const TJson& root) {
  std::vector<TItem> items;
  AppendItems(items, root, "components", true);
  AppendItems(items, root, "footprints", false);
  return items;
}

void PaintItem(QPainter& painter, const QRectF& target, const TItem& item) {
  if (item.Symbol)
    PaintSymbol(painter, target, *item.Json);
  else
    PaintFootprint(painter, target, *item.Json);
}

// ---------------------------------------------------------------- sheets

constexpr QSize cItemSize(800, 600);
constexpr QSize cCellSize(300, 260);
constexpr double cHeaderHeight = 34;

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

void PaintSheet(QPainter& painter, const QSize& size, const std::vector<TItem>& items) {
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

// ---------------------------------------------------------------- output

using TPaint = std::function<void(QPainter&)>;

bool WritePng(const std::string& path, const QSize& size, const TPaint& paint) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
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

bool WritePicture(const TRenderOptions& options, const QSize& size, const std::string& title, const TPaint& paint) {
  if (quor::SameText(quor::ExtractFileExt(options.Output), ".svg")) return WriteSvg(options.Output, size, title, paint);
  return WritePng(options.Output, size, paint);
}

int Render(const TRenderOptions& options, const std::vector<TItem>& items) {
  const std::string title = quor::ExtractFileName(options.File);
  bool written = false;
  if (!options.Name.empty()) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const TItem& item) { return quor::SameText(item.Name, options.Name); });
    if (found == items.end()) {
      std::fprintf(stderr, "quorhost: %s has no symbol or footprint named %s\n", options.File.c_str(),
                   options.Name.c_str());
      return 3;
    }
    const QSize size = options.Size.isValid() ? options.Size : cItemSize;
    written = WritePicture(options, size, found->Name, [&](QPainter& painter) {
      PaintItem(painter, QRectF(QPointF(), size), *found);
    });
  } else {
    if (items.empty()) {
      std::fprintf(stderr, "quorhost: %s holds no symbols or footprints\n", options.File.c_str());
      return 3;
    }
    const QSize size = options.Size.isValid() ? options.Size : SheetSize(items.size());
    written = WritePicture(options, size, title, [&](QPainter& painter) { PaintSheet(painter, size, items); });
  }
  if (written) return 0;
  std::fprintf(stderr, "quorhost: %s: cannot be written\n", options.Output.c_str());
  return 3;
}

}  // namespace

int VerbRender(const TGlobalOptions&, const std::vector<std::string>& args) {
  const TRenderOptions options = ParseRenderOptions(args);
  if (options.Help) {
    std::fputs(cRenderHelp, stdout);
    return 0;
  }
  const char* format = FormatOf(options.File);
  std::string text;
  std::error_code error;
  if (!std::filesystem::is_regular_file(options.File, error) || !ReadFileText(options.File, text)) {
    std::fprintf(stderr, "quorhost: %s: cannot be read\n", options.File.c_str());
    return 3;
  }
  TJsonText parsed;
  try {
    parsed = ParseLibraryJson(text, format);
  } catch (const EJsonFormat& e) {
    std::fprintf(stderr, "quorhost: %s: %s\n", options.File.c_str(), e.what());
    return 3;
  }
  EnsureDrawingApplication();
  return Render(options, ItemsOf(parsed.Root));
}

}  // namespace qh
