/*
 * Parses KiCad S-expression text, through TSExpr, into TSymbolLibrary and TFootprint values.
 * TNodes wraps one parsed tree with typed accessors that throw EKicadFormat carrying the file and
 * the line of the list at fault; every reader goes through it. Symbols are read by TSymbolReader,
 * a table from element head to member function that recurses into nested unit symbols, passing
 * their unit and body style down to pins and graphics. Footprints go through a graphic kind table
 * and a second table of element readers. Older file forms (centre-and-angle arcs, a "module" root,
 * bare "hide" atoms) are turned into the newer shapes while reading.
 */
#include "hostapp/formats/kicad/KicadReader.h"

#include <charconv>
#include <cmath>

namespace qh::kicad {

const std::string& TSymbol::Property(const std::string& key) const {
  // A missing key yields a reference to this static empty string, which lives for the whole
  // program, so callers may keep the reference.
  static const std::string cNone;
  for (const TProperty& property : Properties)
    if (property.Key == key) return property.Value;
  return cNone;
}

namespace {

using TIndex = std::uint32_t;

// Reads the elements of one parsed file, failing with the line of the node
// that is wrong.
class TNodes {
 public:
  // Only a reference is kept, so the tree must outlive this object; both readers below keep the
  // two as locals of one function.
  explicit TNodes(const TSExpr& tree) : tree_(tree) {}

  const TSExpr& Tree() const { return tree_; }
  const TSNode& Node(TIndex index) const { return tree_.Node(index); }
  std::string_view Head(TIndex list) const { return tree_.Head(list); }
  TIndex Find(TIndex list, std::string_view name) const { return tree_.Find(list, name); }
  TSExpr::TChildren Children(TIndex list) const { return tree_.Children(list); }

  [[noreturn]] void Fail(TIndex node, const std::string& problem) const {
    // The line is that of the node passed in, which callers make the enclosing list rather than
    // the bad atom.
    throw EKicadFormat(tree_.File(), static_cast<int>(Node(node).Line), problem);
  }

  // The atom at position of list, which must be there.
  std::string_view Atom(TIndex list, std::size_t position) const {
    // Position 0 is the head, so (layer F.Cu) holds "F.Cu" at place 1; a missing place or a nested
    // list there fails, e.g. "(layer ...) needs a value at place 1".
    const TIndex at = tree_.At(list, position);
    if (at == cNoNode || !Node(at).IsAtom())
      Fail(list, "(" + std::string(Head(list)) + " ...) needs a value at place " + std::to_string(position));
    return Node(at).Text;
  }
  std::string Text(TIndex list, std::size_t position) const { return std::string(Atom(list, position)); }

