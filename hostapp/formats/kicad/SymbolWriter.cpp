#include "hostapp/formats/kicad/SymbolWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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

TSRef Pair(TSExprTree& t, const char* head, std::string_view a, std::string_view b) {
  return t.List(head).Atom(a).Atom(b);
}

TSRef Font(TSExprTree& t) {
  static const std::string size = NumberText(cTextSize, 2);
  return t.List("font").Add(Pair(t, "size", size, size));
}

struct TTextLook {
  bool Hidden = false;
  bool JustifyLeft = false;
};

// On every pin and field: built once per library.
TSRef Effects(TSExprTree& t, TTextLook look) {
  static const char* const keys[2][2] = {{"effects", "effects hide"}, {"effects left", "effects left hide"}};
  return t.Repeated(keys[look.JustifyLeft][look.Hidden], [&](TSExprTree& tree) {
    TSRef effects = tree.List("effects").Add(Font(tree));
    if (look.JustifyLeft) effects.Add(tree.List("justify").Atom("left"));
    if (look.Hidden) effects.Atom("hide");
    return effects;
  });
}

TSRef Stroke(TSExprTree& t, double widthMm) {
  return t.List("stroke")
      .Add(t.List("width").Atom(NumberText(widthMm, cSymbolDecimals)))
      .Add(t.List("type").Atom("default"))
      .Add(t.List("color").Atom("0").Atom("0").Atom("0").Atom("0"));
}

TSRef Fill(TSExprTree& t, const char* type) { return t.List("fill").Add(t.List("type").Atom(type)); }

TSRef At(TSExprTree& t, std::string_view x, std::string_view y, int angle) {
  return t.List("at").Atom(x).Atom(y).Atom(std::to_string(angle));
}

TSRef Property(TSExprTree& t, const TSymbolField& field, int id, TSRef at, bool justifyLeft) {
  return t.List("property")
      .Quoted(field.Key)
      .Quoted(field.Value)
      .Add(t.List("id").Atom(std::to_string(id)))
      .Add(at)
      .Add(Effects(t, {.Hidden = field.Hidden, .JustifyLeft = justifyLeft}));
}

