#include "hostapp/formats/kicad/SymbolWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "hostapp/formats/kicad/HostJson.h"

namespace qh::kicad {

namespace {

// Host schematic lengths are 1/100 inch: 0.254 mm each, exact to 4 places.
constexpr double cMmPerSymbolUnit = 0.254;
constexpr int cSymbolDecimals = 4;
constexpr double cPi = 3.14159265358979323846;
// KiCad's default text size on symbols, and the space between stacked fields.
constexpr double cTextSize = 1.27;
constexpr double cFieldStep = 2.54;

std::string Mm(double symbolUnits) { return NumberText(symbolUnits * cMmPerSymbolUnit, cSymbolDecimals); }

TSOut Pair(const char* head, const std::string& a, const std::string& b) {
  return TSOut::List(head).Add(TSOut::Atom(a)).Add(TSOut::Atom(b));
}

TSOut Font() {
  return TSOut::List("font").Add(Pair("size", NumberText(cTextSize, 2), NumberText(cTextSize, 2)));
}

struct TTextLook {
  bool Hidden = false;
  bool JustifyLeft = false;
};

TSOut Effects(TTextLook look) {
  TSOut effects = TSOut::List("effects").Add(Font());
  if (look.JustifyLeft) effects.Add(TSOut::List("justify").Add(TSOut::Atom("left")));
  if (look.Hidden) effects.Add(TSOut::Atom("hide"));
  return effects;
}

TSOut Stroke(double widthMm) {
  return TSOut::List("stroke")
      .Add(TSOut::List("width").Add(TSOut::Atom(NumberText(widthMm, cSymbolDecimals))))
      .Add(TSOut::List("type").Add(TSOut::Atom("default")))
      .Add(TSOut::List("color").Add(TSOut::Atom("0")).Add(TSOut::Atom("0")).Add(TSOut::Atom("0")).Add(TSOut::Atom("0")));
}

TSOut Fill(const char* type) { return TSOut::List("fill").Add(TSOut::List("type").Add(TSOut::Atom(type))); }

TSOut At(const std::string& x, const std::string& y, int angle) {
  return TSOut::List("at").Add(TSOut::Atom(x)).Add(TSOut::Atom(y)).Add(TSOut::Atom(std::to_string(angle)));
}

TSOut Property(const TSymbolField& field, int id, TSOut at, bool justifyLeft) {
  return TSOut::List("property")
      .Add(TSOut::Quoted(field.Key))
      .Add(TSOut::Quoted(field.Value))
      .Add(TSOut::List("id").Add(TSOut::Atom(std::to_string(id))))
      .Add(std::move(at))
      .Add(Effects({.Hidden = field.Hidden, .JustifyLeft = justifyLeft}));
}

// The head of a list node, or "".
std::string_view HeadOf(const TSOut& node) {
  if (node.Kind != ENodeKind::List || node.Items.empty() || node.Items[0].Kind == ENodeKind::List) return {};
  return node.Items[0].Text;
}

// The second element's text: the name of a "(symbol NAME ...)" or the key
// of a "(property KEY VALUE ...)".
std::string_view NameOf(const TSOut& node) {
  return node.Items.size() > 1 && node.Items[1].Kind != ENodeKind::List ? std::string_view(node.Items[1].Text)
                                                                         : std::string_view();
}

TSOut* FindProperty(TSOut& symbol, std::string_view key) {
  for (TSOut& item : symbol.Items)
    if (HeadOf(item) == "property" && NameOf(item) == key) return &item;
  return nullptr;
}

// ---- Host drawings ----

// Electrical types of the host's pins in KiCad's words.
constexpr std::array<std::pair<std::string_view, const char*>, 9> cElectrical = {{
    {"input", "input"},
    {"output", "output"},
    {"io", "bidirectional"},
    {"hiz", "tri_state"},
    {"passive", "passive"},
    {"power", "power_in"},
    {"open collector", "open_collector"},
    {"open emitter", "open_emitter"},
    {"", "passive"},
}};

const char* KicadElectrical(std::string_view host) {
  for (const auto& [name, kicad] : cElectrical)
    if (host == name) return kicad;
  return nullptr;
}

// Quarter turns of a host pin's orientation as a direction.
constexpr std::array<std::array<int, 2>, 4> cDirections = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

// What the drawing covers, in host units.
class TBounds {
 public:
  void Take(double x, double y) {
    left_ = std::min(left_, x);
    right_ = std::max(right_, x);
    bottom_ = std::min(bottom_, y);
    top_ = std::max(top_, y);
  }
  bool Empty() const { return left_ > right_; }
  double Left() const { return Empty() ? 0 : left_; }
  double Top() const { return Empty() ? 0 : top_; }
  double Bottom() const { return Empty() ? 0 : bottom_; }