  double Number(TIndex list, std::size_t position) const {
    const std::string_view text = Atom(list, position);
    double value = 0;
    // std::from_chars rejects a leading '+', so it is stepped over here.
    const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // The whole atom must be consumed and finite: "1.5mm" fails on the end check, and "inf" or
    // "nan" parse but fail std::isfinite.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
      Fail(list, "\"" + std::string(text) + "\" in (" + std::string(Head(list)) + " ...) is not a number");
    return value;
  }
  // The number at position when the list has one there (not a word such
  // as "unlocked"), else fallback.
  double OptionalNumber(TIndex list, std::size_t position, double fallback) const {
    const TIndex at = tree_.At(list, position);
    // Only the first character decides: for (at 1 2 unlocked) the angle falls back, but a word
    // that starts with a digit still goes to Number and fails.
    if (at == cNoNode || Node(at).Kind != ENodeKind::Atom || Node(at).Text.empty()) return fallback;
    const char first = Node(at).Text[0];
    const bool numeric = (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.';
    return numeric ? Number(list, position) : fallback;
  }
  // (name N) inside list, or fallback without one.
  double NumberOf(TIndex list, std::string_view name, double fallback) const {
    const TIndex found = Find(list, name);
    // A present (name) without a value fails rather than falling back.
    return found == cNoNode ? fallback : Number(found, 1);
  }
  std::string TextOf(TIndex list, std::string_view name) const {
    const TIndex found = Find(list, name);
    return found == cNoNode ? std::string() : Text(found, 1);
  }
  // (name x y) as a point.
  TPoint PointOf(TIndex list) const { return {Number(list, 1), Number(list, 2)}; }
  TPoint PointOf(TIndex list, std::string_view name) const {
    const TIndex found = Find(list, name);
    // A missing element reads as the origin.
    return found == cNoNode ? TPoint{} : PointOf(found);
  }
  // (yes) / (no) flags: "(in_bom yes)".
  bool FlagOf(TIndex list, std::string_view name, bool fallback) const {
    const TIndex found = Find(list, name);
    if (found == cNoNode) return fallback;
    // A value other than "no", or no value at all as in "(in_bom)", counts as yes.
    return Node(found).Count < 2 || Atom(found, 1) != "no";
  }
  // Whether list holds the bare atom word (as "hide" in older files), or
  // a "(word yes)" list.
  bool HasWord(TIndex list, std::string_view word) const {
    // The first child that matches decides, whether a bare atom or a list with that head.
    for (TIndex child : Children(list)) {
      if (Node(child).Kind == ENodeKind::Atom && Node(child).Text == word) return true;
      if (Node(child).IsList() && Head(child) == word) return Node(child).Count < 2 || Atom(child, 1) != "no";
    }
    return false;
  }
  // Hidden by "hide" in the list itself or in its (effects ...).
  bool Hidden(TIndex list) const {
    if (HasWord(list, "hide")) return true;
    const TIndex effects = Find(list, "effects");
    return effects != cNoNode && HasWord(effects, "hide");
  }
  // The height of the font in (effects (font (size H W))).
  double FontHeight(TIndex list, double fallback) const {
    // Each missing level gives fallback; the first value of (size H W) is the height.
    const TIndex effects = Find(list, "effects");
    const TIndex font = effects == cNoNode ? cNoNode : Find(effects, "font");
    const TIndex size = font == cNoNode ? cNoNode : Find(font, "size");
    return size == cNoNode ? fallback : Number(size, 1);
  }
  // The points of (pts (xy X Y) ...).
  std::vector<TPoint> Points(TIndex list) const {
    std::vector<TPoint> points;
    const TIndex pts = Find(list, "pts");
    if (pts == cNoNode) return points;
    points.reserve(Node(pts).Count);
    for (TIndex xy : Children(pts))
      if (Node(xy).IsList() && Head(xy) == "xy") points.push_back(PointOf(xy));
    return points;
  }
  // A stroke width: (stroke (width W)) of newer files, (width W) of older.
  double StrokeWidth(TIndex list) const {
    const TIndex stroke = Find(list, "stroke");
    // With (stroke ...) its (width) is used, else the list's own (width), else 0; so (stroke (type
    // solid)) with no width anywhere gives 0.
    return NumberOf(stroke == cNoNode ? list : stroke, "width", NumberOf(list, "width", 0));
  }
  long Version(TIndex root) const {
    const TIndex version = Find(root, "version");
    if (version == cNoNode) return 0;
    const double number = Number(version, 1);
    // File versions are dates written as YYYYMMDD.
    if (number < 0 || number > 99999999 || number != std::floor(number))
      Fail(version, "\"" + std::string(Atom(version, 1)) + "\" is not a file version");
    return static_cast<long>(number);
  }

 private:
  const TSExpr& tree_;
};

TIndex OnlyRoot(const TSExpr& tree, std::initializer_list<std::string_view> heads, const char* what) {
  // Only the first root is checked; any later top-level lists are not read.
  const TIndex root = tree.Roots().front();
  for (std::string_view head : heads)
    if (tree.Head(root) == head) return root;
  throw EKicadFormat(tree.File(), static_cast<int>(tree.Node(root).Line),
                     "not a KiCad " + std::string(what) + " (it starts with (" + std::string(tree.Head(root)) + " ...))");
}

TProperty ReadProperty(const TNodes& in, TIndex node) {
  // Key and value are places 1 and 2; position and angle stay zero unless an (at X Y [ANGLE]) is
  // present.
  TProperty property{in.Text(node, 1), in.Text(node, 2), {}, 0, in.Hidden(node)};
  if (const TIndex at = in.Find(node, "at"); at != cNoNode) {
    property.At = in.PointOf(at);
    property.Angle = in.OptionalNumber(at, 3, 0);
  }
  return property;
}

// An arc through three points, from the centre and angles of older files.
std::vector<TPoint> ArcFromCentre(TPoint centre, double radius, double startDegrees, double endDegrees) {
  // The middle point lies at the mean of the two angles, so the arc runs in the direction given by
  // their order. Centre (0,0), radius 1, from 0 to 90 degrees gives (1,0), about (0.707,0.707) and
  // (0,1).
  const auto at = [&](double degrees) {
    const double rad = degrees * M_PI / 180.0;
    return TPoint{centre.X + radius * std::cos(rad), centre.Y + radius * std::sin(rad)};
  };
  return {at(startDegrees), at((startDegrees + endDegrees) / 2), at(endDegrees)};
}

// ---- Symbols ----

struct TUnitPlace {
  // Both stay zero when the name carries no unit and body style.
  int Unit = 0;
  int BodyStyle = 0;
};

// "NAME_U_B": the unit and body style of a sub-symbol.
TUnitPlace UnitOf(std::string_view name) {
  // The last two underscores delimit the numbers: "Device_R_0_1" gives unit 0, style 1. With fewer
  // than two underscores, or one only at the very start, both stay 0; a part that is not a number,
  // as in "A_x_1", leaves that field 0.
  const std::size_t second = name.rfind('_');
  const std::size_t first = second == std::string_view::npos || second == 0 ? std::string_view::npos
                                                                             : name.rfind('_', second - 1);
  TUnitPlace place;
  if (first == std::string_view::npos) return place;
  const std::string_view unit = name.substr(first + 1, second - first - 1), style = name.substr(second + 1);
  std::from_chars(unit.data(), unit.data() + unit.size(), place.Unit);
  std::from_chars(style.data(), style.data() + style.size(), place.BodyStyle);
  return place;
}

class TSymbolReader {
 public:
  // Holds references to the reader and to the symbol being filled; the reader must outlive each
  // Read call.
  TSymbolReader(const TNodes& in, TSymbol& symbol) : in_(in), symbol_(symbol) {}