// A node built in a scratch tree, as a value to edit.
template <class Build>
TSOut Edited(Build&& build) {
  TSExprTree scratch;
  return scratch.ToOut(build(scratch).Index());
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
  THostSymbol(TSExprTree& tree, const rapidjson::Value& component, const TProblemSink& problems)
      : t_(tree), component_(component), problems_(problems) {}

  // The units first: their drawing places the fields.
  TSRef Build(const TSymbolFields& fields) {
    TSRef drawing = t_.List("symbol").Quoted(fields.Name + "_0_1");
    AddGraphics(drawing);
    TSRef pins = t_.List("symbol").Quoted(fields.Name + "_1_1");
    AddPins(pins);
    TSRef symbol = t_.List("symbol").Quoted(fields.Name);
    // Symbols drawn from lines carry their meaning in the drawing: like
    // the host's painter, they show no pin names.
    if (!HasRectangle()) symbol.Add(t_.List("pin_names").Atom("hide"));
    symbol.Add(t_.List("in_bom").Atom("yes"));
    symbol.Add(t_.List("on_board").Atom("yes"));
    AddFields(symbol, fields);
    return symbol.Add(drawing).Add(pins);
  }

 private:

  bool HasRectangle() const {
    for (const rapidjson::Value& g : Objects(component_, "graphics"))
      if (Text(g, "kind") == "rectangle") return true;
    return false;
  }

  // Reference above the drawing, Value and the shown fields below it, the
  // hidden ones at its origin.
  void AddFields(TSRef& symbol, const TSymbolFields& fields) const {
    const double left = bounds_.Left() * cMmPerSymbolUnit;
    double below = bounds_.Bottom() * cMmPerSymbolUnit - cFieldStep;
    int id = 0;
    for (const TSymbolField& field : fields.Fields) {
      const bool reference = field.Key == "Reference";
      if (field.Hidden) {
        symbol.Add(Property(t_, field, id++, At(t_, "0", "0", 0), false));
        continue;
      }
      const double y = reference ? bounds_.Top() * cMmPerSymbolUnit + cFieldStep / 2 : below;
      if (!reference) below -= cFieldStep;
      symbol.Add(
          Property(t_, field, id++, At(t_, NumberText(left, cSymbolDecimals), NumberText(y, cSymbolDecimals), 0), true));
    }
  }

  void AddPins(TSRef& unit) {
    for (const rapidjson::Value& pin : Objects(component_, "pins")) unit.Add(Pin(pin));
  }

  TSRef Pin(const rapidjson::Value& pin) {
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
    TSRef out = t_.List("pin").Atom(type).Atom("line");
    out.Add(At(t_, Mm(endX), Mm(endY), static_cast<int>((orientation + 2) % 4) * 90));
    out.Add(t_.List("length").Atom(Mm(length)));
    if (Flag(pin, "hidden", false)) out.Atom("hide");
    const std::string name = Text(pin, "name");
    out.Add(t_.List("name").Quoted(name.empty() ? "~" : name).Add(Effects(t_, {})));
    out.Add(t_.List("number").Quoted(number).Add(Effects(t_, {})));
    return out;
  }

  void AddGraphics(TSRef& unit) {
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

  TSRef Rectangle(const rapidjson::Value& g) {
    const TXy a = Point(g, "x1", "y1"), b = Point(g, "x2", "y2");
    return t_.List("rectangle")
        .Add(Pair(t_, "start", Mm(a.X), Mm(a.Y)))
        .Add(Pair(t_, "end", Mm(b.X), Mm(b.Y)))
        .Add(Stroke(t_, StrokeMm(g)))
        .Add(Fill(t_, Flag(g, "filled", true) ? "background" : "none"));
  }

  TSRef Polyline(const std::vector<TXy>& points, const rapidjson::Value& g) {
    TSRef pts = t_.List("pts");
    for (const TXy& p : points) pts.Add(Pair(t_, "xy", Mm(p.X), Mm(p.Y)));
    return t_.List("polyline").Add(pts).Add(Stroke(t_, StrokeMm(g))).Add(Fill(t_, "none"));
  }

  // Counter-clockwise from the start angle to the end angle; equal angles
  // or a whole turn make a circle.
  TSRef Arc(const rapidjson::Value& g) {
    const TXy centre = Point(g, "x", "y");
    const double radius = static_cast<double>(Number(g, "radius", 0));
    bounds_.Take(centre.X - radius, centre.Y - radius);
    bounds_.Take(centre.X + radius, centre.Y + radius);
    const double start = static_cast<double>(Number(g, "startAngle", 0));
    double end = static_cast<double>(Number(g, "endAngle", 0));
    if (start == end || std::abs(end - start) >= 360)
      return t_.List("circle")
          .Add(Pair(t_, "center", Mm(centre.X), Mm(centre.Y)))
          .Add(t_.List("radius").Atom(Mm(radius)))
          .Add(Stroke(t_, StrokeMm(g)))
          .Add(Fill(t_, "none"));
    while (end <= start) end += 360;
    const auto on = [&](double degrees) {
      const double rad = degrees * cPi / 180.0;
      return TXy{centre.X + radius * std::cos(rad), centre.Y + radius * std::sin(rad)};
    };
    const TXy a = on(start), m = on((start + end) / 2), b = on(end);
    return t_.List("arc")
        .Add(Pair(t_, "start", Mm(a.X), Mm(a.Y)))
        .Add(Pair(t_, "mid", Mm(m.X), Mm(m.Y)))
        .Add(Pair(t_, "end", Mm(b.X), Mm(b.Y)))
        .Add(Stroke(t_, StrokeMm(g)))
        .Add(Fill(t_, "none"));
  }

  TSRef TextGraphic(const rapidjson::Value& g) {
    const TXy at = Point(g, "x", "y");
    const std::string size = Mm(static_cast<double>(Number(g, "height", 5)));
    return t_.List("text")
        .Quoted(Text(g, "text"))
        .Add(At(t_, Mm(at.X), Mm(at.Y), 0))
        .Add(t_.List("effects").Add(t_.List("font").Add(Pair(t_, "size", size, size))).Add(t_.List("justify").Atom("left")));
  }

  TSExprTree& t_;
  const rapidjson::Value& component_;
  const TProblemSink& problems_;
  TBounds bounds_;
};

// ---- KiCad symbols written back ----

void SetHidden(TSOut& property, bool hidden) {
  TSOut* effects = nullptr;
  for (TSOut& item : property.Items)
    if (HeadOf(item) == "effects") effects = &item;
  if (!effects) effects = &property.Add(Edited([](TSExprTree& t) { return Effects(t, {}); }));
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
    InsertBeforeUnits(symbol, Edited([&](TSExprTree& t) {
                        return Property(t, field, NextPropertyId(symbol), At(t, "0", "0", 0), false);
                      }));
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
  // Room for any double in fixed notation; printf's form, without its cost.
  char text[400];
  const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, decimals);
  std::string out(text, error == std::errc() ? end : text);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out == "-0" ? "0" : out;
}

TSymbolWriter::TSymbolWriter() : library_(tree_.List("kicad_symbol_lib").Index()) {
  TSRef library{tree_, library_};
  library.Add(tree_.List("version").Atom(std::to_string(cSymbolLibVersion)));
  TSRef generator = tree_.List("generator").Atom(cGenerator);
  library.Add(generator);
  last_ = generator.Index();
}

void TSymbolWriter::Append(TSRef symbol) {
  tree_.Append(library_, symbol.Index());
  last_ = symbol.Index();
  ++count_;
}

void TSymbolWriter::AddHostSymbol(const rapidjson::Value& component, const TSymbolFields& fields,
                                  const TProblemSink& problems) {
  Append(THostSymbol(tree_, component, problems).Build(fields));
}

void TSymbolWriter::AddKicadSymbol(std::string_view source, std::string_view base, const TSymbolFields& fields) {
  TSOut symbol = ParseSymbol(source, fields.Name);
  if (!base.empty()) symbol = Flatten(ParseSymbol(base, fields.Name), symbol);
  Rename(symbol, fields.Name);
  SetFields(symbol, fields);
  Append(tree_.Copy(symbol));
}

void TSymbolWriter::AddDerivedSymbol(const std::string& parent, const TSymbolFields& fields) {
  TSRef symbol = tree_.List("symbol").Quoted(fields.Name);
  symbol.Add(tree_.List("extends").Quoted(parent));
  int id = 0;
  for (const TSymbolField& field : fields.Fields) {
    // In the parent's places, so that the alias looks like it.
    const std::uint32_t shared = tree_.FindNamed(last_, "property", field.Key);
    if (shared == cNoNode) {
      symbol.Add(Property(tree_, field, id++, At(tree_, "0", "0", 0), false));
      continue;
    }
    TSOut property = tree_.ToOut(shared);
    if (property.Items.size() > 2) property.Items[2] = TSOut::Quoted(field.Value);
    SetHidden(property, field.Hidden);
    SetId(property, id++);
    symbol.Add(tree_.Copy(property));
  }
  Append(symbol);
}

}  // namespace qh::kicad
