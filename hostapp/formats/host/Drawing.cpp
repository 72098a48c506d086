/*
 * Converts the host's loose JSON drawing objects to typed structs and back. Reading goes through
 * Find, Number, Text and Flag, which return a fallback whenever a key is missing or holds another
 * JSON type, so a malformed field never stops a read. Kind names map through small name tables,
 * and an unknown name becomes Other. Writing builds a fresh object holding only its kind's fields,
 * with every number passed through NumberJson. Pin display flags are read from and written into
 * the pin's Extra keys.
 */
#include "hostapp/formats/host/Drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qh {

namespace {

// Returns null for anything that is not an object, such as an array or null, so callers may read
// from any TJson without checking its type first.
const TJson* Find(const TJson& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Integers and floats both pass is_number, so 3 reads as 3.0, while a string "3" reads as the
// fallback.
double Number(const TJson& object, const char* key, double fallback = 0) {
  const TJson* value = Find(object, key);
  return value && value->is_number() ? value->get<double>() : fallback;
}

std::string Text(const TJson& object, const char* key) {
  const TJson* value = Find(object, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Unlike Number and Text, this tells an absent key apart from false; each caller picks its own
// default with value_or.
std::optional<bool> Flag(const TJson& object, const char* key) {
  const TJson* value = Find(object, key);
  return value && value->is_boolean() ? std::optional<bool>(value->get<bool>()) : std::nullopt;
}

TDrawPoint Point(const TJson& object, const char* x, const char* y) { return {Number(object, x), Number(object, y)}; }

// An empty object with room for its fields: made anew for every graphic and
// primitive, it would otherwise grow field by field.
TJson ObjectWithRoom(std::size_t fields) {
  TJson object = TJson::object();
  object.get_ref<TJson::object_t&>().reserve(fields);
  return object;
}

// Whole numbers are written as such, as the host's coordinates are.
TJson NumberJson(double value) {
  // 250.0 is written as 250 and 2.5 stays 2.5; NaN fails the equality test, and the 9e15 bound
  // keeps infinities out and keeps the conversion to long long exact.
  const double whole = std::nearbyint(value);
  if (whole == value && std::abs(whole) < 9.0e15) return static_cast<long long>(whole);
  return value;
}

void SetPoint(TJson& object, const char* x, const char* y, TDrawPoint point) {
  object[x] = NumberJson(point.X);
  object[y] = NumberJson(point.Y);
}

template <class Kind>
struct TKindName {
  Kind Value;
  const char* Name;
};

constexpr TKindName<ESchGraphic> cSchGraphics[] = {{ESchGraphic::Rectangle, "rectangle"},
                                                   {ESchGraphic::Line, "line"},
                                                   {ESchGraphic::Polyline, "polyline"},
                                                   {ESchGraphic::Arc, "arc"},
                                                   {ESchGraphic::Text, "text"}};
constexpr TKindName<EPcbShape> cPcbShapes[] = {
    {EPcbShape::Line, "line"}, {EPcbShape::Arc, "arc"}, {EPcbShape::Text, "text"}};

template <class Kind, std::size_t N>
Kind KindNamed(const TKindName<Kind> (&kinds)[N], const std::string& name, Kind other) {
  for (const auto& kind : kinds)
    if (name == kind.Name) return kind.Value;
  return other;
}

template <class Kind, std::size_t N>
const char* NameOf(const TKindName<Kind> (&kinds)[N], Kind value) {
  for (const auto& kind : kinds)
    if (kind.Value == value) return kind.Name;
  return "";
}

void SetArc(TJson& object, TDrawPoint centre, double radius, double start, double end) {
  SetPoint(object, "x", "y", centre);
  object["radius"] = NumberJson(radius);
  object["startAngle"] = NumberJson(start);
  object["endAngle"] = NumberJson(end);
}

}  // namespace

// ---- symbols

TSchGraphic ReadSchGraphic(const TJson& g) {
  TSchGraphic out;
  // Every field is read whatever the kind, and the struct's own defaults serve as fallbacks:
  // EndAngle 360, Height 5, LineWidth 1, Filled true.
  out.Kind = KindNamed(cSchGraphics, Text(g, "kind"), ESchGraphic::Other);
  out.From = Point(g, "x1", "y1");
  out.To = Point(g, "x2", "y2");
  out.At = Point(g, "x", "y");
  // A point entry that is not an object reads as (0, 0), because Find returns null for it.
  if (const TJson* points = Find(g, "points"); points && points->is_array())
    for (const TJson& point : *points) out.Points.push_back(Point(point, "x", "y"));
  out.Radius = Number(g, "radius");
  out.StartAngle = Number(g, "startAngle");
  out.EndAngle = Number(g, "endAngle", out.EndAngle);
  out.Text = Text(g, "text");
  out.Height = Number(g, "height", out.Height);
  out.LineWidth = Number(g, "lineWidth", out.LineWidth);
  out.Filled = Flag(g, "filled").value_or(out.Filled);
  return out;
}

std::string SchGraphicKindName(const TJson& graphic) { return Text(graphic, "kind"); }

std::vector<TSchGraphic> SchGraphicsOf(const TSymbol& symbol) {
  std::vector<TSchGraphic> out;
  // A symbol with no graphics, or with graphics that are not an array, gives an empty list rather
  // than an error.
  if (!symbol.Graphics || !symbol.Graphics->is_array()) return out;
  out.reserve(symbol.Graphics->size());
  for (const TJson& graphic : *symbol.Graphics) out.push_back(ReadSchGraphic(graphic));
  return out;
}

TJson SchGraphicJson(const TSchGraphic& g) {
  TJson out = ObjectWithRoom(8);
  out["kind"] = NameOf(cSchGraphics, g.Kind);
  switch (g.Kind) {
    case ESchGraphic::Rectangle:
    case ESchGraphic::Line:
      SetPoint(out, "x1", "y1", g.From);
      SetPoint(out, "x2", "y2", g.To);
      // Only rectangles carry "filled"; lines share the corner fields but not this one.
      if (g.Kind == ESchGraphic::Rectangle) out["filled"] = g.Filled;
      break;
    case ESchGraphic::Polyline: {
      // The reference points at the array stored inside out, so the points emplaced below land in
      // the document itself.
      TJson& points = out["points"] = TJson::array();
      points.get_ref<TJson::array_t&>().reserve(g.Points.size());
      for (const TDrawPoint& point : g.Points) SetPoint(points.emplace_back(ObjectWithRoom(2)), "x", "y", point);
      break;
    }
    case ESchGraphic::Arc:
      SetArc(out, g.At, g.Radius, g.StartAngle, g.EndAngle);
      break;
    case ESchGraphic::Text:
      out["text"] = g.Text;
      SetPoint(out, "x", "y", g.At);
      out["height"] = NumberJson(g.Height);
      // Text returns early, so a text object never gets a "lineWidth".
      return out;
    case ESchGraphic::Other:
      break;
  }
  // This is reached for rectangles, lines, polylines, arcs and Other, so an Other object holds
  // only "kind" and "lineWidth".
  out["lineWidth"] = NumberJson(g.LineWidth);
  return out;
}

TPinShow PinShowOf(const TSymbolPin& pin) {
  TPinShow show;
  // Name stays unset when the key is absent, because its default depends on the drawing.
  show.Name = Flag(pin.Extra, "showName");
  show.Designator = Flag(pin.Extra, "showDesignator").value_or(true);
  show.Hidden = Flag(pin.Extra, "hidden").value_or(false);
  // A unit written with a fraction or as text is ignored, and Unit stays unset.
  if (const TJson* unit = Find(pin.Extra, "unit"); unit && unit->is_number_integer()) show.Unit = unit->get<long long>();
  return show;
}

TSchPinPlace PinPlaceOf(const TSymbolPin& pin) { return pin.Place.value_or(TSchPinPlace{0, 0, 0, 0, {}}); }

// Only a given name, a false designator, a given unit or a true hidden flag is written; keys
// already in Extra are never erased, so an existing "hidden": true survives a show with Hidden
// false.
void SetPinShow(TSymbolPin& pin, const TPinShow& show) {
  if (show.Name) pin.Extra["showName"] = *show.Name;
  if (!show.Designator) pin.Extra["showDesignator"] = false;
  if (show.Unit) pin.Extra["unit"] = *show.Unit;
  if (show.Hidden) pin.Extra["hidden"] = true;
}

// ---- footprints

TPcbShape PcbShapeOf(const TPcbDrawn& drawn) {
  const TJson& g = drawn.Extra;
  TPcbShape out;
  // The kind comes from the drawn object's own field, while all geometry is taken from Extra.
  out.Kind = KindNamed(cPcbShapes, drawn.Kind, EPcbShape::Other);
  out.Layer = drawn.Layer;
  out.From = Point(g, "x1", "y1");
  out.To = Point(g, "x2", "y2");
  out.At = Point(g, "x", "y");
  out.Radius = Number(g, "radius");
  out.StartAngle = Number(g, "startAngle");
  // Without an "endAngle" the arc stays a full 360-degree circle; a missing width or height reads
  // as 0.
  out.EndAngle = Number(g, "endAngle", out.EndAngle);
  out.Width = Number(g, "width");
  out.Text = Text(g, "text");
  out.Height = Number(g, "height");
  return out;
}

std::shared_ptr<const TPcbDrawn> MakePcbDrawn(const TPcbShape& shape) {
  auto drawn = std::make_shared<TPcbDrawn>();
  drawn->Kind = NameOf(cPcbShapes, shape.Kind);
  drawn->Layer = shape.Layer;
  // Six fields cover an arc, the largest case: x, y, radius, startAngle, endAngle and width.
  TJson& g = drawn->Extra = ObjectWithRoom(6);
  switch (shape.Kind) {
    case EPcbShape::Line:
      SetPoint(g, "x1", "y1", shape.From);
      SetPoint(g, "x2", "y2", shape.To);
      break;
    case EPcbShape::Arc:
      SetArc(g, shape.At, shape.Radius, shape.StartAngle, shape.EndAngle);
      break;
    case EPcbShape::Text:
      g["text"] = shape.Text;
      SetPoint(g, "x", "y", shape.At);
      g["height"] = NumberJson(shape.Height);
      // A text object is given a width only when it is positive, so a zero width is omitted.
      if (shape.Width > 0) g["width"] = NumberJson(shape.Width);
      return drawn;
    case EPcbShape::Other:
      break;
  }
  g["width"] = NumberJson(shape.Width);
  return drawn;
}

double FootprintHeightOf(const TPcbFootprint& footprint) {
  double height = 0;
  // Heights of zero or below never raise the maximum; with bodies of 0 and 1200, the result is
  // 1200, and with no positive body the footprint's own Height is used.
  for (const TPcbBody& body : footprint.Bodies) height = std::max(height, static_cast<double>(body.Height));
  return height > 0 ? height : static_cast<double>(footprint.Height);
}

}  // namespace qh