  void Read(TIndex node, TUnitPlace place);

 private:
  using TRead = void (TSymbolReader::*)(TIndex, TUnitPlace);
  static const std::pair<std::string_view, TRead> cReaders[];

  void Property(TIndex node, TUnitPlace) { symbol_.Properties.push_back(ReadProperty(in_, node)); }
  void Extends(TIndex node, TUnitPlace) { symbol_.Extends = in_.Text(node, 1); }
  void Power(TIndex, TUnitPlace) { symbol_.Power = true; }
  // Absent leaves the symbol's own default; a value other than "no", or none, sets it true.
  void InBom(TIndex node, TUnitPlace) { symbol_.InBom = in_.Node(node).Count < 2 || in_.Atom(node, 1) != "no"; }
  void OnBoard(TIndex node, TUnitPlace) { symbol_.OnBoard = in_.Node(node).Count < 2 || in_.Atom(node, 1) != "no"; }
  void PinNumbers(TIndex node, TUnitPlace) { symbol_.PinNumbersHidden = in_.HasWord(node, "hide"); }
  void PinNames(TIndex node, TUnitPlace) { symbol_.PinNamesHidden = in_.HasWord(node, "hide"); }

  void Unit(TIndex node, TUnitPlace) {
    const TUnitPlace place = UnitOf(in_.Atom(node, 1));
    // UnitCount ends as the highest unit number among the nested units, and DeMorgan is set once
    // any body style above 1 appears.
    symbol_.UnitCount = std::max(symbol_.UnitCount, place.Unit);
    symbol_.DeMorgan = symbol_.DeMorgan || place.BodyStyle > 1;
    // The nested unit's children are read into the same symbol, tagged with this place, so its
    // pins and graphics carry its unit.
    Read(node, place);
  }

