#include "hostapp/formats/kicad/SymbolWriter.h"

#include <algorithm>
#include <array>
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

void Mm(TSExprWriter& out, double symbolUnits) { out.Number(symbolUnits * cMmPerSymbolUnit, cSymbolDecimals); }

void Pair(TSExprWriter& out, const char* head, double x, double y) {
  out.Open(head);
  Mm(out, x);
  Mm(out, y);
  out.Close();
}

void Font(TSExprWriter& out) {
  out.Open("font").Open("size").Number(cTextSize, 2).Number(cTextSize, 2).Close().Close();
}

struct TTextLook {
  bool Hidden = false;
  bool JustifyLeft = false;
};

// On every pin and field: written once per library.
void Effects(TSExprWriter& out, TTextLook look) {
  static const char* const keys[2][2] = {{"effects", "effects hide"}, {"effects left", "effects left hide"}};
  out.Repeated(keys[look.JustifyLeft][look.Hidden], [&](TSExprWriter& w) {
    w.Open("effects");
    Font(w);
    if (look.JustifyLeft) w.Open("justify").Atom("left").Close();
    if (look.Hidden) w.Atom("hide");
    w.Close();
  });
}

void Stroke(TSExprWriter& out, double widthMm) {
  out.Open("stroke")
      .Open("width").Number(widthMm, cSymbolDecimals).Close()
      .Open("type").Atom("default").Close()
      .Open("color").Atom("0").Atom("0").Atom("0").Atom("0").Close()
      .Close();
}

void Fill(TSExprWriter& out, const char* type) { out.Open("fill").Open("type").Atom(type).Close().Close(); }

void At(TSExprWriter& out, double xMm, double yMm, int angle) {
  out.Open("at").Number(xMm, cSymbolDecimals).Number(yMm, cSymbolDecimals).Integer(angle).Close();
}

struct TPlace {
  double XMm = 0, YMm = 0;
};

void Property(TSExprWriter& out, const TSymbolField& field, int id, TPlace place, bool justifyLeft) {
  out.OpenLines("property").Quoted(field.Key).Quoted(field.Value);
  out.Open("id").Integer(id).Close();
  At(out, place.XMm, place.YMm, 0);
  Effects(out, {.Hidden = field.Hidden, .JustifyLeft = justifyLeft});
  out.Close();
}