 private:
  double left_ = std::numeric_limits<double>::max();
  double right_ = std::numeric_limits<double>::lowest();
  double bottom_ = std::numeric_limits<double>::max();
  double top_ = std::numeric_limits<double>::lowest();
};

class THostSymbol {
 public:
  THostSymbol(const rapidjson::Value& component, const TProblemSink& problems)
      : component_(component), problems_(problems) {}

  TSOut Build(const TSymbolFields& fields) {
    TSOut drawing = Unit("0_1", [&](TSOut& unit) { AddGraphics(unit); });
    TSOut pins = Unit("1_1", [&](TSOut& unit) { AddPins(unit); });
    TSOut symbol = TSOut::List("symbol").Add(TSOut::Quoted(fields.Name));
    // Symbols drawn from lines carry their meaning in the drawing: like
    // the host's painter, they show no pin names.
    if (!HasRectangle()) symbol.Add(TSOut::List("pin_names").Add(TSOut::Atom("hide")));
    symbol.Add(TSOut::List("in_bom").Add(TSOut::Atom("yes")));
    symbol.Add(TSOut::List("on_board").Add(TSOut::Atom("yes")));
    AddFields(symbol, fields);
    drawing.Items[1].Text = fields.Name + "_0_1";
    pins.Items[1].Text = fields.Name + "_1_1";
    symbol.Add(std::move(drawing));
    symbol.Add(std::move(pins));
    return symbol;
  }

 private:
  template <class Fill>
  TSOut Unit(const char* suffix, Fill&& fill) {
    TSOut unit = TSOut::List("symbol").Add(TSOut::Quoted(suffix));
    fill(unit);
    return unit;
  }

  bool HasRectangle() const {
    for (const rapidjson::Value& g : Objects(component_, "graphics"))
      if (Text(g, "kind") == "rectangle") return true;
    return false;
  }

  // Reference above the drawing, Value and the shown fields below it, the
  // hidden ones at its origin.
  void AddFields(TSOut& symbol, const TSymbolFields& fields) const {
    const double left = bounds_.Left() * cMmPerSymbolUnit;
    double below = bounds_.Bottom() * cMmPerSymbolUnit - cFieldStep;
    int id = 0;
    for (const TSymbolField& field : fields.Fields) {
      const bool reference = field.Key == "Reference";
      if (field.Hidden) {
        symbol.Add(Property(field, id++, At("0", "0", 0), false));
        continue;
      }
      const double y = reference ? bounds_.Top() * cMmPerSymbolUnit + cFieldStep / 2 : below;
      if (!reference) below -= cFieldStep;
      symbol.Add(Property(field, id++, At(NumberText(left, cSymbolDecimals), NumberText(y, cSymbolDecimals), 0), true));
    }
  }

  void AddPins(TSOut& unit) {
    for (const rapidjson::Value& pin : Objects(component_, "pins")) unit.Add(Pin(pin));
  }