  void Pin(TIndex node, TUnitPlace place) {
    TPin pin;
    pin.Electrical = in_.Text(node, 1);
    pin.Shape = in_.Text(node, 2);
    const TIndex at = in_.Find(node, "at");
    // The position is required: a pin without (at ...) fails the whole library.
    if (at == cNoNode) in_.Fail(node, "a pin needs (at X Y ANGLE)");
    pin.At = in_.PointOf(at);
    pin.Angle = in_.OptionalNumber(at, 3, 0);
    pin.Length = in_.NumberOf(node, "length", 0);
    pin.Name = in_.TextOf(node, "name");
    pin.Number = in_.TextOf(node, "number");
    // Both a bare "hide" and "(hide yes)" hide the pin.
    pin.Hidden = in_.HasWord(node, "hide");
    pin.Unit = place.Unit;
    pin.BodyStyle = place.BodyStyle;
    symbol_.Pins.push_back(std::move(pin));
  }

  TSymbolGraphic& Graphic(TIndex node, ESymbolGraphic kind, TUnitPlace place) {
    // The returned reference points into Graphics and is only good until the next element is
    // appended, so each caller finishes with it first.
    TSymbolGraphic& graphic = symbol_.Graphics.emplace_back();
    graphic.Kind = kind;
    graphic.Width = in_.StrokeWidth(node);
    const TIndex fill = in_.Find(node, "fill");
    // No (fill) gives "none"; a (fill) without (type) gives an empty string.
    graphic.Fill = fill == cNoNode ? "none" : in_.TextOf(fill, "type");
    graphic.Unit = place.Unit;
    graphic.BodyStyle = place.BodyStyle;
    return graphic;
  }

  void Rectangle(TIndex node, TUnitPlace place) {
    Graphic(node, ESymbolGraphic::Rectangle, place).Points = {in_.PointOf(node, "start"), in_.PointOf(node, "end")};
  }
  void Polyline(TIndex node, TUnitPlace place) { Graphic(node, ESymbolGraphic::Polyline, place).Points = in_.Points(node); }
  void Bezier(TIndex node, TUnitPlace place) { Graphic(node, ESymbolGraphic::Bezier, place).Points = in_.Points(node); }
  void Circle(TIndex node, TUnitPlace place) {
    TSymbolGraphic& circle = Graphic(node, ESymbolGraphic::Circle, place);
    circle.Points = {in_.PointOf(node, "center")};
    // A missing (radius) reads as 0.
    circle.Radius = in_.NumberOf(node, "radius", 0);
  }
  // (arc (start) (mid) (end)); older files give (radius (at) (length) (angles A B)).
  void Arc(TIndex node, TUnitPlace place) {
    TSymbolGraphic& arc = Graphic(node, ESymbolGraphic::Arc, place);
    const TIndex radius = in_.Find(node, "radius");
    // A (mid), or no (radius) at all, selects the three-point form; missing points then read as
    // the origin.
    if (in_.Find(node, "mid") != cNoNode || radius == cNoNode) {
      arc.Points = {in_.PointOf(node, "start"), in_.PointOf(node, "mid"), in_.PointOf(node, "end")};
      return;
    }
    const TIndex angles = in_.Find(radius, "angles");
    // The older form needs both angles and fails without them; a missing (length) makes a zero
    // radius.
    if (angles == cNoNode) in_.Fail(radius, "an arc's (radius ...) needs (angles START END)");
    arc.Points = ArcFromCentre(in_.PointOf(radius, "at"), in_.NumberOf(radius, "length", 0), in_.Number(angles, 1),
                               in_.Number(angles, 2));
  }
  void Text(TIndex node, TUnitPlace place) {
    TSymbolGraphic& text = Graphic(node, ESymbolGraphic::Text, place);
    text.Text = in_.Text(node, 1);
    text.Points = {in_.PointOf(node, "at")};
    // A text without font size gets height 1.27.
    text.TextSize = in_.FontHeight(node, 1.27);
  }

