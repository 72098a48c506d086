/*
 * Converts KiCad symbol and footprint values into the host's schematic and PCB library values, and
 * writes whole ".SchLib" and ".PcbLib" texts from them. HostComponent works a symbol in three
 * steps: a TUnitLayout spaces its units side by side, then pins and graphics are converted with
 * each unit's horizontal shift, in symbol units with y already up. HostFootprint converts pads,
 * graphics on mapped layers and custom pad drawings, flipping KiCad's y down to y up in PcbCoord
 * units, which raise std::range_error when out of range. Each result keeps the library name and
 * the KiCad source text under kept keys, which KicadSourceOf and KicadBaseOf read back. SchLibText
 * finds each symbol's (extends ...) base by name within the same library before converting it.
 */
#include "hostapp/formats/kicad/KicadToHost.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "hostapp/formats/host/Drawing.h"
#include "hostapp/formats/host/PcbLibWriter.h"
#include "hostapp/formats/host/SchLibWriter.h"

namespace qh::kicad {

namespace {

constexpr double cPi = 3.14159265358979323846;
// The gap between the units of a multi-unit symbol drawn side by side.
constexpr int cUnitGap = 20;
// Steps of a Bézier curve drawn as a polyline.
constexpr int cCurveSteps = 8;

// A host point, already in host units with y up.
struct THostPoint {
  long long X = 0;
  long long Y = 0;
};

// An arc through three host points: centre, radius, counter-clockwise
// angles. Three points on a line give a zero radius.
struct THostArc {
  // Angles are in degrees in [0, 360), ordered so that the counter-clockwise sweep from Start to
  // End passes the middle point.
  double X = 0, Y = 0, Radius = 0, Start = 0, End = 0;
};

// atan2's degrees folded from (-180, 180] into [0, 360); for example y = -1, x = 0 gives -90,
// returned as 270.
double Degrees(double y, double x) {
  const double degrees = std::atan2(y, x) * 180.0 / cPi;
  return degrees < 0 ? degrees + 360 : degrees;
}

// Whether angle lies on the counter-clockwise sweep from start to end.
bool OnSweep(double start, double end, double angle) {
  // The counter-clockwise distance from `from` to `to` in [0, 360); adding 720 keeps fmod's
  // argument positive. For example start 350 and angle 10 give fmod(380, 360) = 20. When start
  // equals end the sweep is 0, so only the start angle itself lies on it.
  const auto ccw = [](double from, double to) { return std::fmod(to - from + 720.0, 360.0); };
  return ccw(start, angle) <= ccw(start, end);
}

THostArc ArcThrough(double ax, double ay, double mx, double my, double bx, double by) {
  // d is zero when the three points lie on a line or coincide; the arc is then all zeros.
  const double d = 2 * (ax * (my - by) + mx * (by - ay) + bx * (ay - my));
  if (std::abs(d) < 1e-12) return {};
  const double a2 = ax * ax + ay * ay, m2 = mx * mx + my * my, b2 = bx * bx + by * by;
  THostArc arc;
  // The circumcentre by the determinant formula. For a = (1, 0), m = (0, 1), b = (-1, 0): d = 4, X
  // = (1 + 0 - 1) / 4 = 0 and Y = (-1 + 2 - 1) / 4 = 0, radius 1.
  arc.X = (a2 * (my - by) + m2 * (by - ay) + b2 * (ay - my)) / d;
  arc.Y = (a2 * (bx - mx) + m2 * (ax - bx) + b2 * (mx - ax)) / d;
  arc.Radius = std::hypot(ax - arc.X, ay - arc.Y);
  arc.Start = Degrees(ay - arc.Y, ax - arc.X);
  arc.End = Degrees(by - arc.Y, bx - arc.X);
  // If the middle point is not on the counter-clockwise sweep from a to b, the arc runs clockwise,
  // so the ends swap. With m = (0, -1) in the example, 270 is off the sweep 0 to 180, so Start
  // becomes 180 and End 0.
  if (!OnSweep(arc.Start, arc.End, Degrees(my - arc.Y, mx - arc.X))) std::swap(arc.Start, arc.End);
  return arc;
}

long long Rounded(double value) { return std::llround(value); }

// A cubic Bézier curve by its four points, as a polyline.
template <class Point>
std::vector<Point> CurvePoints(const std::vector<Point>& controls) {
  // Only exactly four control points form a curve; any other count is returned unchanged and drawn
  // as a plain polyline.
  if (controls.size() != 4) return controls;
  std::vector<Point> out;
  // cCurveSteps + 1 points, t running from 0 to 1 inclusive, so the first and last points fall on
  // the end controls.
  for (int step = 0; step <= cCurveSteps; ++step) {
    const double t = static_cast<double>(step) / cCurveSteps, u = 1 - t;
    // Bernstein weights of the cubic; they sum to 1 for every t.
    const double w[] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    double x = 0, y = 0;
    for (int i = 0; i < 4; ++i) {
      x += w[i] * static_cast<double>(controls[i].X);
      y += w[i] * static_cast<double>(controls[i].Y);
    }
    // The sums are converted back to Point's coordinate type; for integral types such as
    // THostPoint's this truncates toward zero.
    out.push_back({static_cast<decltype(Point::X)>(x), static_cast<decltype(Point::Y)>(y)});
  }
  return out;
}

// ---- Symbols ----

// Electrical types of KiCad's pins in the host's words.
const std::pair<std::string_view, const char*> cElectrical[] = {
    {"input", "input"},           {"output", "output"},          {"bidirectional", "io"},
    {"tri_state", "hiz"},         {"passive", "passive"},        {"power_in", "power"},
    {"power_out", "power"},       {"open_collector", "open collector"},
    {"open_emitter", "open emitter"}, {"unspecified", "passive"}, {"free", "passive"},
    {"no_connect", "passive"},
};

// Unknown types fall back to "passive", as "unspecified", "free" and "no_connect" do.
const char* HostElectrical(std::string_view kicad) {
  for (const auto& [name, host] : cElectrical)
    if (kicad == name) return host;
  return "passive";
}

// KiCad's pin angle points from the electrical end to the body; the host's
// orientation points from the body outward, in quarter turns.
int HostOrientation(double angle) {
  // Rounds to the nearest quarter turn, then adds a half turn to reverse the direction; the second
  // modulo keeps negative angles within 0 to 3. For example 0 gives 2, -90 gives quarter -1 and so
  // 1, and 270 gives quarter 3 and so 1.
  const int quarter = static_cast<int>(std::lround(angle / 90.0));
  return (((quarter + 2) % 4) + 4) % 4;
}

// The pin's body end: the electrical end moved by its length along its angle.
TPoint BodyEnd(const TPin& pin) {
  // Symbols are y up in KiCad as in the host, so sin moves up directly.
  const double rad = pin.Angle * cPi / 180.0;
  return {pin.At.X + pin.Length * std::cos(rad), pin.At.Y + pin.Length * std::sin(rad)};
}

// Body style 0 (shared) and 1 (normal) are kept; De Morgan pins and graphics (style 2) are left
// out.
bool InBodyStyle(int bodyStyle) { return bodyStyle <= 1; }

// The units of a symbol drawn side by side: each unit's horizontal shift.
class TUnitLayout {
 public:
  // Every unit gets the same slot width, that of the widest unit. For example, a widest unit of
  // 10.16 mm is 40 units, so the step is 60 and unit 3 shifts by 120.
  explicit TUnitLayout(const TSymbol& drawing) {
    double width = 0;
    for (int unit = 1; unit <= drawing.UnitCount; ++unit) width = std::max(width, Width(drawing, unit));
    step_ = SymbolCoord(width) + cUnitGap;
  }
  // Unit 1 and unit 0 (items common to all units) stay in place; unit n moves n - 1 steps to the
  // right.
  int Shift(int unit) const { return unit <= 1 ? 0 : (unit - 1) * step_; }