  TSOut Pin(const rapidjson::Value& pin) {
    const std::string number = Text(pin, "designator");
    const std::string electrical = Text(pin, "electrical");
    const char* type = KicadElectrical(electrical);
    if (!type) {
      problems_("pin " + number + ": electrical type \"" + electrical + "\" is written as unspecified");
      type = "unspecified";
    }
    const long long orientation = ((Number(pin, "orientation", 0) % 4) + 4) % 4;
    const auto& direction = cDirections[static_cast<std::size_t>(orientation)];
    const double x = static_cast<double>(Number(pin, "x", 0)), y = static_cast<double>(Number(pin, "y", 0));
    const double length = static_cast<double>(Number(pin, "length", 0));
    // KiCad places a pin by its outer end and points it back at the body.
    const double endX = x + length * direction[0], endY = y + length * direction[1];
    bounds_.Take(x, y);
    bounds_.Take(endX, endY);
    TSOut out = TSOut::List("pin").Add(TSOut::Atom(type)).Add(TSOut::Atom("line"));
    out.Add(At(Mm(endX), Mm(endY), static_cast<int>((orientation + 2) % 4) * 90));
    out.Add(TSOut::List("length").Add(TSOut::Atom(Mm(length))));
    if (Flag(pin, "hidden", false)) out.Add(TSOut::Atom("hide"));
    const std::string name = Text(pin, "name");
    out.Add(TSOut::List("name").Add(TSOut::Quoted(name.empty() ? "~" : name)).Add(Effects({})));
    out.Add(TSOut::List("number").Add(TSOut::Quoted(number)).Add(Effects({})));
    return out;
  }

  void AddGraphics(TSOut& unit) {
    for (const rapidjson::Value& g : Objects(component_, "graphics")) {
      const std::string kind = Text(g, "kind");
      if (kind == "rectangle") unit.Add(Rectangle(g));
      else if (kind == "line") unit.Add(Polyline({Point(g, "x1", "y1"), Point(g, "x2", "y2")}, g));
      else if (kind == "polyline") unit.Add(Polyline(PointsOf(g), g));
      else if (kind == "arc") unit.Add(Arc(g));
      else if (kind == "text") unit.Add(TextGraphic(g));
      else problems_("a graphic of kind \"" + kind + "\" has no KiCad form and is left out");
    }
  }

  struct TXy {
    double X, Y;
  };

  TXy Point(const rapidjson::Value& g, const char* x, const char* y) {
    const TXy p{static_cast<double>(Number(g, x, 0)), static_cast<double>(Number(g, y, 0))};
    bounds_.Take(p.X, p.Y);
    return p;
  }

  std::vector<TXy> PointsOf(const rapidjson::Value& g) {
    std::vector<TXy> points;
    for (const rapidjson::Value& p : Objects(g, "points")) points.push_back(Point(p, "x", "y"));
    return points;
  }

  static double StrokeMm(const rapidjson::Value& g) {
    return static_cast<double>(Number(g, "lineWidth", 1)) * cMmPerSymbolUnit;
  }

  TSOut Rectangle(const rapidjson::Value& g) {
    const TXy a = Point(g, "x1", "y1"), b = Point(g, "x2", "y2");
    return TSOut::List("rectangle")
        .Add(Pair("start", Mm(a.X), Mm(a.Y)))
        .Add(Pair("end", Mm(b.X), Mm(b.Y)))
        .Add(Stroke(StrokeMm(g)))
        .Add(Fill(Flag(g, "filled", true) ? "background" : "none"));
  }

  static TSOut Polyline(const std::vector<TXy>& points, const rapidjson::Value& g) {
    TSOut pts = TSOut::List("pts");
    for (const TXy& p : points) pts.Add(Pair("xy", Mm(p.X), Mm(p.Y)));
    return TSOut::List("polyline").Add(std::move(pts)).Add(Stroke(StrokeMm(g))).Add(Fill("none"));
  }

