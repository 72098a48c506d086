#include "hostapp/formats/kicad/KicadToHost.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>

namespace qh::kicad {

namespace {

constexpr double cPi = 3.14159265358979323846;
constexpr int cFormatVersion = 1;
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
  double X = 0, Y = 0, Radius = 0, Start = 0, End = 0;
};

double Degrees(double y, double x) {
  const double degrees = std::atan2(y, x) * 180.0 / cPi;
  return degrees < 0 ? degrees + 360 : degrees;
}

// Whether angle lies on the counter-clockwise sweep from start to end.
bool OnSweep(double start, double end, double angle) {
  const auto ccw = [](double from, double to) { return std::fmod(to - from + 720.0, 360.0); };
  return ccw(start, angle) <= ccw(start, end);
}

THostArc ArcThrough(double ax, double ay, double mx, double my, double bx, double by) {
  const double d = 2 * (ax * (my - by) + mx * (by - ay) + bx * (ay - my));
  if (std::abs(d) < 1e-12) return {};
  const double a2 = ax * ax + ay * ay, m2 = mx * mx + my * my, b2 = bx * bx + by * by;
  THostArc arc;
  arc.X = (a2 * (my - by) + m2 * (by - ay) + b2 * (ay - my)) / d;
  arc.Y = (a2 * (bx - mx) + m2 * (ax - bx) + b2 * (mx - ax)) / d;
  arc.Radius = std::hypot(ax - arc.X, ay - arc.Y);
  arc.Start = Degrees(ay - arc.Y, ax - arc.X);
  arc.End = Degrees(by - arc.Y, bx - arc.X);
  if (!OnSweep(arc.Start, arc.End, Degrees(my - arc.Y, mx - arc.X))) std::swap(arc.Start, arc.End);
  return arc;
}

long long Rounded(double value) { return std::llround(value); }

// A cubic Bézier curve by its four points, as a polyline.
template <class Point>
std::vector<Point> CurvePoints(const std::vector<Point>& controls) {
  if (controls.size() != 4) return controls;
  std::vector<Point> out;
  for (int step = 0; step <= cCurveSteps; ++step) {
    const double t = static_cast<double>(step) / cCurveSteps, u = 1 - t;
    const double w[] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    double x = 0, y = 0;
    for (int i = 0; i < 4; ++i) {
      x += w[i] * static_cast<double>(controls[i].X);
      y += w[i] * static_cast<double>(controls[i].Y);
    }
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

const char* HostElectrical(std::string_view kicad) {
  for (const auto& [name, host] : cElectrical)
    if (kicad == name) return host;
  return "passive";
}

// KiCad's pin angle points from the electrical end to the body; the host's
// orientation points from the body outward, in quarter turns.
int HostOrientation(double angle) {
  const int quarter = static_cast<int>(std::lround(angle / 90.0));
  return (((quarter + 2) % 4) + 4) % 4;
}

// The pin's body end: the electrical end moved by its length along its angle.
TPoint BodyEnd(const TPin& pin) {
  const double rad = pin.Angle * cPi / 180.0;
  return {pin.At.X + pin.Length * std::cos(rad), pin.At.Y + pin.Length * std::sin(rad)};
}

bool InBodyStyle(int bodyStyle) { return bodyStyle <= 1; }

// The units of a symbol drawn side by side: each unit's horizontal shift.
class TUnitLayout {
 public:
  explicit TUnitLayout(const TSymbol& drawing) {
    double width = 0;
    for (int unit = 1; unit <= drawing.UnitCount; ++unit) width = std::max(width, Width(drawing, unit));
    step_ = SymbolCoord(width) + cUnitGap;
  }
  int Shift(int unit) const { return unit <= 1 ? 0 : (unit - 1) * step_; }

 private:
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

void WritePoint(quor::TJsonWriter& out, int x, int y) {
  out.BeginObject();
  out.Field("x", x);
  out.Field("y", y);
  out.EndObject();
}

void WritePin(quor::TJsonWriter& out, const TSymbol& drawing, const TPin& pin, int shift) {
  const TPoint body = BodyEnd(pin);
  out.BeginObject();
  out.Field("designator", pin.Number);
  out.Field("name", pin.Name == "~" ? std::string() : pin.Name);
  out.Field("description", "");
  out.Field("x", SymbolCoord(body.X) + shift);
  out.Field("y", SymbolCoord(body.Y));
  out.Field("length", SymbolCoord(pin.Length));
  out.Field("orientation", HostOrientation(pin.Angle));
  out.Field("electrical", HostElectrical(pin.Electrical));
  out.PlainKey("parameters");
  out.BeginArray();
  out.EndArray();
  if (drawing.PinNamesHidden) out.Field("showName", false);
  if (drawing.PinNumbersHidden) out.Field("showDesignator", false);
  if (drawing.UnitCount > 1) out.Field("unit", pin.Unit);
  if (pin.Hidden) out.Field("hidden", true);
  out.EndObject();
}

int LineWidth(double mm) { return std::max(1, SymbolCoord(mm)); }

void WriteSymbolGraphic(quor::TJsonWriter& out, const TSymbolGraphic& g, int shift) {
  const auto x = [&](const TPoint& p) { return SymbolCoord(p.X) + shift; };
  const auto y = [&](const TPoint& p) { return SymbolCoord(p.Y); };
  out.BeginObject();
  switch (g.Kind) {
    case ESymbolGraphic::Rectangle:
      out.Field("kind", "rectangle");
      out.Field("x1", x(g.Points[0]));
      out.Field("y1", y(g.Points[0]));
      out.Field("x2", x(g.Points[1]));
      out.Field("y2", y(g.Points[1]));
      out.Field("filled", g.Fill == "background" || g.Fill == "outline");
      break;
    case ESymbolGraphic::Polyline:
    case ESymbolGraphic::Bezier: {
      out.Field("kind", "polyline");
      out.PlainKey("points");
      out.BeginArray();
      const std::vector<TPoint> points = g.Kind == ESymbolGraphic::Bezier ? CurvePoints(g.Points) : g.Points;
      for (const TPoint& p : points) WritePoint(out, x(p), y(p));
      out.EndArray();
      break;
    }
    case ESymbolGraphic::Circle:
      out.Field("kind", "arc");
      out.Field("x", x(g.Points[0]));
      out.Field("y", y(g.Points[0]));
      out.Field("radius", SymbolCoord(g.Radius));
      out.Field("startAngle", 0);
      out.Field("endAngle", 360);
      break;
    case ESymbolGraphic::Arc: {
      const THostArc arc = ArcThrough(x(g.Points[0]), y(g.Points[0]), x(g.Points[1]), y(g.Points[1]), x(g.Points[2]),
                                      y(g.Points[2]));
      out.Field("kind", "arc");
      out.Field("x", Rounded(arc.X));
      out.Field("y", Rounded(arc.Y));
      out.Field("radius", Rounded(arc.Radius));
      out.Field("startAngle", Rounded(arc.Start));
      out.Field("endAngle", Rounded(arc.End));
      break;
    }
    case ESymbolGraphic::Text:
      out.Field("kind", "text");
      out.Field("text", g.Text);
      out.Field("x", x(g.Points[0]));
      out.Field("y", y(g.Points[0]));
      out.Field("height", SymbolCoord(g.TextSize));
      break;
  }
  if (g.Kind != ESymbolGraphic::Text) out.Field("lineWidth", LineWidth(g.Width));
  out.EndObject();
}

// Every unit's own graphics in its place, and the graphics common to all
// units in each of them.
void WriteSymbolGraphics(quor::TJsonWriter& out, const TSymbol& drawing, const TUnitLayout& layout) {
  out.PlainKey("graphics");
  out.BeginArray();
  for (int unit = 1; unit <= drawing.UnitCount; ++unit)
    for (const TSymbolGraphic& g : drawing.Graphics)
      if ((g.Unit == unit || g.Unit == 0) && InBodyStyle(g.BodyStyle)) WriteSymbolGraphic(out, g, layout.Shift(unit));
  out.EndArray();
}

void WritePins(quor::TJsonWriter& out, const TSymbol& drawing, const TUnitLayout& layout) {
  out.PlainKey("pins");
  out.BeginArray();
  for (const TPin& pin : drawing.Pins)
    if (InBodyStyle(pin.BodyStyle)) WritePin(out, drawing, pin, layout.Shift(pin.Unit));
  out.EndArray();
}

void WriteTextObject(quor::TJsonWriter& out, const char* key, const std::string& text, bool hidden) {
  out.Key(key);
  out.BeginObject();
  out.Field("text", text);
  out.Field("hidden", hidden);
  out.EndObject();
}

const TProperty* FindProperty(const TSymbol& symbol, std::string_view key) {
  for (const TProperty& property : symbol.Properties)
    if (property.Key == key) return &property;
  return nullptr;
}

std::string Description(const TSymbol& symbol, const TSymbol* base) {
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

const char* HostLayer(std::string_view kicad) {
  for (const auto& [name, host] : cLayers)
    if (kicad == name) return host;
  return nullptr;
}

bool HasLayer(const TPad& pad, std::string_view layer) {
  return std::find(pad.Layers.begin(), pad.Layers.end(), layer) != pad.Layers.end();
}

const char* PadLayer(const TPad& pad) {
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
  const long turns = std::lround(angle / 90.0);
  return std::abs(angle - 90.0 * static_cast<double>(turns)) < 1e-6 && turns % 2 != 0;
}

void WritePad(quor::TJsonWriter& out, const TPad& pad) {
  const THostPoint at = PcbPoint(pad.At);
  const bool turned = QuarterTurned(pad.Angle);
  const double hole = pad.Drill.Oval ? std::min(pad.Drill.Width, pad.Drill.Height) : pad.Drill.Width;
  out.BeginObject();
  out.Field("designator", pad.Number);
  out.Field("x", at.X);
  out.Field("y", at.Y);
  out.Field("sizeX", static_cast<long long>(PcbCoord(turned ? pad.Size.Y : pad.Size.X)));
  out.Field("sizeY", static_cast<long long>(PcbCoord(turned ? pad.Size.X : pad.Size.Y)));
  out.Field("shape", HostPadShape(pad.Shape));
  out.Field("layer", PadLayer(pad));
  out.Field("hole", static_cast<long long>(PcbCoord(hole)));
  out.EndObject();
}

void WriteLine(quor::TJsonWriter& out, const char* layer, THostPoint a, THostPoint b, double width) {
  out.BeginObject();
  out.Field("kind", "line");
  out.Field("layer", layer);
  out.Field("x1", a.X);
  out.Field("y1", a.Y);
  out.Field("x2", b.X);
  out.Field("y2", b.Y);
  out.Field("width", static_cast<long long>(PcbCoord(width)));
  out.EndObject();
}

void WriteArc(quor::TJsonWriter& out, const char* layer, const THostArc& arc, double width) {
  out.BeginObject();
  out.Field("kind", "arc");
  out.Field("layer", layer);
  out.Field("x", Rounded(arc.X));
  out.Field("y", Rounded(arc.Y));
  out.Field("radius", Rounded(arc.Radius));
  out.Field("startAngle", Rounded(arc.Start));
  out.Field("endAngle", Rounded(arc.End));
  out.Field("width", static_cast<long long>(PcbCoord(width)));
  out.EndObject();
}

void WriteOutline(quor::TJsonWriter& out, const char* layer, const std::vector<THostPoint>& points, double width,
                  bool closed) {
  for (std::size_t i = 1; i < points.size(); ++i) WriteLine(out, layer, points[i - 1], points[i], width);
  if (closed && points.size() > 2) WriteLine(out, layer, points.back(), points.front(), width);
}

// A text on the reference's place shows the designator, as the host's
// footprints name it.
std::string HostText(const TFootprintGraphic& text) {
  if (text.TextKind == "reference" || text.Text == "${REFERENCE}") return ".Designator";
  return text.Text;
}

void WriteText(quor::TJsonWriter& out, const char* layer, const TFootprintGraphic& text) {
  const THostPoint at = PcbPoint(text.Points[0]);
  out.BeginObject();
  out.Field("kind", "text");
  out.Field("layer", layer);
  out.Field("text", HostText(text));
  out.Field("x", at.X);
  out.Field("y", at.Y);
  out.Field("height", static_cast<long long>(PcbCoord(text.TextHeight)));
  out.EndObject();
}

bool IsSilkscreen(std::string_view layer) { return layer == "overlay" || layer == "bottomOverlay"; }

std::vector<THostPoint> HostPoints(const std::vector<TPoint>& points) {
  std::vector<THostPoint> out;
  out.reserve(points.size());
  for (const TPoint& p : points) out.push_back(PcbPoint(p));
  return out;
}

void WritePrimitive(quor::TJsonWriter& out, const TFootprintGraphic& g, const char* layer) {
  const std::vector<THostPoint> p = HostPoints(g.Points);
  switch (g.Kind) {
    case EFootprintGraphic::Line:
      return WriteLine(out, layer, p[0], p[1], g.Width);
    case EFootprintGraphic::Rect:
      return WriteOutline(out, layer, {p[0], {p[1].X, p[0].Y}, p[1], {p[0].X, p[1].Y}}, g.Width, true);
    case EFootprintGraphic::Poly:
      return WriteOutline(out, layer, p, g.Width, true);
    case EFootprintGraphic::Curve:
      return WriteOutline(out, layer, CurvePoints(p), g.Width, false);
    case EFootprintGraphic::Circle: {
      const double radius = std::hypot(static_cast<double>(p[1].X - p[0].X), static_cast<double>(p[1].Y - p[0].Y));
      return WriteArc(out, layer, {static_cast<double>(p[0].X), static_cast<double>(p[0].Y), radius, 0, 360}, g.Width);
    }
    case EFootprintGraphic::Arc: {
      const auto d = [](long long v) { return static_cast<double>(v); };
      return WriteArc(out, layer, ArcThrough(d(p[0].X), d(p[0].Y), d(p[1].X), d(p[1].Y), d(p[2].X), d(p[2].Y)),
                      g.Width);
    }
    case EFootprintGraphic::Text:
      // Texts of the fabrication layer repeat the silkscreen's and the
      // footprint's name over its body.
      if (!g.Hidden && IsSilkscreen(layer)) WriteText(out, layer, g);
      return;
  }
}

// A custom pad's drawing, moved to the pad's place, on its copper layer.
void WriteCustomPad(quor::TJsonWriter& out, const TPad& pad) {
  const char* layer = PadLayer(pad);
  for (TFootprintGraphic g : pad.Primitives) {
    for (TPoint& point : g.Points) point = {point.X + pad.At.X, point.Y + pad.At.Y};
    WritePrimitive(out, g, layer);
  }
}

void WritePrimitives(quor::TJsonWriter& out, const TFootprint& footprint) {
  out.PlainKey("primitives");
  out.BeginArray();
  for (const TFootprintGraphic& g : footprint.Graphics)
    if (const char* layer = HostLayer(g.Layer)) WritePrimitive(out, g, layer);
  for (const TPad& pad : footprint.Pads) WriteCustomPad(out, pad);
  out.EndArray();
}

// "_H5.0mm" in a footprint's name is its height.
double HeightInName(const std::string& name) {
  for (std::size_t at = name.find("_H"); at != std::string::npos; at = name.find("_H", at + 1)) {
    char* end = nullptr;
    const double mm = std::strtod(name.c_str() + at + 2, &end);
    if (end != name.c_str() + at + 2 && std::string_view(end).starts_with("mm") && mm > 0 && mm < 1000) return mm;
  }
  return 0;
}

// Half the smaller side of the box around the graphics of layer.
double HalfSmallerSide(const TFootprint& footprint, std::string_view layer, std::string_view otherName) {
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

int SymbolCoord(double mm) { return static_cast<int>(std::lround(mm / cMmPerSymbolUnit)); }

std::int32_t PcbCoord(double mm) {
  const double units = std::nearbyint(mm / cMmPerPcbUnit);
  if (!(units >= std::numeric_limits<std::int32_t>::min() && units <= std::numeric_limits<std::int32_t>::max()))
    throw std::range_error("the length " + std::to_string(mm) + " mm is out of the coordinate range");
  return static_cast<std::int32_t>(units);
}

double FootprintHeightMm(const TFootprint& footprint) {
  if (const double named = HeightInName(footprint.Name); named > 0) return named;
  if (const double fab = HalfSmallerSide(footprint, "F.Fab", "F.Fabrication"); fab > 0) return fab;
  return HalfSmallerSide(footprint, "F.CrtYd", "F.Courtyard");
}

bool FitsHostCoordinates(const TFootprint& footprint) {
  // Sums of two lengths (a centre and a half size) stay inside the range too.
  constexpr double cLimit = 2000.0;
  const auto fits = [](const TPoint& p) { return std::abs(p.X) < cLimit && std::abs(p.Y) < cLimit; };
  for (const TPad& pad : footprint.Pads) {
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

void WriteHostComponent(quor::TJsonWriter& out, const TSymbol& symbol, const TSymbol* base,
                        const std::string& library) {
  // A derived symbol is drawn as the one it extends, with its own texts.
  const TSymbol& drawing = base ? *base : symbol;
  const TProperty* reference = FindProperty(symbol, "Reference");
  if (!reference && base) reference = FindProperty(*base, "Reference");
  const TProperty* value = FindProperty(symbol, "Value");
  const TUnitLayout layout(drawing);
  out.BeginObject();
  out.Field("name", symbol.Name);
  out.PlainKey("aliases");
  out.BeginArray();
  out.EndArray();
  out.Field("description", Description(symbol, base));
  out.Field("sheetPartFileName", "");
  WriteTextObject(out, "designator", (reference ? reference->Value : std::string("U")) + "?",
                  reference && reference->Hidden);
  WriteTextObject(out, "comment", value ? value->Value : symbol.Name, true);
  out.Field("state", 0);
  out.PlainKey("parameters");
  out.BeginArray();
  out.EndArray();
  WritePins(out, drawing, layout);
  out.PlainKey("implementations");
  out.BeginArray();
  out.EndArray();
  WriteSymbolGraphics(out, drawing, layout);
  out.Field(cKicadLibraryKey, library);
  out.Field(cKicadKey, symbol.Source);
  if (base) out.Field(cKicadBaseKey, base->Source);
  out.EndObject();
}

void WriteHostFootprint(quor::TJsonWriter& out, const TFootprint& footprint, const std::string& library) {
  out.BeginObject();
  out.Field("name", footprint.Name);
  out.Field("description", footprint.Description);
  out.Field("height", static_cast<long long>(PcbCoord(FootprintHeightMm(footprint))));
  out.PlainKey("pads");
  out.BeginArray();
  for (const TPad& pad : footprint.Pads) WritePad(out, pad);
  out.EndArray();
  out.PlainKey("bodies");
  out.BeginArray();
  out.EndArray();
  WritePrimitives(out, footprint);
  out.Field(cKicadLibraryKey, library);
  out.Field(cKicadKey, footprint.Source);
  out.EndObject();
}

std::string SchLibText(const TSymbolLibrary& library, const std::string& libraryName) {
  std::map<std::string_view, const TSymbol*> byName;
  for (const TSymbol& symbol : library.Symbols) byName.emplace(symbol.Name, &symbol);
  quor::TJsonWriter out({.IllFormed = quor::EIllFormedUtf8::Replace});
  out.BeginObject();
  out.Field("format", "quorhost.SchLib");
  out.Field("version", cFormatVersion);
  out.PlainKey("components");
  out.BeginArray();
  for (const TSymbol& symbol : library.Symbols) {
    const auto base = symbol.Extends.empty() ? byName.end() : byName.find(symbol.Extends);
    WriteHostComponent(out, symbol, base == byName.end() ? nullptr : base->second, libraryName);
  }
  out.EndArray();
  out.EndObject();
  return out.Finish();
}

std::string PcbLibText(const std::vector<TFootprint>& footprints, const std::string& libraryName) {
  quor::TJsonWriter out({.IllFormed = quor::EIllFormedUtf8::Replace});
  out.BeginObject();
  out.Field("format", "quorhost.PcbLib");
  out.Field("version", cFormatVersion);
  out.PlainKey("footprints");
  out.BeginArray();
  for (const TFootprint& footprint : footprints) WriteHostFootprint(out, footprint, libraryName);
  out.EndArray();
  out.EndObject();
  return out.Finish();
}

}  // namespace qh::kicad