// A list written on its own, as a value to edit.
template <class Write>
TSOut Edited(Write&& write) {
  TSExprWriter scratch;
  write(scratch);
  const std::string text = scratch.Finish();
  const TSExpr tree = TSExpr::Parse(text, "edited list");
  return CopyTree(tree, tree.Roots().front());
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

// Where a pin is: KiCad places it by its outer end and points it back at
// the body.
struct TPinPlace {
  double X, Y, EndX, EndY, Length;
  long long Orientation;
};

TPinPlace PlaceOf(const rapidjson::Value& pin) {
  TPinPlace place{};
  place.Orientation = ((Number(pin, "orientation", 0) % 4) + 4) % 4;
  const auto& direction = cDirections[static_cast<std::size_t>(place.Orientation)];
  place.X = static_cast<double>(Number(pin, "x", 0));
  place.Y = static_cast<double>(Number(pin, "y", 0));
  place.Length = static_cast<double>(Number(pin, "length", 0));
  place.EndX = place.X + place.Length * direction[0];
  place.EndY = place.Y + place.Length * direction[1];
  return place;
}

class THostSymbol {
 public:
  THostSymbol(TSExprWriter& out, const rapidjson::Value& component, const TProblemSink& problems)
      : out_(out), component_(component), problems_(problems) {}

  // The drawing is measured first: it places the fields, which come before
  // the units in the file.
  void Write(const TSymbolFields& fields) {
    MeasureDrawing();
    out_.OpenLines("symbol").Quoted(fields.Name);
    // Symbols drawn from lines carry their meaning in the drawing: like
    // the host's painter, they show no pin names.
    if (!HasRectangle()) out_.Open("pin_names").Atom("hide").Close();
    out_.Open("in_bom").Atom("yes").Close();
    out_.Open("on_board").Atom("yes").Close();
    WriteFields(fields);
    out_.Open("symbol").Quoted(fields.Name + "_0_1");
    for (const rapidjson::Value& g : Objects(component_, "graphics")) WriteGraphic(g);
    out_.Close();
    out_.OpenLines("symbol").Quoted(fields.Name + "_1_1");
    for (const rapidjson::Value& pin : Objects(component_, "pins")) WritePin(pin);
    out_.Close();
    out_.Close();
  }

 private:
  struct TXy {
    double X, Y;
  };

  static TXy Point(const rapidjson::Value& g, const char* x, const char* y) {
    return {static_cast<double>(Number(g, x, 0)), static_cast<double>(Number(g, y, 0))};
  }

  void Take(TXy p) { bounds_.Take(p.X, p.Y); }

  void MeasureDrawing() {
    for (const rapidjson::Value& g : Objects(component_, "graphics")) MeasureGraphic(g);
    for (const rapidjson::Value& pin : Objects(component_, "pins")) {
      const TPinPlace place = PlaceOf(pin);
      bounds_.Take(place.X, place.Y);
      bounds_.Take(place.EndX, place.EndY);
    }
  }

  void MeasureGraphic(const rapidjson::Value& g) {
    const std::string_view kind = TextView(g, "kind");
    if (kind == "rectangle" || kind == "line") {
      Take(Point(g, "x1", "y1"));
      Take(Point(g, "x2", "y2"));
    } else if (kind == "polyline") {
      for (const rapidjson::Value& p : Objects(g, "points")) Take(Point(p, "x", "y"));
    } else if (kind == "arc") {
      const TXy centre = Point(g, "x", "y");
      const double radius = static_cast<double>(Number(g, "radius", 0));
      Take(centre);
      bounds_.Take(centre.X - radius, centre.Y - radius);
      bounds_.Take(centre.X + radius, centre.Y + radius);
    } else if (kind == "text") {
      Take(Point(g, "x", "y"));
    }
  }

  bool HasRectangle() const {
    for (const rapidjson::Value& g : Objects(component_, "graphics"))
      if (TextView(g, "kind") == "rectangle") return true;
    return false;
  }

  // Reference above the drawing, Value and the shown fields below it, the
  // hidden ones at its origin.
  void WriteFields(const TSymbolFields& fields) const {
    const double left = bounds_.Left() * cMmPerSymbolUnit;
    double below = bounds_.Bottom() * cMmPerSymbolUnit - cFieldStep;
    int id = 0;
    for (const TSymbolField& field : fields.Fields) {
      const bool reference = field.Key == "Reference";
      if (field.Hidden) {
        Property(out_, field, id++, {}, false);
        continue;
      }
      const double y = reference ? bounds_.Top() * cMmPerSymbolUnit + cFieldStep / 2 : below;
      if (!reference) below -= cFieldStep;
      Property(out_, field, id++, {left, y}, true);
    }
  }

  void WritePin(const rapidjson::Value& pin) {
    const std::string_view number = TextView(pin, "designator");
    const std::string_view electrical = TextView(pin, "electrical");
    const char* type = KicadElectrical(electrical);
    if (!type) {
      problems_("pin " + std::string(number) + ": electrical type \"" + std::string(electrical) +
                "\" is written as unspecified");
      type = "unspecified";
    }
    const TPinPlace place = PlaceOf(pin);
    out_.OpenLines("pin").Atom(type).Atom("line");
    At(out_, place.EndX * cMmPerSymbolUnit, place.EndY * cMmPerSymbolUnit,
       static_cast<int>((place.Orientation + 2) % 4) * 90);
    out_.Open("length");
    Mm(out_, place.Length);
    out_.Close();
    if (Flag(pin, "hidden", false)) out_.Atom("hide");
    const std::string_view name = TextView(pin, "name");
    out_.OpenLines("name").Quoted(name.empty() ? "~" : name);
    Effects(out_, {});
    out_.Close().OpenLines("number").Quoted(number);
    Effects(out_, {});
    out_.Close().Close();
  }

  void WriteGraphic(const rapidjson::Value& g) {
    const std::string kind = Text(g, "kind");
    if (kind == "rectangle") Rectangle(g);
    else if (kind == "line") Polyline({Point(g, "x1", "y1"), Point(g, "x2", "y2")}, g);
    else if (kind == "polyline") Polyline(PointsOf(g), g);
    else if (kind == "arc") Arc(g);
    else if (kind == "text") TextGraphic(g);
    else problems_("a graphic of kind \"" + kind + "\" has no KiCad form and is left out");
  }

  static std::vector<TXy> PointsOf(const rapidjson::Value& g) {
    std::vector<TXy> points;
    for (const rapidjson::Value& p : Objects(g, "points")) points.push_back(Point(p, "x", "y"));
    return points;
  }

  static double StrokeMm(const rapidjson::Value& g) {
    return static_cast<double>(Number(g, "lineWidth", 1)) * cMmPerSymbolUnit;
  }

  void Rectangle(const rapidjson::Value& g) {
    const TXy a = Point(g, "x1", "y1"), b = Point(g, "x2", "y2");
    out_.Open("rectangle");
    Pair(out_, "start", a.X, a.Y);
    Pair(out_, "end", b.X, b.Y);
    Stroke(out_, StrokeMm(g));
    Fill(out_, Flag(g, "filled", true) ? "background" : "none");
    out_.Close();
  }

  void Polyline(const std::vector<TXy>& points, const rapidjson::Value& g) {
    out_.Open("polyline").Open("pts");
    for (const TXy& p : points) Pair(out_, "xy", p.X, p.Y);
    out_.Close();
    Stroke(out_, StrokeMm(g));
    Fill(out_, "none");
    out_.Close();
  }

  // Counter-clockwise from the start angle to the end angle; equal angles
  // or a whole turn make a circle.
  void Arc(const rapidjson::Value& g) {
    const TXy centre = Point(g, "x", "y");
    const double radius = static_cast<double>(Number(g, "radius", 0));
    const double start = static_cast<double>(Number(g, "startAngle", 0));
    double end = static_cast<double>(Number(g, "endAngle", 0));
    if (start == end || std::abs(end - start) >= 360) {
      out_.Open("circle");
      Pair(out_, "center", centre.X, centre.Y);
      out_.Open("radius");
      Mm(out_, radius);
      out_.Close();
    } else {
      while (end <= start) end += 360;
      const auto on = [&](double degrees) {
        const double rad = degrees * cPi / 180.0;
        return TXy{centre.X + radius * std::cos(rad), centre.Y + radius * std::sin(rad)};
      };
      const TXy a = on(start), m = on((start + end) / 2), b = on(end);
      out_.Open("arc");
      Pair(out_, "start", a.X, a.Y);
      Pair(out_, "mid", m.X, m.Y);
      Pair(out_, "end", b.X, b.Y);
    }
    Stroke(out_, StrokeMm(g));
    Fill(out_, "none");
    out_.Close();
  }

  void TextGraphic(const rapidjson::Value& g) {
    const TXy at = Point(g, "x", "y");
    char buffer[cNumberChars];
    const std::string_view size =
        NumberChars(static_cast<double>(Number(g, "height", 5)) * cMmPerSymbolUnit, cSymbolDecimals, buffer);
    out_.Open("text").Quoted(TextView(g, "text"));
    At(out_, at.X * cMmPerSymbolUnit, at.Y * cMmPerSymbolUnit, 0);
    out_.Open("effects").Open("font").Open("size").Atom(size).Atom(size).Close().Close();
    out_.Open("justify").Atom("left").Close().Close();
    out_.Close();
  }

  TSExprWriter& out_;
  const rapidjson::Value& component_;
  const TProblemSink& problems_;
  TBounds bounds_;
};

// ---- KiCad symbols written back ----

void SetHidden(TSOut& property, bool hidden) {
  TSOut* effects = nullptr;
  for (TSOut& item : property.Items)
    if (HeadOf(item) == "effects") effects = &item;
  if (!effects) effects = &property.Add(Edited([](TSExprWriter& out) { Effects(out, {}); }));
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
    InsertBeforeUnits(symbol,
                      Edited([&](TSExprWriter& out) { Property(out, field, NextPropertyId(symbol), {}, false); }));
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

// The first property of list named key ("(property KEY ...)").
std::uint32_t FindProperty(const TSExpr& tree, std::uint32_t list, std::string_view key) {
  for (const std::uint32_t item : tree.Children(list)) {
    if (!tree.Node(item).IsList() || tree.Head(item) != "property") continue;
    const std::uint32_t name = tree.At(item, 1);
    if (name != cNoNode && tree.Node(name).IsAtom() && tree.Node(name).Text == key) return item;
  }
  return cNoNode;
}

}  // namespace

std::string NumberText(double value, int decimals) {
  char buffer[cNumberChars];
  return std::string(NumberChars(value, decimals, buffer));
}

TSymbolWriter::TSymbolWriter(std::size_t expectedSize) : out_(expectedSize) {
  out_.OpenLines("kicad_symbol_lib");
  out_.Open("version").Integer(cSymbolLibVersion).Close();
  out_.Open("generator").Atom(cGenerator).Close();
}

void TSymbolWriter::AddHostSymbol(const rapidjson::Value& component, const TSymbolFields& fields,
                                  const TProblemSink& problems) {
  THostSymbol(out_, component, problems).Write(fields);
  ++count_;
}

void TSymbolWriter::AddKicadSymbol(std::string_view source, std::string_view base, const TSymbolFields& fields) {
  TSOut symbol = ParseSymbol(source, fields.Name);
  if (!base.empty()) symbol = Flatten(ParseSymbol(base, fields.Name), symbol);
  Rename(symbol, fields.Name);
  SetFields(symbol, fields);
  out_.Tree(symbol);
  ++count_;
}

void TSymbolWriter::AddDerivedSymbol(const std::string& parent, const TSymbolFields& fields) {
  // The fields go in the places of the symbol written last, so that the
  // alias looks like it.
  const std::string lastText(out_.LastList());
  const TSExpr last = TSExpr::Parse(lastText, fields.Name);
  const std::uint32_t lastSymbol = last.Roots().front();
  out_.OpenLines("symbol").Quoted(fields.Name);
  out_.Open("extends").Quoted(parent).Close();
  int id = 0;
  for (const TSymbolField& field : fields.Fields) {
    const std::uint32_t shared = FindProperty(last, lastSymbol, field.Key);
    if (shared == cNoNode) {
      Property(out_, field, id++, {}, false);
      continue;
    }
    TSOut property = CopyTree(last, shared);
    if (property.Items.size() > 2) property.Items[2] = TSOut::Quoted(field.Value);
    SetHidden(property, field.Hidden);
    SetId(property, id++);
    out_.Tree(property);
  }
  out_.Close();
  ++count_;
}

}  // namespace qh::kicad