  // Counter-clockwise from the start angle to the end angle; equal angles
  // or a whole turn make a circle.
  TSOut Arc(const rapidjson::Value& g) {
    const TXy centre = Point(g, "x", "y");
    const double radius = static_cast<double>(Number(g, "radius", 0));
    bounds_.Take(centre.X - radius, centre.Y - radius);
    bounds_.Take(centre.X + radius, centre.Y + radius);
    const double start = static_cast<double>(Number(g, "startAngle", 0));
    double end = static_cast<double>(Number(g, "endAngle", 0));
    if (start == end || std::abs(end - start) >= 360)
      return TSOut::List("circle")
          .Add(Pair("center", Mm(centre.X), Mm(centre.Y)))
          .Add(TSOut::List("radius").Add(TSOut::Atom(Mm(radius))))
          .Add(Stroke(StrokeMm(g)))
          .Add(Fill("none"));
    while (end <= start) end += 360;
    const auto on = [&](double degrees) {
      const double rad = degrees * cPi / 180.0;
      return TXy{centre.X + radius * std::cos(rad), centre.Y + radius * std::sin(rad)};
    };
    const TXy a = on(start), m = on((start + end) / 2), b = on(end);
    return TSOut::List("arc")
        .Add(Pair("start", Mm(a.X), Mm(a.Y)))
        .Add(Pair("mid", Mm(m.X), Mm(m.Y)))
        .Add(Pair("end", Mm(b.X), Mm(b.Y)))
        .Add(Stroke(StrokeMm(g)))
        .Add(Fill("none"));
  }

  TSOut TextGraphic(const rapidjson::Value& g) {
    const TXy at = Point(g, "x", "y");
    const std::string size = Mm(static_cast<double>(Number(g, "height", 5)));
    return TSOut::List("text")
        .Add(TSOut::Quoted(Text(g, "text")))
        .Add(At(Mm(at.X), Mm(at.Y), 0))
        .Add(TSOut::List("effects")
                 .Add(TSOut::List("font").Add(Pair("size", size, size)))
                 .Add(TSOut::List("justify").Add(TSOut::Atom("left"))));
  }