 private:
  // The horizontal extent of a unit's graphics and pins, counting common (unit 0) items and every
  // body style. Each point is widened by the graphic's radius so circles count whole, and pins
  // count both ends. When nothing qualifies low stays above high and the width is 0.
  static double Width(const TSymbol& drawing, int unit) {
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    const auto take = [&](double x) {
      low = std::min(low, x);
      high = std::max(high, x);
    };
    for (const TSymbolGraphic& graphic : drawing.Graphics) {
      if (graphic.Unit != unit && graphic.Unit != 0) continue;
      for (const TPoint& point : graphic.Points) {
        take(point.X - graphic.Radius);
        take(point.X + graphic.Radius);
      }
    }
    for (const TPin& pin : drawing.Pins) {
      if (pin.Unit != unit && pin.Unit != 0) continue;
      take(pin.At.X);
      take(BodyEnd(pin).X);
    }
    return high > low ? high - low : 0;
  }

  int step_ = 0;
};

// The pin is placed at its body end rather than KiCad's electrical end, to match the host's
// orientation, which points outward from the body; the unit's shift moves X only.
qh::TSymbolPin HostPin(const TSymbol& drawing, const TPin& pin, int shift) {
  const TPoint body = BodyEnd(pin);
  qh::TSymbolPin out;
  out.Designator = pin.Number;
  // A name of "~" is left out of the host pin.
  if (pin.Name != "~") out.Name = pin.Name;
  out.Place = qh::TSchPinPlace{SymbolCoord(body.X) + shift, SymbolCoord(body.Y), SymbolCoord(pin.Length),
                               HostOrientation(pin.Angle), HostElectrical(pin.Electrical)};
  qh::TPinShow show;
  // The name flag is only ever cleared here, so otherwise it keeps TPinShow's default.
  if (drawing.PinNamesHidden) show.Name = false;
  show.Designator = !drawing.PinNumbersHidden;
  // Unit numbers are recorded only for symbols with more than one unit.
  if (drawing.UnitCount > 1) show.Unit = pin.Unit;
  show.Hidden = pin.Hidden;
  qh::SetPinShow(out, show);
  return out;
}

// At least 1, so a zero width (KiCad's default) or a very thin stroke still draws.
int LineWidth(double mm) { return std::max(1, SymbolCoord(mm)); }

// Points is indexed by kind as TSymbolGraphic lays it out: a rectangle needs two points, an arc
// three, a circle and a text one each.
qh::TSchGraphic HostGraphic(const TSymbolGraphic& g, int shift) {
  const auto at = [&](const TPoint& p) {
    return qh::TDrawPoint{static_cast<double>(SymbolCoord(p.X) + shift), static_cast<double>(SymbolCoord(p.Y))};
  };
  qh::TSchGraphic out;
  out.LineWidth = LineWidth(g.Width);
  switch (g.Kind) {
    case ESymbolGraphic::Rectangle:
      out.Kind = qh::ESchGraphic::Rectangle;
      out.From = at(g.Points[0]);
      out.To = at(g.Points[1]);
      // Both "background" and "outline" fill give a filled rectangle; "none" or an empty fill
      // gives an outline.
      out.Filled = g.Fill == "background" || g.Fill == "outline";
      break;
    case ESymbolGraphic::Polyline:
    case ESymbolGraphic::Bezier: {
      out.Kind = qh::ESchGraphic::Polyline;
      const std::vector<TPoint> points = g.Kind == ESymbolGraphic::Bezier ? CurvePoints(g.Points) : g.Points;
      for (const TPoint& p : points) out.Points.push_back(at(p));
      break;
    }
    case ESymbolGraphic::Circle:
      out.Kind = qh::ESchGraphic::Arc;
      out.At = at(g.Points[0]);
      out.Radius = SymbolCoord(g.Radius);
      out.StartAngle = 0;
      // A circle is written as a full 0 to 360 degree arc.
      out.EndAngle = 360;
      break;
    case ESymbolGraphic::Arc: {
      // The arc is fitted through points already shifted and in symbol units, so its centre and
      // radius come out in host units and are then rounded to whole values.
      const qh::TDrawPoint a = at(g.Points[0]), m = at(g.Points[1]), b = at(g.Points[2]);
      const THostArc arc = ArcThrough(a.X, a.Y, m.X, m.Y, b.X, b.Y);
      out.Kind = qh::ESchGraphic::Arc;
      out.At = {static_cast<double>(Rounded(arc.X)), static_cast<double>(Rounded(arc.Y))};
      out.Radius = static_cast<double>(Rounded(arc.Radius));
      out.StartAngle = static_cast<double>(Rounded(arc.Start));
      out.EndAngle = static_cast<double>(Rounded(arc.End));
      break;
    }
    case ESymbolGraphic::Text:
      out.Kind = qh::ESchGraphic::Text;
      out.Text = g.Text;
      out.At = at(g.Points[0]);
      out.Height = SymbolCoord(g.TextSize);
      break;
  }
  return out;
}

// Every unit's own graphics in its place, and the graphics common to all
// units in each of them.
std::shared_ptr<const TJson> HostGraphics(const TSymbol& drawing, const TUnitLayout& layout) {
  // Common graphics (unit 0) are pushed once per unit, each copy with that unit's shift, so a
  // symbol with three units draws them three times; output goes unit by unit, in source order
  // within each.
  auto out = std::make_shared<TJson>(TJson::array());
  for (int unit = 1; unit <= drawing.UnitCount; ++unit)
    for (const TSymbolGraphic& g : drawing.Graphics)
      if ((g.Unit == unit || g.Unit == 0) && InBodyStyle(g.BodyStyle))
        out->push_back(qh::SchGraphicJson(HostGraphic(g, layout.Shift(unit))));
  return out;
}

std::shared_ptr<const qh::TSymbolPins> HostPins(const TSymbol& drawing, const TUnitLayout& layout) {
  auto out = std::make_shared<qh::TSymbolPins>();
  for (const TPin& pin : drawing.Pins)
    if (InBodyStyle(pin.BodyStyle)) out->Pins.push_back(HostPin(drawing, pin, layout.Shift(pin.Unit)));
  return out;
}

const TProperty* FindProperty(const TSymbol& symbol, std::string_view key) {
  for (const TProperty& property : symbol.Properties)
    if (property.Key == key) return &property;
  return nullptr;
}

std::string Description(const TSymbol& symbol, const TSymbol* base) {
  // Keys are tried in order, and for each key the symbol's own property comes before the base's,
  // so a base's "ki_description" wins over the symbol's own "Description". Empty when neither has
  // either key.
  for (const char* key : {"ki_description", "Description"}) {
    if (const TProperty* own = FindProperty(symbol, key)) return own->Value;
    if (const TProperty* inherited = base ? FindProperty(*base, key) : nullptr) return inherited->Value;
  }
  return {};
}

// ---- Footprints ----

// KiCad's layers of footprint graphics in the host's; others are not drawn.
const std::pair<std::string_view, const char*> cLayers[] = {
    {"F.SilkS", "overlay"},       {"F.Silkscreen", "overlay"},    {"B.SilkS", "bottomOverlay"},
    {"B.Silkscreen", "bottomOverlay"}, {"F.Fab", "mechanical13"}, {"B.Fab", "mechanical14"},
    {"F.CrtYd", "mechanical15"},  {"F.Courtyard", "mechanical15"}, {"B.CrtYd", "mechanical16"},
    {"B.Courtyard", "mechanical16"}, {"Edge.Cuts", "mechanical1"}, {"Dwgs.User", "mechanical2"},
    {"User.Drawings", "mechanical2"}, {"Cmts.User", "mechanical3"}, {"User.Comments", "mechanical3"},
    {"F.Cu", "top"},              {"B.Cu", "bottom"},
};

// Null for unmapped layers; HostPrimitives skips graphics on those.
const char* HostLayer(std::string_view kicad) {
  for (const auto& [name, host] : cLayers)
    if (kicad == name) return host;
  return nullptr;
}

bool HasLayer(const TPad& pad, std::string_view layer) {
  return std::find(pad.Layers.begin(), pad.Layers.end(), layer) != pad.Layers.end();
}

const char* PadLayer(const TPad& pad) {
  // Through-hole pads and pads on every copper layer ("*.Cu") go on the multi layer. Otherwise a
  // pad is on the bottom only when it lists B.Cu without F.Cu; all other pads, including pads with
  // no copper layer listed, are on top.
  if (pad.Type == "thru_hole" || pad.Type == "np_thru_hole" || HasLayer(pad, "*.Cu")) return "multi";
  return HasLayer(pad, "B.Cu") && !HasLayer(pad, "F.Cu") ? "bottom" : "top";
}

// Pad shapes the host has: a circle and an oval are both "round" (a stadium
// when the sizes differ); trapezoids and custom pads draw as their box.
const std::pair<std::string_view, const char*> cPadShapes[] = {
    {"circle", "round"}, {"oval", "round"}, {"roundrect", "roundrect"}, {"rect", "rect"},
    {"trapezoid", "rect"}, {"custom", "rect"},
};

const char* HostPadShape(std::string_view kicad) {
  for (const auto& [name, host] : cPadShapes)
    if (kicad == name) return host;
  return "rect";
}

// Footprints are y down in KiCad, y up here.
THostPoint PcbPoint(const TPoint& p) { return {PcbCoord(p.X), -static_cast<long long>(PcbCoord(p.Y))}; }

bool QuarterTurned(double angle) {
  // True only for odd multiples of 90 degrees within 1e-6, such as 90 or -270; 180 or 45 give
  // false, and those pads keep their sizes as they are.
  const long turns = std::lround(angle / 90.0);
  return std::abs(angle - 90.0 * static_cast<double>(turns)) < 1e-6 && turns % 2 != 0;
}

std::shared_ptr<const qh::TPcbPad> HostPad(const TPad& pad) {
  const THostPoint at = PcbPoint(pad.At);
  const bool turned = QuarterTurned(pad.Angle);
  // An oval hole is written as a round one whose diameter is the oval's smaller side.
  const double hole = pad.Drill.Oval ? std::min(pad.Drill.Width, pad.Drill.Height) : pad.Drill.Width;
  auto out = std::make_shared<qh::TPcbPad>();
  out->Designator = pad.Number;
  out->X = at.X;
  out->Y = at.Y;
  // At a quarter turn the sizes swap, so the pad's box lies along the host's axes; the angle
  // itself is not carried over.
  out->SizeX = PcbCoord(turned ? pad.Size.Y : pad.Size.X);
  out->SizeY = PcbCoord(turned ? pad.Size.X : pad.Size.Y);
  out->Shape = HostPadShape(pad.Shape);
  out->Layer = PadLayer(pad);
  out->Hole = PcbCoord(hole);
  return out;
}

using TPrimitives = std::vector<std::shared_ptr<const qh::TPcbDrawn>>;

qh::TDrawPoint DrawPoint(THostPoint p) { return {static_cast<double>(p.X), static_cast<double>(p.Y)}; }

qh::TPcbShape Shape(qh::EPcbShape kind, const char* layer) {
  qh::TPcbShape shape;
  shape.Kind = kind;
  shape.Layer = layer;
  return shape;
}

// Points are already in host units, but the width is still in mm and converted here.
void AddLine(TPrimitives& out, const char* layer, THostPoint a, THostPoint b, double width) {
  qh::TPcbShape line = Shape(qh::EPcbShape::Line, layer);
  line.From = DrawPoint(a);
  line.To = DrawPoint(b);
  line.Width = PcbCoord(width);
  out.push_back(qh::MakePcbDrawn(line));
}

void AddArc(TPrimitives& out, const char* layer, const THostArc& arc, double width) {
  qh::TPcbShape shape = Shape(qh::EPcbShape::Arc, layer);
  // Centre, radius and angles arrive in host units and degrees, and are rounded to whole values.
  shape.At = {static_cast<double>(Rounded(arc.X)), static_cast<double>(Rounded(arc.Y))};
  shape.Radius = static_cast<double>(Rounded(arc.Radius));
  shape.StartAngle = static_cast<double>(Rounded(arc.Start));
  shape.EndAngle = static_cast<double>(Rounded(arc.End));
  shape.Width = PcbCoord(width);
  out.push_back(qh::MakePcbDrawn(shape));
}

void AddOutline(TPrimitives& out, const char* layer, const std::vector<THostPoint>& points, double width,
                bool closed) {
  // Lines join consecutive points; fewer than two points draw nothing. A closing edge is added
  // only for three or more points, so a closed outline of two points stays one line.
  for (std::size_t i = 1; i < points.size(); ++i) AddLine(out, layer, points[i - 1], points[i], width);
  if (closed && points.size() > 2) AddLine(out, layer, points.back(), points.front(), width);
}

// A text on the reference's place shows the designator, as the host's
// footprints name it.
std::string HostText(const TFootprintGraphic& text) {
  // "${REFERENCE}" is KiCad's text variable for the reference.
  if (text.TextKind == "reference" || text.Text == "${REFERENCE}") return ".Designator";
  return text.Text;
}

void AddText(TPrimitives& out, const char* layer, const TFootprintGraphic& text) {
  qh::TPcbShape shape = Shape(qh::EPcbShape::Text, layer);
  // Anchored at the first point; the text height is converted from mm.
  shape.At = DrawPoint(PcbPoint(text.Points[0]));
  shape.Text = HostText(text);
  shape.Height = PcbCoord(text.TextHeight);
  out.push_back(qh::MakePcbDrawn(shape));
}

bool IsSilkscreen(std::string_view layer) { return layer == "overlay" || layer == "bottomOverlay"; }

std::vector<THostPoint> HostPoints(const std::vector<TPoint>& points) {
  std::vector<THostPoint> out;
  out.reserve(points.size());
  for (const TPoint& p : points) out.push_back(PcbPoint(p));
  return out;
}

void AddPrimitive(TPrimitives& out, const TFootprintGraphic& g, const char* layer) {
  // Points are converted once, with y flipped; the switch indexes them as TFootprintGraphic lays
  // them out, so a line and a circle need two points and an arc three.
  const std::vector<THostPoint> p = HostPoints(g.Points);
  switch (g.Kind) {
    case EFootprintGraphic::Line:
      return AddLine(out, layer, p[0], p[1], g.Width);
    case EFootprintGraphic::Rect:
      // The two corners expand to four points in the order a, (b.X, a.Y), b, (a.X, b.Y).
      return AddOutline(out, layer, {p[0], {p[1].X, p[0].Y}, p[1], {p[0].X, p[1].Y}}, g.Width, true);
    case EFootprintGraphic::Poly:
      return AddOutline(out, layer, p, g.Width, true);
    case EFootprintGraphic::Curve:
      return AddOutline(out, layer, CurvePoints(p), g.Width, false);
    case EFootprintGraphic::Circle: {
      // The radius is the distance from the centre to the point on the circle.
      const double radius = std::hypot(static_cast<double>(p[1].X - p[0].X), static_cast<double>(p[1].Y - p[0].Y));
      return AddArc(out, layer, {static_cast<double>(p[0].X), static_cast<double>(p[0].Y), radius, 0, 360}, g.Width);
    }
    case EFootprintGraphic::Arc: {
      // The arc is fitted after y is flipped, so its angles run counter-clockwise in the host's y
      // up.
      const auto d = [](long long v) { return static_cast<double>(v); };
      return AddArc(out, layer, ArcThrough(d(p[0].X), d(p[0].Y), d(p[1].X), d(p[1].Y), d(p[2].X), d(p[2].Y)),
                    g.Width);
    }
    case EFootprintGraphic::Text:
      // Texts of the fabrication layer repeat the silkscreen's and the
      // footprint's name over its body.
      if (!g.Hidden && IsSilkscreen(layer)) AddText(out, layer, g);
      return;
  }
}

// A custom pad's drawing, moved to the pad's place, on its copper layer.
void AddCustomPad(TPrimitives& out, const TPad& pad) {
  if (pad.Primitives.empty()) return;
  const char* layer = PadLayer(pad);
  // Each graphic is copied, so moving its points leaves the pad untouched. Points are offset by
  // the pad's place only; the pad's angle is not applied. The layer comes from PadLayer, not from
  // HostLayer.
  for (TFootprintGraphic g : pad.Primitives) {
    for (TPoint& point : g.Points) point = {point.X + pad.At.X, point.Y + pad.At.Y};
    AddPrimitive(out, g, layer);
  }
}

// Footprint graphics go first, then the drawings of every pad that has primitives, whatever its
// shape.
TPrimitives HostPrimitives(const TFootprint& footprint) {
  TPrimitives out;
  for (const TFootprintGraphic& g : footprint.Graphics)
    if (const char* layer = HostLayer(g.Layer)) AddPrimitive(out, g, layer);
  for (const TPad& pad : footprint.Pads) AddCustomPad(out, pad);
  return out;
}

std::string KeptText(const TJson& extra, const char* key) {
  // Empty when the kept keys are not an object, or the key is absent or not a string.
  if (!extra.is_object()) return {};
  const auto it = extra.find(key);
  return it != extra.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "_H5.0mm" in a footprint's name is its height.
double HeightInName(const std::string& name) {
  // Each "_H" is tried in turn: a number must parse right after it, be followed by "mm" and lie
  // strictly between 0 and 1000. For "Pin_Header_H5.0mm" the "_H" of "_Header" parses nothing and
  // is skipped; the next gives 5.0.
  for (std::size_t at = name.find("_H"); at != std::string::npos; at = name.find("_H", at + 1)) {
    char* end = nullptr;
    const double mm = std::strtod(name.c_str() + at + 2, &end);
    if (end != name.c_str() + at + 2 && std::string_view(end).starts_with("mm") && mm > 0 && mm < 1000) return mm;
  }
  return 0;
}

// Half the smaller side of the box around the graphics of layer.
double HalfSmallerSide(const TFootprint& footprint, std::string_view layer, std::string_view otherName) {
  // Only points are measured, not stroke widths or circle radii, and texts are skipped. With no
  // points the box stays empty and the result is 0; a 4 by 2 mm box gives 1 mm.
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const TFootprintGraphic& g : footprint.Graphics) {
    if ((g.Layer != layer && g.Layer != otherName) || g.Kind == EFootprintGraphic::Text) continue;
    for (const TPoint& p : g.Points) {
      minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
  }
  if (maxX < minX) return 0;
  return std::min(maxX - minX, maxY - minY) / 2;
}

}  // namespace

// Rounds to the nearest symbol unit, so 2.54 mm gives 10.
int SymbolCoord(double mm) { return static_cast<int>(std::lround(mm / cMmPerSymbolUnit)); }

std::int32_t PcbCoord(double mm) {
  // For example 1 mm is 393700.79 units and becomes 393701. The negated test also rejects NaN; the
  // int32 range ends near 5454 mm.
  const double units = std::nearbyint(mm / cMmPerPcbUnit);
  if (!(units >= std::numeric_limits<std::int32_t>::min() && units <= std::numeric_limits<std::int32_t>::max()))
    throw std::range_error("the length " + std::to_string(mm) + " mm is out of the coordinate range");
  return static_cast<std::int32_t>(units);
}

double FootprintHeightMm(const TFootprint& footprint) {
  // The name's height wins, then the fabrication outline, then the courtyard; the first positive
  // value is used.
  if (const double named = HeightInName(footprint.Name); named > 0) return named;
  if (const double fab = HalfSmallerSide(footprint, "F.Fab", "F.Fabrication"); fab > 0) return fab;
  return HalfSmallerSide(footprint, "F.CrtYd", "F.Courtyard");
}

bool FitsHostCoordinates(const TFootprint& footprint) {
  // Sums of two lengths (a centre and a half size) stay inside the range too.
  constexpr double cLimit = 2000.0;
  const auto fits = [](const TPoint& p) { return std::abs(p.X) < cLimit && std::abs(p.Y) < cLimit; };
  for (const TPad& pad : footprint.Pads) {
    // A pad's size and drill are checked like points, each side separately.
    if (!fits(pad.At) || !fits(pad.Size) || !fits({pad.Drill.Width, pad.Drill.Height})) return false;
    for (const TFootprintGraphic& g : pad.Primitives)
      if (!std::all_of(g.Points.begin(), g.Points.end(), fits) || std::abs(g.Width) >= cLimit) return false;
  }
  for (const TFootprintGraphic& g : footprint.Graphics)
    if (!std::all_of(g.Points.begin(), g.Points.end(), fits) || std::abs(g.Width) >= cLimit ||
        std::abs(g.TextHeight) >= cLimit)
      return false;
  return true;
}

std::string KicadSourceOf(const qh::TSymbol& component) { return KeptText(component.Extra, cKicadKey); }
std::string KicadBaseOf(const qh::TSymbol& component) { return KeptText(component.Extra, cKicadBaseKey); }
std::string KicadSourceOf(const qh::TPcbFootprint& footprint) { return KeptText(footprint.Extra, cKicadKey); }

qh::TSymbol HostComponent(const TSymbol& symbol, const TSymbol* base, const std::string& library) {
  // A derived symbol is drawn as the one it extends, with its own texts.
  const TSymbol& drawing = base ? *base : symbol;
  // The reference falls back to the base's, while the value does not: a derived symbol without its
  // own Value shows its name.
  const TProperty* reference = FindProperty(symbol, "Reference");
  if (!reference && base) reference = FindProperty(*base, "Reference");
  const TProperty* value = FindProperty(symbol, "Value");
  const TUnitLayout layout(drawing);
  qh::TSymbol out;
  out.Name = symbol.Name;
  out.Description = Description(symbol, base);
  // For example a Reference of "R" gives the designator "R?"; without any Reference it is "U?". It
  // is hidden when the reference property is.
  out.Designator = {(reference ? reference->Value : std::string("U")) + "?", reference && reference->Hidden, {}};
  out.Comment = {value ? value->Value : symbol.Name, true, {}};
  out.Pins = HostPins(drawing, layout);
  out.Graphics = HostGraphics(drawing, layout);
  out.Extra[cKicadLibraryKey] = library;
  // A derived symbol also keeps its base's source, so both texts can be written back.
  out.Extra[cKicadKey] = symbol.Source;
  if (base) out.Extra[cKicadBaseKey] = base->Source;
  return out;
}

qh::TPcbFootprint HostFootprint(const TFootprint& footprint, const std::string& library) {
  qh::TPcbFootprint out;
  out.Name = footprint.Name;
  out.Description = footprint.Description;
  out.Height = PcbCoord(FootprintHeightMm(footprint));
  out.Pads.reserve(footprint.Pads.size());
  for (const TPad& pad : footprint.Pads) out.Pads.push_back(HostPad(pad));
  out.Primitives = HostPrimitives(footprint);
  out.Extra[cKicadLibraryKey] = library;
  out.Extra[cKicadKey] = footprint.Source;
  return out;
}

std::string SchLibText(const TSymbolLibrary& library, const std::string& libraryName) {
  std::map<std::string_view, const TSymbol*> byName;
  // emplace keeps the first symbol of a repeated name. The views point into library.Symbols, which
  // outlive this call.
  for (const TSymbol& symbol : library.Symbols) byName.emplace(symbol.Name, &symbol);
  const auto componentAt = [&](std::size_t i) {
    const TSymbol& symbol = library.Symbols[i];
    // An empty or unknown (extends ...) name gives no base, and the symbol is drawn from its own
    // pins and graphics.
    const auto base = symbol.Extends.empty() ? byName.end() : byName.find(symbol.Extends);
    return HostComponent(symbol, base == byName.end() ? nullptr : base->second, libraryName);
  };
  // componentAt converts the i-th symbol when WriteSchLib asks for it.
  return qh::WriteJsonText(
      [&](qh::TJsonWriter& writer) { qh::WriteSchLib(writer, library.Symbols.size(), componentAt); });
}

std::string PcbLibText(const std::vector<TFootprint>& footprints, const std::string& libraryName) {
  // Each footprint is converted when WritePcbLib asks for it; PcbCoord may raise std::range_error
  // from inside the writer.
  const auto footprintAt = [&](std::size_t i) { return HostFootprint(footprints[i], libraryName); };
  return qh::WriteJsonText([&](qh::TJsonWriter& writer) { qh::WritePcbLib(writer, footprints.size(), footprintAt); });
}

}  // namespace qh::kicad
