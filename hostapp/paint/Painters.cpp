#include "hostapp/paint/Painters.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Text.h"
#include "hostapp/formats/host/Drawing.h"
#include "hostapp/paint/OutlineHits.h"

namespace qh {

namespace {

QString QText(const std::string& text) { return QString::fromStdString(text); }

QPointF Point(TDrawPoint point) { return QPointF(point.X, point.Y); }

// ---------------------------------------------------------------- scene

// A filled and/or stroked outline in file coordinates.
struct TShape {
  QPainterPath Path;
  QColor Pen;  // invalid: not stroked
  double Width = 0;
  QColor Fill;  // invalid: not filled
};

// What a label's Height measures: a capital letter, or the whole line
// from the top of the tallest letter to the bottom of the lowest, as PCB
// texts give their height.
enum class ETextHeight { Capital, Line };

// A text anchored at a point of the drawing: Height is its height in file
// units (as Measure says); Angle turns it (-90: reading upward).
struct TLabel {
  QString Text;
  QPointF Anchor;
  double Height = 1;
  Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
  double Angle = 0;
  QColor Colour;
  const char* Family = cSymbolFontFamily;
  bool Bold = false;
  ETextHeight Measure = ETextHeight::Capital;
};

// Texts are laid out with a large unhinted font and scaled, so that their
// size in the drawing does not depend on the device's pixel grid.
constexpr int cBaseFontPixels = 100;

QFont BaseFont(const TLabel& label) {
  QFont font(QString::fromLatin1(label.Family));
  font.setPixelSize(cBaseFontPixels);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setBold(label.Bold);
  return font;
}

double MeasuredHeight(const TLabel& label, const QFontMetricsF& metrics) {
  if (label.Measure == ETextHeight::Line) return metrics.ascent() + metrics.descent();
  return metrics.capHeight();
}

// The baseline below the anchor, in base-font pixels (y down): what Height
// measures sits above, below or centred on the anchor.
double Baseline(const TLabel& label, const QFontMetricsF& metrics) {
  const bool line = label.Measure == ETextHeight::Line;
  const double above = line ? metrics.ascent() : metrics.capHeight();
  const double below = line ? metrics.descent() : 0;
  if (label.Align & Qt::AlignTop) return above;
  if (label.Align & Qt::AlignBottom) return -below;
  return (above - below) / 2;
}

// The label's box in base-font pixels (y down) around its anchor.
QRectF LocalBox(const TLabel& label, const QFontMetricsF& metrics) {
  const double width = metrics.horizontalAdvance(label.Text);
  double left = 0;
  if (label.Align & Qt::AlignRight) left = -width;
  if (label.Align & Qt::AlignHCenter) left = -width / 2;
  const double baseline = Baseline(label, metrics);
  return QRectF(left, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
}

// Base-font pixels (y down) to file coordinates (y up).
QTransform LabelTransform(const TLabel& label, const QFontMetricsF& metrics) {
  const double k = label.Height / std::max(MeasuredHeight(label, metrics), 1.0);
  return QTransform::fromScale(k, k) * QTransform().rotate(label.Angle) * QTransform::fromScale(1, -1) *
         QTransform::fromTranslate(label.Anchor.x(), label.Anchor.y());
}

class TScene {
 public:
  void Add(TShape shape) { shapes_.push_back(std::move(shape)); }
  void Add(TLabel label) {
    if (!label.Text.isEmpty()) labels_.push_back(std::move(label));
  }

  QRectF ShapeBounds() const {
    QRectF bounds;
    for (const TShape& shape : shapes_) {
      const double half = shape.Pen.isValid() ? shape.Width / 2 : 0;
      bounds |= shape.Path.boundingRect().adjusted(-half, -half, half, half);
    }
    return bounds;
  }

  QRectF Bounds() const {
    QRectF bounds = ShapeBounds();
    for (const TLabel& label : labels_) {
      const QFontMetricsF metrics(BaseFont(label));
      bounds |= LabelTransform(label, metrics).mapRect(LocalBox(label, metrics));
    }
    return bounds;
  }

  void Paint(QPainter& painter, const QTransform& toDevice) const {
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(toDevice);
    for (const TShape& shape : shapes_) PaintShape(painter, shape, scale);
    for (const TLabel& label : labels_) PaintLabel(painter, label, toDevice);
    painter.restore();
  }

 private:
  static void PaintShape(QPainter& painter, const TShape& shape, double scale) {
    // A line never gets thinner than one device pixel.
    QPen pen(Qt::NoPen);
    if (shape.Pen.isValid()) {
      pen = QPen(shape.Pen, std::max(shape.Width, 1.0 / std::max(scale, 1e-12)), Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
    }
    painter.setPen(pen);
    painter.setBrush(shape.Fill.isValid() ? QBrush(shape.Fill) : QBrush(Qt::NoBrush));
    painter.drawPath(shape.Path);
  }

  static void PaintLabel(QPainter& painter, const TLabel& label, const QTransform& toDevice) {
    const QFont font = BaseFont(label);
    const QFontMetricsF metrics(font);
    const QRectF box = LocalBox(label, metrics);
    painter.setWorldTransform(LabelTransform(label, metrics) * toDevice);
    painter.setFont(font);
    painter.setPen(label.Colour);
    painter.drawText(QPointF(box.left(), box.top() + metrics.ascent()), label.Text);
  }

  std::vector<TShape> shapes_;
  std::vector<TLabel> labels_;
};

// File coordinates (y up) into area, centred, aspect ratio kept, zoomed in
// no further than maxScale device pixels per file unit.
QTransform FitInto(const QRectF& world, const QRectF& area, double maxScale) {
  double scale = 1;
  if (world.width() > 0 || world.height() > 0) {
    const double sx = world.width() > 0 ? area.width() / world.width() : HUGE_VAL;
    const double sy = world.height() > 0 ? area.height() / world.height() : HUGE_VAL;
    scale = std::clamp(std::min(sx, sy), 1e-12, maxScale);
  }
  const QPointF from = world.isNull() ? QPointF() : world.center();
  return QTransform::fromTranslate(-from.x(), -from.y()) * QTransform::fromScale(scale, -scale) *
         QTransform::fromTranslate(area.center().x(), area.center().y());
}

QRectF Inset(const QRectF& target, double margin) {
  margin = std::clamp(margin, 0.0, std::min(target.width(), target.height()) / 4);
  return target.adjusted(margin, margin, -margin, -margin);
}

// A counter-clockwise arc in file coordinates (y up): Qt counts angles
// the other way round in its own y-down frame.
QPainterPath ArcPath(TDrawPoint centre, double radius, double startAngle, double endAngle) {
  const QRectF box(centre.X - radius, centre.Y - radius, 2 * radius, 2 * radius);
  double sweep = std::fmod(endAngle - startAngle, 360.0);
  if (sweep <= 0) sweep += 360;
  QPainterPath path;
  path.arcMoveTo(box, -startAngle);
  path.arcTo(box, -startAngle, -sweep);
  return path;
}

QPainterPath LinePath(TDrawPoint from, TDrawPoint to) {
  QPainterPath path(Point(from));
  path.lineTo(Point(to));
  return path;
}

// ---------------------------------------------------------------- symbols

const QColor cBodyLine(128, 0, 0);
const QColor cBodyFill(255, 255, 176);
const QColor cGraphicLine(0, 0, 128);
const QColor cGraphicText(0, 0, 128);
const QColor cPinName(32, 32, 32);
const QColor cPinDesignator(96, 96, 96);
const QColor cDesignator(0, 0, 128);
const QColor cComment(64, 64, 64);

// Schematic sizes in 1/100 inch: capital letters of pin names and
// designators, graphic texts by default, and the component's own texts.
constexpr double cPinTextHeight = 4.5;
constexpr double cPinNameGap = 2.5;
constexpr double cDefaultTextHeight = 5;
constexpr double cComponentTextHeight = 6;
constexpr double cPinWidth = 1;
constexpr double cEndMarkRadius = 1.2;
// Small symbols are not blown up beyond 3 pixels per 1/100 inch.
constexpr double cSymbolMaxScale = 3;

QRectF RectangleOf(const TSchGraphic& graphic) { return QRectF(Point(graphic.From), Point(graphic.To)).normalized(); }

void AddGraphic(TScene& scene, const TSchGraphic& graphic) {
  const double width = graphic.LineWidth;
  switch (graphic.Kind) {
    case ESchGraphic::Rectangle: {
      QPainterPath path;
      path.addRect(RectangleOf(graphic));
      scene.Add(TShape{path, cBodyLine, width, graphic.Filled ? cBodyFill : QColor()});
      break;
    }
    case ESchGraphic::Line:
      scene.Add(TShape{LinePath(graphic.From, graphic.To), cGraphicLine, width, {}});
      break;
    case ESchGraphic::Polyline: {
      QPolygonF points;
      for (const TDrawPoint& point : graphic.Points) points << Point(point);
      QPainterPath path;
      path.addPolygon(points);
      scene.Add(TShape{path, cGraphicLine, width, {}});
      break;
    }
    case ESchGraphic::Arc:
      scene.Add(
          TShape{ArcPath(graphic.At, graphic.Radius, graphic.StartAngle, graphic.EndAngle), cGraphicLine, width, {}});
      break;
    case ESchGraphic::Text:
      scene.Add(TLabel{QText(graphic.Text), Point(graphic.At), graphic.Height, Qt::AlignLeft | Qt::AlignVCenter, 0,
                       cGraphicText});
      break;
    case ESchGraphic::Other:
      break;
  }
}

// Orientation counts quarter turns counter-clockwise from pointing right.
QPointF PinDirection(const TSchPinPlace& place) {
  switch (((place.Orientation % 4) + 4) % 4) {
    case 1:
      return {0, 1};
    case 2:
      return {-1, 0};
    case 3:
      return {0, -1};
    default:
      return {1, 0};
  }
}

// A pin's name shows when the pin says so; else when it meets a box body:
// symbols drawn from lines (op-amps, gates, diodes) say with their
// graphics what each pin is, as EDA libraries draw them. A name that only
// repeats the designator says nothing.
bool ShowsName(const TSymbolPin& pin, const TPinShow& show, bool meetsBox) {
  if (show.Name) return *show.Name;
  return meetsBox && pin.Name != pin.Designator;
}

// A pin runs from its body end (x, y) outward by its length; the outer end
// is the electrical one, marked with a small open circle. Its name sits
// inside the body, its designator above the pin line (left of it when the
// pin is vertical); vertical pins' texts read upward.
QPointF PinBody(const TSchPinPlace& place) {
  return QPointF(static_cast<double>(place.X), static_cast<double>(place.Y));
}

void AddPin(TScene& scene, const TSymbolPin& pin, bool meetsBox) {
  const TSchPinPlace place = PinPlaceOf(pin);
  const TPinShow show = PinShowOf(pin);
  const QPointF body = PinBody(place);
  const QPointF direction = PinDirection(place);
  const QPointF end = body + direction * static_cast<double>(place.Length);
  const bool vertical = direction.x() == 0;
  const double angle = vertical ? -90 : 0;

  QPainterPath line(body);
  line.lineTo(end);
  scene.Add(TShape{line, QColor::fromRgb(cSymbolPinColour), cPinWidth, {}});
  QPainterPath mark;
  mark.addEllipse(end, cEndMarkRadius, cEndMarkRadius);
  scene.Add(TShape{mark, QColor::fromRgb(cSymbolPinColour), cPinWidth / 3, {}});

  if (ShowsName(pin, show, meetsBox)) {
    const Qt::Alignment align = direction.x() + direction.y() > 0 ? Qt::AlignRight : Qt::AlignLeft;
    scene.Add(TLabel{QText(pin.Name), body - direction * cPinNameGap, cPinTextHeight, align | Qt::AlignVCenter, angle,
                     cPinName});
  }
  if (show.Designator) {
    const QPointF above = vertical ? QPointF(-1, 0) : QPointF(0, 1);
    scene.Add(TLabel{QText(pin.Designator), (body + end) / 2 + above * 1.2, cPinTextHeight,
                     Qt::AlignHCenter | Qt::AlignBottom, angle, cPinDesignator});
  }
}

// The designator above the body's top left corner; the comment and the
// visible parameters below it, one a line.
void AddSymbolTexts(TScene& scene, const TSymbol& symbol) {
  const QRectF body = scene.ShapeBounds();
  if (body.isNull()) return;
  if (!symbol.Designator.Hidden)
    scene.Add(TLabel{QText(symbol.Designator.Text), QPointF(body.left(), body.bottom() + 3), cComponentTextHeight,
                     Qt::AlignLeft | Qt::AlignBottom, 0, cDesignator, cSymbolFontFamily, true});
  std::vector<std::string> lines;
  if (!symbol.Comment.Hidden) lines.push_back(symbol.Comment.Text);
  for (const auto& parameter : symbol.Parameters)
    if (!parameter->Hidden) lines.push_back(parameter->Text);
  double y = body.top() - 3;
  for (const std::string& line : lines) {
    scene.Add(TLabel{QText(line), QPointF(body.left(), y), cComponentTextHeight, Qt::AlignLeft | Qt::AlignTop, 0,
                     cComment});
    y -= cComponentTextHeight * 1.6;
  }
}

// Whether each pin's body end meets the outline of one of the rectangles.
std::vector<bool> PinsMeetingBoxes(const std::vector<TSchGraphic>& graphics, const std::vector<TSymbolPin>& pins) {
  constexpr double tolerance = 0.5;
  std::vector<QRectF> boxes;
  for (const TSchGraphic& graphic : graphics)
    if (graphic.Kind == ESchGraphic::Rectangle) boxes.push_back(RectangleOf(graphic));
  std::vector<QPointF> bodies;
  bodies.reserve(pins.size());
  for (const TSymbolPin& pin : pins) bodies.push_back(PinBody(PinPlaceOf(pin)));
  return PointsOnOutlines(boxes, bodies, tolerance);
}

TScene SymbolScene(const TSymbol& symbol) {
  TScene scene;
  const std::vector<TSchGraphic> graphics = SchGraphicsOf(symbol);
  for (const TSchGraphic& graphic : graphics) AddGraphic(scene, graphic);
  const std::vector<TSymbolPin>& pins = symbol.Pins->Pins;
  const std::vector<bool> meetsBox = PinsMeetingBoxes(graphics, pins);
  for (std::size_t i = 0; i < pins.size(); ++i) AddPin(scene, pins[i], meetsBox[i]);
  AddSymbolTexts(scene, symbol);
  return scene;
}

// ---------------------------------------------------------------- footprints

constexpr double cCoordsPerMm = 10000 / 0.0254;
constexpr double cMaxPadTextHeight = 0.8 * cCoordsPerMm;
// Small footprints are not blown up beyond 80 pixels per millimetre.
constexpr double cFootprintMaxScale = 80 / cCoordsPerMm;
const QColor cHoleFill(28, 30, 34);
const QColor cHoleWall(150, 150, 150);
const QColor cHeightLabel(170, 176, 184);

// Layers are drawn from the board's far side up: mechanical layers,
// bottom, top, multi-layer pads, holes, then the top overlay.
int LayerRank(const std::string& layer) {
  if (quor::SameText(layer, "bottomOverlay")) return 1;
  if (quor::SameText(layer, "bottom")) return 2;
  if (quor::SameText(layer, "top")) return 3;
  if (quor::SameText(layer, "multi")) return 4;
  if (quor::SameText(layer, "overlay") || quor::SameText(layer, "topOverlay")) return 6;
  if (quor::SameText(layer, "keepout")) return 7;
  return 0;
}
constexpr int cHoleRank = 5;

// Mechanical layers by number, from a small palette.
QColor MechanicalColour(const std::string& layer) {
  static const QColor palette[] = {QColor(224, 96, 224), QColor(48, 192, 160), QColor(96, 160, 255),
                                   QColor(255, 160, 64)};
  const int number = std::atoi(layer.c_str() + 10);
  if (number == 13) return palette[0];
  if (number == 15) return palette[1];
  return palette[(number % 2 == 0 ? 2 : 3)];
}

QPainterPath PadPath(const TPcbPad& pad) {
  const double sx = static_cast<double>(pad.SizeX), sy = static_cast<double>(pad.SizeY);
  const QRectF box(static_cast<double>(pad.X) - sx / 2, static_cast<double>(pad.Y) - sy / 2, sx, sy);
  const double small = std::min(sx, sy);
  QPainterPath path;
  if (quor::SameText(pad.Shape, "round")) {
    path.addRoundedRect(box, small / 2, small / 2);
  } else if (quor::SameText(pad.Shape, "roundrect")) {
    path.addRoundedRect(box, small / 4, small / 4);
  } else if (quor::SameText(pad.Shape, "octagonal")) {
    const double c = small / 4;
    path.addPolygon(QPolygonF({{box.left() + c, box.top()}, {box.right() - c, box.top()},
                               {box.right(), box.top() + c}, {box.right(), box.bottom() - c},
                               {box.right() - c, box.bottom()}, {box.left() + c, box.bottom()},
                               {box.left(), box.bottom() - c}, {box.left(), box.top() + c}}));
    path.closeSubpath();
  } else {
    path.addRect(box);
  }
  return path;
}

QPointF PadCentre(const TPcbPad& pad) { return QPointF(static_cast<double>(pad.X), static_cast<double>(pad.Y)); }

struct TRankedShape {
  int Rank;
  TShape Shape;
};

// The pad's designator across its long side, as large as fits.
TLabel PadDesignator(const TPcbPad& pad) {
  const double sx = static_cast<double>(pad.SizeX), sy = static_cast<double>(pad.SizeY);
  const QString text = QText(pad.Designator);
  const double across = std::min(sx, sy), along = std::max(sx, sy);
  // A mono capital is about 0.82 of its height wide.
  const double height = std::min({across * 0.45, along * 0.8 / (0.82 * std::max<qsizetype>(text.size(), 1)),
                                  cMaxPadTextHeight});
  const bool multi = quor::SameText(pad.Layer, "multi");
  return TLabel{text, PadCentre(pad), height, Qt::AlignHCenter | Qt::AlignVCenter, sy > sx ? -90.0 : 0.0,
                multi ? QColor(Qt::black) : QColor(Qt::white), cFootprintFontFamily};
}

void AddPads(std::vector<TRankedShape>& shapes, std::vector<TLabel>& labels, const TPcbFootprint& footprint) {
  for (const auto& pad : footprint.Pads) {
    shapes.push_back({LayerRank(pad->Layer), TShape{PadPath(*pad), {}, 0, PcbLayerColour(pad->Layer)}});
    if (const double hole = static_cast<double>(pad->Hole); hole > 0) {
      QPainterPath path;
      path.addEllipse(PadCentre(*pad), hole / 2, hole / 2);
      shapes.push_back({cHoleRank, TShape{path, cHoleWall, hole / 20, cHoleFill}});
    }
    labels.push_back(PadDesignator(*pad));
  }
}

void AddPrimitive(std::vector<TRankedShape>& shapes, std::vector<TLabel>& labels, const TPcbShape& shape) {
  const QColor colour = PcbLayerColour(shape.Layer);
  switch (shape.Kind) {
    case EPcbShape::Line:
      shapes.push_back({LayerRank(shape.Layer), TShape{LinePath(shape.From, shape.To), colour, shape.Width, {}}});
      break;
    case EPcbShape::Arc:
      shapes.push_back({LayerRank(shape.Layer),
                        TShape{ArcPath(shape.At, shape.Radius, shape.StartAngle, shape.EndAngle), colour,
                               shape.Width, {}}});
      break;
    case EPcbShape::Text:
      // A PCB text's height is its whole line: its designator or comment
      // stays as small beside the pads as on the board.
      labels.push_back(TLabel{QText(shape.Text), Point(shape.At), shape.Height > 0 ? shape.Height : cCoordsPerMm,
                              Qt::AlignHCenter | Qt::AlignVCenter, 0, colour, cFootprintFontFamily, false,
                              ETextHeight::Line});
      break;
    case EPcbShape::Other:
      break;
  }
}

TScene FootprintScene(const TPcbFootprint& footprint) {
  std::vector<TRankedShape> shapes;
  std::vector<TLabel> labels;
  AddPads(shapes, labels, footprint);
  for (const auto& primitive : footprint.Primitives) AddPrimitive(shapes, labels, PcbShapeOf(*primitive));
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const TRankedShape& a, const TRankedShape& b) { return a.Rank < b.Rank; });
  TScene scene;
  for (TRankedShape& shape : shapes) scene.Add(std::move(shape.Shape));
  for (TLabel& label : labels) scene.Add(std::move(label));
  return scene;
}

// "Height 1.75 mm": the tallest 3D body, else the footprint's own height.
QString HeightText(const TPcbFootprint& footprint) {
  const double height = FootprintHeightOf(footprint);
  if (height <= 0) return {};
  return QStringLiteral("Height %1 mm").arg(height / cCoordsPerMm, 0, 'f', 2);
}

QFont CornerFont() {
  QFont font(QString::fromLatin1(cSymbolFontFamily));
  font.setPixelSize(11);
  return font;
}

// The height label's line at the bottom of the area inside the margins;
// the drawing fits above it.
double HeightLabelLine(const TPcbFootprint& footprint) {
  return HeightText(footprint).isEmpty() ? 0 : QFontMetricsF(CornerFont()).height();
}

QRectF FootprintArea(const QRectF& target, const TPcbFootprint& footprint, const TPaintOptions& options) {
  return Inset(target, options.Margin).adjusted(0, 0, 0, -HeightLabelLine(footprint));
}

void PaintHeightLabel(QPainter& painter, const QRectF& target, const TPcbFootprint& footprint,
                      const TPaintOptions& options) {
  const QString text = HeightText(footprint);
  if (text.isEmpty()) return;
  painter.save();
  painter.setFont(CornerFont());
  painter.setPen(cHeightLabel);
  painter.drawText(Inset(target, options.Margin), Qt::AlignRight | Qt::AlignBottom, text);
  painter.restore();
}

}  // namespace

QColor PcbLayerColour(const std::string& layer) {
  switch (LayerRank(layer)) {
    case 1:
      return QColor(192, 128, 0);
    case 2:
      return QColor(60, 110, 255);
    case 3:
      return QColor(235, 30, 30);
    case 4:
      return QColor(192, 192, 192);
    case 6:
      return QColor(255, 255, 0);
    case 7:
      return QColor(255, 80, 160);
    default:
      break;
  }
  if (quor::UpperCase(layer).rfind("MECHANICAL", 0) == 0) return MechanicalColour(layer);
  return QColor(128, 128, 128);
}

namespace {

// The transforms of a scene that is built once for both fitting and painting.
QTransform SymbolFit(const TScene& scene, const QRectF& target, const TPaintOptions& options) {
  return FitInto(scene.Bounds(), Inset(target, options.Margin), cSymbolMaxScale);
}

QTransform FootprintFit(const TScene& scene, const QRectF& target, const TPcbFootprint& footprint,
                        const TPaintOptions& options) {
  return FitInto(scene.Bounds(), FootprintArea(target, footprint, options), cFootprintMaxScale);
}

}  // namespace

QTransform SymbolTransform(const QRectF& target, const TSymbol& symbol, const TPaintOptions& options) {
  return SymbolFit(SymbolScene(symbol), target, options);
}

QTransform FootprintTransform(const QRectF& target, const TPcbFootprint& footprint, const TPaintOptions& options) {
  return FootprintFit(FootprintScene(footprint), target, footprint, options);
}

void PaintSymbol(QPainter& painter, const QRectF& target, const TSymbol& symbol, const TPaintOptions& options) {
  if (options.Background) painter.fillRect(target, QColor::fromRgb(cSymbolBackground));
  const TScene scene = SymbolScene(symbol);
  scene.Paint(painter, SymbolFit(scene, target, options));
}

void PaintFootprint(QPainter& painter, const QRectF& target, const TPcbFootprint& footprint,
                    const TPaintOptions& options) {
  if (options.Background) painter.fillRect(target, QColor::fromRgb(cFootprintBackground));
  const TScene scene = FootprintScene(footprint);
  scene.Paint(painter, FootprintFit(scene, target, footprint, options));
  PaintHeightLabel(painter, target, footprint, options);
}

QRectF SymbolBounds(const TSymbol& symbol) { return SymbolScene(symbol).Bounds(); }

QRectF FootprintBounds(const TPcbFootprint& footprint) { return FootprintScene(footprint).Bounds(); }

void PaintSymbolThrough(QPainter& painter, const QTransform& toDevice, const TSymbol& symbol) {
  SymbolScene(symbol).Paint(painter, toDevice);
}

void PaintFootprintThrough(QPainter& painter, const QTransform& toDevice, const TPcbFootprint& footprint) {
  FootprintScene(footprint).Paint(painter, toDevice);
}

}  // namespace qh