  const rapidjson::Value& component_;
  const TProblemSink& problems_;
  TBounds bounds_;
};

// ---- KiCad symbols written back ----

void SetHidden(TSOut& property, bool hidden) {
  TSOut* effects = nullptr;
  for (TSOut& item : property.Items)
    if (HeadOf(item) == "effects") effects = &item;
  if (!effects) effects = &property.Add(Effects({}));
  auto& items = effects->Items;
  items.erase(std::remove_if(items.begin() + 1, items.end(),
                             [](const TSOut& item) {
                               return (item.Kind != ENodeKind::List && item.Text == "hide") || HeadOf(item) == "hide";
                             }),
              items.end());
  if (hidden) effects->Add(TSOut::Atom("hide"));
}

void SetId(TSOut& property, int id) {
  for (TSOut& part : property.Items)
    if (HeadOf(part) == "id" && part.Items.size() > 1) part.Items[1] = TSOut::Atom(std::to_string(id));
}

int NextPropertyId(const TSOut& symbol) {
  int next = 0;
  for (const TSOut& item : symbol.Items) {
    if (HeadOf(item) != "property") continue;
    for (const TSOut& part : item.Items)
      if (HeadOf(part) == "id" && part.Items.size() > 1) next = std::max(next, std::atoi(part.Items[1].Text.c_str()) + 1);
  }
  return next;
}

// Properties go before the symbol's units, as KiCad writes them.
void InsertBeforeUnits(TSOut& symbol, TSOut item) {
  auto at = std::find_if(symbol.Items.begin() + 1, symbol.Items.end(),
                         [](const TSOut& child) { return HeadOf(child) == "symbol"; });
  symbol.Items.insert(at, std::move(item));
}

void SetFields(TSOut& symbol, const TSymbolFields& fields) {
  for (const TSymbolField& field : fields.Fields) {
    if (TSOut* existing = FindProperty(symbol, field.Key)) {
      if (existing->Items.size() > 2) existing->Items[2] = TSOut::Quoted(field.Value);
      SetHidden(*existing, field.Hidden);
      continue;
    }
    InsertBeforeUnits(symbol, Property(field, NextPropertyId(symbol), At("0", "0", 0), false));
  }
}

// The symbol and its units ("OLD_1_1") under a new name.
void Rename(TSOut& symbol, const std::string& name) {
  const std::string old(NameOf(symbol));
  symbol.Items[1] = TSOut::Quoted(name);
  for (TSOut& unit : symbol.Items)
    if (HeadOf(unit) == "symbol" && NameOf(unit).substr(0, old.size() + 1) == old + "_")
      unit.Items[1].Text = name + unit.Items[1].Text.substr(old.size());
}

TSOut ParseSymbol(std::string_view text, const std::string& name) {
  const TSExpr tree = TSExpr::Parse(text, name);
  const std::uint32_t root = tree.Roots().front();
  if (tree.Head(root) != "symbol" || tree.Node(root).Count < 2)
    throw EKicadFormat(name, static_cast<int>(tree.Node(root).Line), "the text is not a KiCad symbol");
  return CopyTree(tree, root);
}

// A derived symbol as a whole one: its base's drawing under its own
// properties.
TSOut Flatten(TSOut base, const TSOut& derived) {
  std::erase_if(base.Items, [](const TSOut& item) { return HeadOf(item) == "extends"; });
  for (const TSOut& item : derived.Items) {
    if (HeadOf(item) != "property") continue;
    if (TSOut* existing = FindProperty(base, NameOf(item))) *existing = item;
    else InsertBeforeUnits(base, item);
  }
  return base;
}

}  // namespace

std::string NumberText(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out(text);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out == "-0" ? "0" : out;
}

TSymbolWriter::TSymbolWriter() {
  library_ = TSOut::List("kicad_symbol_lib");
  library_.Add(TSOut::List("version").Add(TSOut::Atom(std::to_string(cSymbolLibVersion))));
  library_.Add(TSOut::List("generator").Add(TSOut::Atom(cGenerator)));
}

void TSymbolWriter::AddHostSymbol(const rapidjson::Value& component, const TSymbolFields& fields,
                                  const TProblemSink& problems) {
  library_.Add(THostSymbol(component, problems).Build(fields));
}

void TSymbolWriter::AddKicadSymbol(std::string_view source, std::string_view base, const TSymbolFields& fields) {
  TSOut symbol = ParseSymbol(source, fields.Name);
  if (!base.empty()) symbol = Flatten(ParseSymbol(base, fields.Name), symbol);
  Rename(symbol, fields.Name);
  SetFields(symbol, fields);
  library_.Add(std::move(symbol));
}

void TSymbolWriter::AddDerivedSymbol(const std::string& parent, const TSymbolFields& fields) {
  TSOut& parentSymbol = library_.Items.back();
  TSOut symbol = TSOut::List("symbol").Add(TSOut::Quoted(fields.Name));
  symbol.Add(TSOut::List("extends").Add(TSOut::Quoted(parent)));
  int id = 0;
  for (const TSymbolField& field : fields.Fields) {
    // In the parent's places, so that the alias looks like it.
    TSOut property = Property(field, id, At("0", "0", 0), false);
    if (const TSOut* shared = FindProperty(parentSymbol, field.Key)) {
      property = *shared;
      if (property.Items.size() > 2) property.Items[2] = TSOut::Quoted(field.Value);
      SetHidden(property, field.Hidden);
      SetId(property, id);
    }
    ++id;
    symbol.Add(std::move(property));
  }
  library_.Add(std::move(symbol));
}

}  // namespace qh::kicad