  const TNodes& in_;
  TSymbol& symbol_;
};

// Heads map to readers; any head not listed, and any atom, is passed over without error.
const std::pair<std::string_view, TSymbolReader::TRead> TSymbolReader::cReaders[] = {
    {"property", &TSymbolReader::Property},     {"extends", &TSymbolReader::Extends},
    {"power", &TSymbolReader::Power},           {"in_bom", &TSymbolReader::InBom},
    {"on_board", &TSymbolReader::OnBoard},      {"pin_numbers", &TSymbolReader::PinNumbers},
    {"pin_names", &TSymbolReader::PinNames},    {"symbol", &TSymbolReader::Unit},
    {"pin", &TSymbolReader::Pin},               {"rectangle", &TSymbolReader::Rectangle},
    {"polyline", &TSymbolReader::Polyline},     {"bezier", &TSymbolReader::Bezier},
    {"circle", &TSymbolReader::Circle},         {"arc", &TSymbolReader::Arc},
    {"text", &TSymbolReader::Text},
};

void TSymbolReader::Read(TIndex node, TUnitPlace place) {
  // Children are read in file order, so Pins and Graphics keep the file's order.
  for (TIndex child : in_.Children(node)) {
    if (!in_.Node(child).IsList()) continue;
    const std::string_view head = in_.Head(child);
    for (const auto& [name, read] : cReaders)
      if (head == name) (this->*read)(child, place);
  }
}

TSymbol ReadSymbol(const TNodes& in, TIndex node) {
  TSymbol symbol;
  symbol.Name = in.Text(node, 1);
  // The node's line is kept so that import messages can point at the symbol.
  symbol.Line = static_cast<int>(in.Node(node).Line);
  symbol.Source = std::string(in.Node(node).Text);
  TSymbolReader(in, symbol).Read(node, {});
  return symbol;
}

// ---- Footprints ----

// Points of the graphic kinds: where each kind keeps them.
std::vector<TPoint> GraphicPoints(const TNodes& in, TIndex node, EFootprintGraphic kind) {
  // A circle keeps its centre and a point on the rim, not a radius; lines and rectangles fall to
  // the default start and end pair.
  switch (kind) {
    case EFootprintGraphic::Circle:
      return {in.PointOf(node, "center"), in.PointOf(node, "end")};
    case EFootprintGraphic::Arc:
      return {in.PointOf(node, "start"), in.PointOf(node, "mid"), in.PointOf(node, "end")};
    case EFootprintGraphic::Poly:
    case EFootprintGraphic::Curve:
      return in.Points(node);
    case EFootprintGraphic::Text:
      return {in.PointOf(node, "at")};
    default:
      return {in.PointOf(node, "start"), in.PointOf(node, "end")};
  }
}

// Older arcs: (start CENTRE) (end FIRST-POINT) (angle DEGREES), y down.
std::vector<TPoint> LegacyArc(const TNodes& in, TIndex node) {
  // The radius and start angle come from the first point; the angle is added to the start. Centre
  // (0,0), first point (1,0), angle 90 gives (1,0), about (0.707,0.707) and (0,1).
  const TPoint centre = in.PointOf(node, "start"), first = in.PointOf(node, "end");
  const double radius = std::hypot(first.X - centre.X, first.Y - centre.Y);
  const double start = std::atan2(first.Y - centre.Y, first.X - centre.X) * 180.0 / M_PI;
  return ArcFromCentre(centre, radius, start, start + in.NumberOf(node, "angle", 0));
}

bool FilledGraphic(const TNodes& in, TIndex node) {
  const TIndex fill = in.Find(node, "fill");
  if (fill == cNoNode) return false;
  // The older form writes the fill as an atom, (fill solid); the newer one nests it, (fill (type
  // solid)); both are checked.
  const std::string type = in.Node(fill).Count > 1 && in.Node(in.Tree().At(fill, 1)).IsAtom()
                               ? in.Text(fill, 1)
                               : in.TextOf(fill, "type");
  // Only "solid" and "yes" count as filled; "none" or anything else does not.
  return type == "solid" || type == "yes";
}

TFootprintGraphic ReadFootprintGraphic(const TNodes& in, TIndex node, EFootprintGraphic kind) {
  TFootprintGraphic graphic;
  graphic.Kind = kind;
  graphic.Layer = in.TextOf(node, "layer");
  // Only an arc with an (angle) and no (mid) takes the older conversion; an arc with neither goes
  // through GraphicPoints.
  const bool legacyArc = kind == EFootprintGraphic::Arc && in.Find(node, "mid") == cNoNode &&
                         in.Find(node, "angle") != cNoNode;
  graphic.Points = legacyArc ? LegacyArc(in, node) : GraphicPoints(in, node, kind);
  graphic.Width = in.StrokeWidth(node);
  graphic.Filled = FilledGraphic(in, node);
  return graphic;
}

// (fp_text KIND "TEXT" (at X Y [ANGLE]) (layer L) ... (effects (font (size H W))))
TFootprintGraphic ReadFootprintText(const TNodes& in, TIndex node) {
  TFootprintGraphic text = ReadFootprintGraphic(in, node, EFootprintGraphic::Text);
  // Places 1 and 2 are the kind, such as "reference" or "value", and the text itself.
  text.TextKind = in.Text(node, 1);
  text.Text = in.Text(node, 2);
  // Footprint text without a font size gets height 1, not the 1.27 of symbols.
  text.TextHeight = in.FontHeight(node, 1);
  text.Hidden = in.Hidden(node);
  if (const TIndex at = in.Find(node, "at"); at != cNoNode) text.Angle = in.OptionalNumber(at, 3, 0);
  return text;
}

TDrill ReadDrill(const TNodes& in, TIndex node) {
  TDrill drill;
  std::size_t position = 1;
  // "(drill 0.8)" gives 0.8 by 0.8; "(drill oval 1 2)" gives 1 by 2; "(drill oval 1)" gives 1 by
  // 1; "(drill (offset 0 0.2))" gives width 0 because place 1 is a list.
  drill.Oval = in.Node(node).Count > 1 && in.Node(in.Tree().At(node, 1)).IsAtom() && in.Atom(node, 1) == "oval";
  if (drill.Oval) ++position;
  drill.Width = in.OptionalNumber(node, position, 0);
  drill.Height = drill.Oval ? in.OptionalNumber(node, position + 1, drill.Width) : drill.Width;
  drill.Offset = in.PointOf(node, "offset");
  return drill;
}

std::vector<std::string> AtomsOf(const TNodes& in, TIndex list) {
  std::vector<std::string> atoms;
  for (TIndex child : in.Children(list))
    if (in.Node(child).IsAtom() && child != in.Node(list).First) atoms.emplace_back(in.Node(child).Text);
  return atoms;
}

// The custom pad's drawing: (primitives (gr_poly ...) (gr_line ...) ...).
std::vector<TFootprintGraphic> ReadPadPrimitives(const TNodes& in, TIndex pad);

TPad ReadPad(const TNodes& in, TIndex node) {
  TPad pad;
  pad.Number = in.Text(node, 1);
  pad.Type = in.Text(node, 2);
  pad.Shape = in.Text(node, 3);
  const TIndex at = in.Find(node, "at");
  // A pad without (at ...) fails the whole footprint; a missing (size) reads as the origin and a
  // missing (drill) leaves the default.
  if (at == cNoNode) in.Fail(node, "a pad needs (at X Y)");
  pad.At = in.PointOf(at);
  pad.Angle = in.OptionalNumber(at, 3, 0);
  pad.Size = in.PointOf(node, "size");
  if (const TIndex drill = in.Find(node, "drill"); drill != cNoNode) pad.Drill = ReadDrill(in, drill);
  if (const TIndex layers = in.Find(node, "layers"); layers != cNoNode) pad.Layers = AtomsOf(in, layers);
  pad.RoundRectRatio = in.NumberOf(node, "roundrect_rratio", 0);
  pad.RectDelta = in.PointOf(node, "rect_delta");
  pad.Primitives = ReadPadPrimitives(in, node);
  return pad;
}

TModel ReadModel(const TNodes& in, TIndex node) {
  TModel model;
  model.Path = in.Text(node, 1);
  // Each entry is read from (name (xyz X Y Z)); an absent one leaves the model's default, while a
  // missing third number fails.
  const auto xyz = [&](std::string_view name, TPoint& point, double& z) {
    const TIndex list = in.Find(node, name);
    const TIndex values = list == cNoNode ? cNoNode : in.Find(list, "xyz");
    if (values == cNoNode) return;
    point = in.PointOf(values);
    z = in.Number(values, 3);
  };
  xyz("offset", model.Offset, model.OffsetZ);
  // Read after "offset", so when a file holds both, "at" wins.
  xyz("at", model.Offset, model.OffsetZ);  // older files name the offset "at", in inches
  xyz("scale", model.Scale, model.ScaleZ);
  xyz("rotate", model.Rotate, model.RotateZ);
  return model;
}

// What each footprint element is read into.
using TFootprintRead = void (*)(const TNodes&, TIndex, TFootprint&);

// The fp_ and gr_ heads map to the same kinds; the gr_ ones appear inside custom pad primitives.
const std::pair<std::string_view, EFootprintGraphic> cGraphicKinds[] = {
    {"fp_line", EFootprintGraphic::Line}, {"fp_rect", EFootprintGraphic::Rect},   {"fp_circle", EFootprintGraphic::Circle},
    {"fp_arc", EFootprintGraphic::Arc},   {"fp_poly", EFootprintGraphic::Poly},   {"fp_curve", EFootprintGraphic::Curve},
    {"gr_line", EFootprintGraphic::Line}, {"gr_rect", EFootprintGraphic::Rect},   {"gr_circle", EFootprintGraphic::Circle},
    {"gr_arc", EFootprintGraphic::Arc},   {"gr_poly", EFootprintGraphic::Poly},   {"gr_curve", EFootprintGraphic::Curve},
};

const EFootprintGraphic* GraphicKindOf(std::string_view head) {
  for (const auto& [name, kind] : cGraphicKinds)
    if (head == name) return &kind;
  return nullptr;
}

std::vector<TFootprintGraphic> ReadPadPrimitives(const TNodes& in, TIndex pad) {
  std::vector<TFootprintGraphic> out;
  const TIndex primitives = in.Find(pad, "primitives");
  if (primitives == cNoNode) return out;
  // Only graphic heads among the primitives are read; any other child is passed over.
  for (TIndex child : in.Children(primitives))
    if (const EFootprintGraphic* kind = in.Node(child).IsList() ? GraphicKindOf(in.Head(child)) : nullptr)
      out.push_back(ReadFootprintGraphic(in, child, *kind));
  return out;
}

// (property "Reference" "REF**" (at ..) (layer ..) ...) of newer files is
// also the footprint's text on that layer.
void ReadFootprintProperty(const TNodes& in, TIndex node, TFootprint& fp) {
  // Every property is kept as a property; only one with a (layer ...) also becomes visible text.
  fp.Properties.push_back(ReadProperty(in, node));
  if (in.Find(node, "layer") == cNoNode) return;
  TFootprintGraphic text = ReadFootprintGraphic(in, node, EFootprintGraphic::Text);
  // "Reference" and "Value" map to the text kinds fp_text uses; any other key becomes "user".
  text.TextKind = fp.Properties.back().Key == "Reference" ? "reference"
                  : fp.Properties.back().Key == "Value"   ? "value"
                                                          : "user";
  text.Text = fp.Properties.back().Value;
  text.TextHeight = in.FontHeight(node, 1);
  text.Hidden = in.Hidden(node);
  text.Angle = fp.Properties.back().Angle;
  fp.Graphics.push_back(std::move(text));
}

// The lambdas capture nothing, so they convert to plain function pointers for the table.
const std::pair<std::string_view, TFootprintRead> cFootprintReaders[] = {
    {"layer", [](const TNodes& in, TIndex n, TFootprint& fp) { fp.Layer = in.Text(n, 1); }},
    {"descr", [](const TNodes& in, TIndex n, TFootprint& fp) { fp.Description = in.Text(n, 1); }},
    {"tags", [](const TNodes& in, TIndex n, TFootprint& fp) { fp.Tags = in.Text(n, 1); }},
    {"generator", [](const TNodes& in, TIndex n, TFootprint& fp) { fp.Generator = in.Text(n, 1); }},
    {"attr", [](const TNodes& in, TIndex n, TFootprint& fp) { fp.Attributes = AtomsOf(in, n); }},
    {"property", ReadFootprintProperty},
    {"fp_text", [](const TNodes& in, TIndex n, TFootprint& fp) { fp.Graphics.push_back(ReadFootprintText(in, n)); }},
    {"pad", [](const TNodes& in, TIndex n, TFootprint& fp) { fp.Pads.push_back(ReadPad(in, n)); }},
    {"model", [](const TNodes& in, TIndex n, TFootprint& fp) { fp.Models.push_back(ReadModel(in, n)); }},
};

void ReadFootprintElement(const TNodes& in, TIndex node, TFootprint& fp) {
  const std::string_view head = in.Head(node);
  // Graphic heads are tried before the table; a head matched by neither is passed over.
  if (const EFootprintGraphic* kind = GraphicKindOf(head)) {
    fp.Graphics.push_back(ReadFootprintGraphic(in, node, *kind));
    return;
  }
  for (const auto& [name, read] : cFootprintReaders)
    if (head == name) return read(in, node, fp);
}

}  // namespace

TSymbolLibrary ReadSymbolLibrary(std::string_view text, const std::string& file) {
  const TSExpr tree = TSExpr::Parse(text, file);
  const TNodes in(tree);
  const TIndex root = OnlyRoot(tree, {"kicad_symbol_lib"}, "symbol library");
  TSymbolLibrary library;
  library.Version = in.Version(root);
  library.Generator = in.TextOf(root, "generator");
  // Only top-level symbols are taken here; nested unit symbols are read inside their parent by
  // TSymbolReader.
  for (TIndex child : in.Children(root))
    if (in.Node(child).IsList() && in.Head(child) == "symbol") library.Symbols.push_back(ReadSymbol(in, child));
  return library;
}

TFootprint ReadFootprint(std::string_view text, const std::string& file) {
  const TSExpr tree = TSExpr::Parse(text, file);
  const TNodes in(tree);
  const TIndex root = OnlyRoot(tree, {"footprint", "module"}, "footprint");
  TFootprint fp;
  // A "module" root marks a footprint in the older format.
  fp.Legacy = in.Head(root) == "module";
  // This name comes from the file's text; ReadFootprintFile replaces it with the file's name.
  fp.Name = in.Text(root, 1);
  fp.Version = in.Version(root);
  for (TIndex child : in.Children(root))
    if (in.Node(child).IsList()) ReadFootprintElement(in, child, fp);
  // The whole source text is kept with the footprint.
  fp.Source = std::string(text);
  return fp;
}

std::string FootprintNameOfFile(const std::string& path) {
  // Only '/' separates folders here, so a path split by backslashes keeps its folders in the name.
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  constexpr std::string_view cExtension = ".kicad_mod";
  // The extension is dropped only when something precedes it: "lib/R_0603.kicad_mod" gives
  // "R_0603", while ".kicad_mod" alone stays as it is.
  if (name.size() > cExtension.size() && name.ends_with(cExtension)) name.resize(name.size() - cExtension.size());
  return name;
}

}  // namespace qh::kicad
