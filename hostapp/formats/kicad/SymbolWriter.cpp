/*
 * Builds a KiCad symbol library through the one TSExprWriter that TSymbolWriter owns. The
 * constructor opens the library list and adds the version and generator lists, and each Add method
 * then appends one (symbol ...) list. Host components go through THostSymbol, which first measures
 * pins and graphics into bounds that place the fields, then writes the fields, a drawing unit and
 * a pin unit, scaling host units by 0.254. KiCad texts are parsed into TSOut trees, flattened,
 * renamed and given their fields by editing the tree, then written with Tree. AddDerivedSymbol
 * reparses the writer's last list, so it depends on the parent being the list written just before
 * it.
 */
#include "hostapp/formats/kicad/SymbolWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "hostapp/formats/host/Drawing.h"

namespace qh::kicad {

namespace {

// Host schematic lengths are 1/100 inch: 0.254 mm each, exact to 4 places.
constexpr double cMmPerSymbolUnit = 0.254;
constexpr int cSymbolDecimals = 4;
constexpr double cPi = 3.14159265358979323846;
// KiCad's default text size on symbols, and the space between stacked fields.
constexpr double cTextSize = 1.27;
constexpr double cFieldStep = 2.54;

// Host lengths become millimetres here: 30 units give 30 × 0.254 = 7.62, written with at most four
// decimals.
void Mm(TSExprWriter& out, double symbolUnits) { out.Number(symbolUnits * cMmPerSymbolUnit, cSymbolDecimals); }

// Writes (head X Y) with both coordinates converted from host units, the form that the start, end,
// xy and center lists take.
void Pair(TSExprWriter& out, const char* head, double x, double y) {
  out.Open(head);
  Mm(out, x);
  Mm(out, y);
  out.Close();
}

void Font(TSExprWriter& out) {
  // Width and height get the same default size; two decimals are enough for 1.27.
  out.Open("font").Open("size").Number(cTextSize, 2).Number(cTextSize, 2).Close().Close();
}

struct TTextLook {
  bool Hidden = false;
  bool JustifyLeft = false;
};

// On every pin and field: written once per library.
void Effects(TSExprWriter& out, TTextLook look) {
  // Indexed as [JustifyLeft][Hidden], so each of the four keys names one form of the effects list.
  // Repeated writes each form once and pastes the saved line at later uses when it stayed on one
  // line.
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
  // The width comes in already in millimetres; the type and colour atoms are the same on every
  // stroke.
  out.Open("stroke")
      .Open("width").Number(widthMm, cSymbolDecimals).Close()
      .Open("type").Atom("default").Close()
      .Open("color").Atom("0").Atom("0").Atom("0").Atom("0").Close()
      .Close();
}

void Fill(TSExprWriter& out, const char* type) { out.Open("fill").Open("type").Atom(type).Close().Close(); }

// Takes millimetres, unlike Pair; the angle is written as an integer number of degrees.
void At(TSExprWriter& out, double xMm, double yMm, int angle) {
  out.Open("at").Number(xMm, cSymbolDecimals).Number(yMm, cSymbolDecimals).Integer(angle).Close();
}

struct TPlace {
  double XMm = 0, YMm = 0;
};

void Property(TSExprWriter& out, const TSymbolField& field, int id, TPlace place, bool justifyLeft) {
  // OpenLines, because a property with its id, at and effects lists almost surely goes over lines.
  // The value is item 2, which SetFields and AddDerivedSymbol later replace in place.
  out.OpenLines("property").Quoted(field.Key).Quoted(field.Value);
  out.Open("id").Integer(id).Close();
  At(out, place.XMm, place.YMm, 0);
  Effects(out, {.Hidden = field.Hidden, .JustifyLeft = justifyLeft});
  out.Close();
}

// A list written on its own, as a value to edit.
template <class Write>
TSOut Edited(Write&& write) {
  // A fresh writer yields the list alone as its whole text. Parsing that text and copying its
  // first root turns the writer's output into a TSOut tree that can be inserted into a symbol
  // being edited.
  TSExprWriter scratch;
  write(scratch);
  const std::string text = scratch.Finish();
  const TSExpr tree = TSExpr::Parse(text, "edited list");
  return CopyTree(tree, tree.Roots().front());
}

// The head of a list node, or "".
std::string_view HeadOf(const TSOut& node) {
  // An atom, an empty list or a list that starts with a list has no head, so callers can compare
  // the result to a name without checking kinds.
  if (node.Kind != ENodeKind::List || node.Items.empty() || node.Items[0].Kind == ENodeKind::List) return {};
  return node.Items[0].Text;
}

// The second element's text: the name of a "(symbol NAME ...)" or the key
// of a "(property KEY VALUE ...)".
std::string_view NameOf(const TSOut& node) {
  // Empty when there is no second item or when that item is a list.
  return node.Items.size() > 1 && node.Items[1].Kind != ENodeKind::List ? std::string_view(node.Items[1].Text)
                                                                         : std::string_view();
}

TSOut* FindProperty(TSOut& symbol, std::string_view key) {
  // Returns the first match; later properties with the same key are not looked at.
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

// Linear search over the table. An empty host type maps to passive, while a name not in the table
// yields nullptr, which WritePin reports and writes as unspecified.
const char* KicadElectrical(std::string_view host) {
  for (const auto& [name, kicad] : cElectrical)
    if (host == name) return kicad;
  return nullptr;
}

// Quarter turns of a host pin's orientation as a direction.
constexpr std::array<std::array<int, 2>, 4> cDirections = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

// Where a pin is: KiCad places it by its outer end and points it back at
// the body.
struct TPinPlace {
  double X, Y, EndX, EndY, Length;
  long long Orientation;
};

TPinPlace PlaceOf(const TSchPinPlace& pin) {
  TPinPlace place{};
  // Reduced into 0..3 even for negative orientations: -1 gives ((-1 % 4) + 4) % 4 = 3, the
  // direction {0, -1}.
  place.Orientation = ((pin.Orientation % 4) + 4) % 4;
  const auto& direction = cDirections[static_cast<std::size_t>(place.Orientation)];
  place.X = static_cast<double>(pin.X);
  place.Y = static_cast<double>(pin.Y);
  place.Length = static_cast<double>(pin.Length);
  // The outer end lies Length along the direction from the pin's point: at (10, 0) with length 30
  // and orientation 2, the end is 10 + 30 × -1 = (-20, 0).
  place.EndX = place.X + place.Length * direction[0];
  place.EndY = place.Y + place.Length * direction[1];
  return place;
}

class THostSymbol {
 public:
  THostSymbol(TSExprWriter& out, const qh::TSymbol& component, const TProblemSink& problems)
      : out_(out), component_(component), graphics_(ReadGraphics(component)), problems_(problems) {}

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
    // Graphics go in unit NAME_0_1 and pins in NAME_1_1. Unlike the pin unit, this unit starts on
    // one line, and the writer reflows it only if it grows too long or too deep.
    out_.Open("symbol").Quoted(fields.Name + "_0_1");
    for (const TGraphic& g : graphics_) WriteGraphic(g);
    out_.Close();
    out_.OpenLines("symbol").Quoted(fields.Name + "_1_1");
    for (const TSymbolPin& pin : component_.Pins->Pins) WritePin(pin);
    out_.Close();
    out_.Close();
  }

 private:
  // A graphic and the kind its file names.
  struct TGraphic {
    TSchGraphic Drawing;
    std::string KindName;
  };

  // The object elements of the symbol's graphics.
  static std::vector<TGraphic> ReadGraphics(const qh::TSymbol& component) {
    std::vector<TGraphic> out;
    // A missing or non-array graphics value gives no graphics, and non-object elements are
    // skipped, so the symbol is still written with its pins.
    if (!component.Graphics || !component.Graphics->is_array()) return out;
    for (const TJson& g : *component.Graphics)
      if (g.is_object()) out.push_back({ReadSchGraphic(g), SchGraphicKindName(g)});
    return out;
  }

  void Take(TDrawPoint p) { bounds_.Take(p.X, p.Y); }

  // bounds_ spans every graphic and both ends of every pin, in host units; WriteFields converts
  // the result to millimetres.
  void MeasureDrawing() {
    for (const TGraphic& g : graphics_) MeasureGraphic(g.Drawing);
    for (const TSymbolPin& pin : component_.Pins->Pins) {
      const TPinPlace place = PlaceOf(PinPlaceOf(pin));
      bounds_.Take(place.X, place.Y);
      bounds_.Take(place.EndX, place.EndY);
    }
  }

  void MeasureGraphic(const TSchGraphic& g) {
    switch (g.Kind) {
      case ESchGraphic::Rectangle:
      case ESchGraphic::Line:
        Take(g.From);
        Take(g.To);
        return;
      case ESchGraphic::Polyline:
        for (const TDrawPoint& p : g.Points) Take(p);
        return;
      case ESchGraphic::Arc:
        Take(g.At);
        // An arc is measured by the box of its whole circle, not only its swept part, so the
        // bounds can exceed the drawn arc.
        bounds_.Take(g.At.X - g.Radius, g.At.Y - g.Radius);
        bounds_.Take(g.At.X + g.Radius, g.At.Y + g.Radius);
        return;
      case ESchGraphic::Text:
        // Only a text's anchor counts; the extent of the text is not measured.
        Take(g.At);
        return;
      case ESchGraphic::Other:
        return;
    }
  }

  bool HasRectangle() const {
    return std::any_of(graphics_.begin(), graphics_.end(),
                       [](const TGraphic& g) { return g.Drawing.Kind == ESchGraphic::Rectangle; });
  }

  // Reference above the drawing, Value and the shown fields below it, the
  // hidden ones at its origin.
  void WriteFields(const TSymbolFields& fields) const {
    // Shown fields line up at the drawing's left edge. below starts one step (2.54 mm) past Bottom
    // and moves one more step for each shown field other than Reference. Bottom -10 units (-2.54
    // mm) puts Value at -5.08 and the next shown field at -7.62. Reference goes half a step (1.27
    // mm) past Top instead.
    const double left = bounds_.Left() * cMmPerSymbolUnit;
    double below = bounds_.Bottom() * cMmPerSymbolUnit - cFieldStep;
    int id = 0;
    for (const TSymbolField& field : fields.Fields) {
      const bool reference = field.Key == "Reference";
      if (field.Hidden) {
        // Hidden fields sit at (0, 0) without left justify and take no step, but they still
        // consume an id, so ids follow the order of the fields.
        Property(out_, field, id++, {}, false);
        continue;
      }
      const double y = reference ? bounds_.Top() * cMmPerSymbolUnit + cFieldStep / 2 : below;
      if (!reference) below -= cFieldStep;
      Property(out_, field, id++, {left, y}, true);
    }
  }

  void WritePin(const TSymbolPin& pin) {
    const TSchPinPlace& at = PinPlaceOf(pin);
    const char* type = KicadElectrical(at.Electrical);
    if (!type) {
      problems_("pin " + pin.Designator + ": electrical type \"" + at.Electrical + "\" is written as unspecified");
      type = "unspecified";
    }
    const TPinPlace place = PlaceOf(at);
    out_.OpenLines("pin").Atom(type).Atom("line");
    // Placed at the outer end and turned half a turn from the host orientation, so the pin points
    // back at the body: orientation 0 gives (0 + 2) % 4 × 90 = 180 degrees.
    At(out_, place.EndX * cMmPerSymbolUnit, place.EndY * cMmPerSymbolUnit,
       static_cast<int>((place.Orientation + 2) % 4) * 90);
    out_.Open("length");
    Mm(out_, place.Length);
    out_.Close();
    if (PinShowOf(pin).Hidden) out_.Atom("hide");
    // "~" is KiCad's form for a pin without a name.
    out_.OpenLines("name").Quoted(pin.Name.empty() ? std::string_view("~") : std::string_view(pin.Name));
    Effects(out_, {});
    out_.Close().OpenLines("number").Quoted(pin.Designator);
    Effects(out_, {});
    out_.Close().Close();
  }

  void WriteGraphic(const TGraphic& graphic) {
    const TSchGraphic& g = graphic.Drawing;
    switch (g.Kind) {
      case ESchGraphic::Rectangle:
        return Rectangle(g);
      case ESchGraphic::Line:
        // A line becomes a two-point polyline, because straight segments are written only as
        // polyline lists.
        return Polyline({g.From, g.To}, g);
      case ESchGraphic::Polyline:
        return Polyline(g.Points, g);
      case ESchGraphic::Arc:
        return Arc(g);
      case ESchGraphic::Text:
        return TextGraphic(g);
      case ESchGraphic::Other:
        // An Other graphic is reported and left out, and the unit still gets every remaining
        // graphic.
        problems_("a graphic of kind \"" + graphic.KindName + "\" has no KiCad form and is left out");
        return;
    }
  }

  static double StrokeMm(const TSchGraphic& g) { return g.LineWidth * cMmPerSymbolUnit; }

  void Rectangle(const TSchGraphic& g) {
    out_.Open("rectangle");
    Pair(out_, "start", g.From.X, g.From.Y);
    Pair(out_, "end", g.To.X, g.To.Y);
    Stroke(out_, StrokeMm(g));
    // Filled rectangles use KiCad's background fill; all other graphics are written with none.
    Fill(out_, g.Filled ? "background" : "none");
    out_.Close();
  }

  void Polyline(const std::vector<TDrawPoint>& points, const TSchGraphic& g) {
    out_.Open("polyline").Open("pts");
    for (const TDrawPoint& p : points) Pair(out_, "xy", p.X, p.Y);
    out_.Close();
    Stroke(out_, StrokeMm(g));
    Fill(out_, "none");
    out_.Close();
  }

  // Counter-clockwise from the start angle to the end angle; equal angles
  // or a whole turn make a circle.
  void Arc(const TSchGraphic& g) {
    const TDrawPoint centre = g.At;
    const double radius = g.Radius, start = g.StartAngle;
    double end = g.EndAngle;
    // Equal angles, or a span of 360 degrees or more, become a circle, so start 0 and end 360 draw
    // a full circle rather than an empty arc.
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
        // Points are computed in host units with angles measured from the X axis, and Pair
        // converts them afterwards.
        return TDrawPoint{centre.X + radius * std::cos(rad), centre.Y + radius * std::sin(rad)};
      };
      // The mid point picks which of the two arcs through start and end is meant, since KiCad's
      // arc is given by three points.
      const TDrawPoint a = on(start), m = on((start + end) / 2), b = on(end);
      out_.Open("arc");
      Pair(out_, "start", a.X, a.Y);
      Pair(out_, "mid", m.X, m.Y);
      Pair(out_, "end", b.X, b.Y);
    }
    Stroke(out_, StrokeMm(g));
    Fill(out_, "none");
    // Closes the circle or the arc, whichever branch opened it.
    out_.Close();
  }

  void TextGraphic(const TSchGraphic& g) {
    char buffer[cNumberChars];
    // The size is formatted once and written as the same atom for width and height. The view
    // points into buffer, which lives until the function returns.
    const std::string_view size = NumberChars(g.Height * cMmPerSymbolUnit, cSymbolDecimals, buffer);
    out_.Open("text").Quoted(g.Text);
    At(out_, g.At.X * cMmPerSymbolUnit, g.At.Y * cMmPerSymbolUnit, 0);
    // These effects are built here rather than through Effects because the font size follows the
    // graphic's height. The last Close on the next line ends the effects list.
    out_.Open("effects").Open("font").Open("size").Atom(size).Atom(size).Close().Close();
    out_.Open("justify").Atom("left").Close().Close();
    out_.Close();
  }

  TSExprWriter& out_;
  const qh::TSymbol& component_;
  // Read once in the constructor. bounds_ starts empty, MeasureDrawing fills it and WriteFields
  // reads it, all within a single Write.
  const std::vector<TGraphic> graphics_;
  const TProblemSink& problems_;
  TDrawnBounds bounds_;
};

// ---- KiCad symbols written back ----

void SetHidden(TSOut& property, bool hidden) {
  // If there are several effects lists, the last one is used. If there is none, a default one is
  // built through Edited and added.
  TSOut* effects = nullptr;
  for (TSOut& item : property.Items)
    if (HeadOf(item) == "effects") effects = &item;
  if (!effects) effects = &property.Add(Edited([](TSExprWriter& out) { Effects(out, {}); }));
  auto& items = effects->Items;
  // Starts after the head and drops both a bare hide atom and a (hide ...) list, so the effects
  // end with at most one hide, added as an atom when hidden.
  items.erase(std::remove_if(items.begin() + 1, items.end(),
                             [](const TSOut& item) {
                               return (item.Kind != ENodeKind::List && item.Text == "hide") || HeadOf(item) == "hide";
                             }),
              items.end());
  if (hidden) effects->Add(TSOut::Atom("hide"));
}

void SetId(TSOut& property, int id) {
  // Only an id list that has a value is changed; a property without an id list gets none.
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
  // Searches after the head for the first nested symbol list; when there are no units, the item
  // goes at the end.
  auto at = std::find_if(symbol.Items.begin() + 1, symbol.Items.end(),
                         [](const TSOut& child) { return HeadOf(child) == "symbol"; });
  symbol.Items.insert(at, std::move(item));
}

void SetFields(TSOut& symbol, const TSymbolFields& fields) {
  for (const TSymbolField& field : fields.Fields) {
    if (TSOut* existing = FindProperty(symbol, field.Key)) {
      // The value is item 2, after the head and the key. A property too short to have one keeps
      // its items and only has its hiding set.
      if (existing->Items.size() > 2) existing->Items[2] = TSOut::Quoted(field.Value);
      SetHidden(*existing, field.Hidden);
      continue;
    }
    // NextPropertyId reads symbol as it is at this moment, so properties added during one pass get
    // rising ids.
    InsertBeforeUnits(symbol,
                      Edited([&](TSExprWriter& out) { Property(out, field, NextPropertyId(symbol), {}, false); }));
  }
}

// The symbol and its units ("OLD_1_1") under a new name.
void Rename(TSOut& symbol, const std::string& name) {
  // Copied before item 1 is replaced, because the view that NameOf returns points into that item.
  const std::string old(NameOf(symbol));
  symbol.Items[1] = TSOut::Quoted(name);
  for (TSOut& unit : symbol.Items)
    if (HeadOf(unit) == "symbol" && NameOf(unit).substr(0, old.size() + 1) == old + "_")
      unit.Items[1].Text = name + unit.Items[1].Text.substr(old.size());
}

TSOut ParseSymbol(std::string_view text, const std::string& name) {
  const TSExpr tree = TSExpr::Parse(text, name);
  const std::uint32_t root = tree.Roots().front();
  // Only the first root is used. It must be a symbol list with at least a head and a name;
  // otherwise EKicadFormat reports that root's line.
  if (tree.Head(root) != "symbol" || tree.Node(root).Count < 2)
    throw EKicadFormat(name, static_cast<int>(tree.Node(root).Line), "the text is not a KiCad symbol");
  return CopyTree(tree, root);
}

// A derived symbol as a whole one: its base's drawing under its own
// properties.
TSOut Flatten(TSOut base, const TSOut& derived) {
  // extends is dropped so the result stands alone. Each derived property replaces the base's
  // property with the same key, or else goes before the units.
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
  // Works on the parsed tree by node index. Returns cNoNode when no property has an atom key equal
  // to key.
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
  // Copied out into a string, because the view NumberChars returns points into the stack buffer.
  return std::string(NumberChars(value, decimals, buffer));
}

// The library list is opened here and left open; Finish closes it along with any other list still
// open.
TSymbolWriter::TSymbolWriter(std::size_t expectedSize) : out_(expectedSize) {
  out_.OpenLines("kicad_symbol_lib");
  out_.Open("version").Integer(cSymbolLibVersion).Close();
  out_.Open("generator").Atom(cGenerator).Close();
}

void TSymbolWriter::AddHostSymbol(const qh::TSymbol& component, const TSymbolFields& fields,
                                  const TProblemSink& problems) {
  // A new THostSymbol for each component, so its bounds start empty for each symbol.
  THostSymbol(out_, component, problems).Write(fields);
  ++count_;
}

void TSymbolWriter::AddKicadSymbol(std::string_view source, std::string_view base, const TSymbolFields& fields) {
  TSOut symbol = ParseSymbol(source, fields.Name);
  // Rename runs after Flatten, so the units, which carry the base's name, take the new name too.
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
  // Parsed under fields.Name so that parse errors name the alias. LastList must still hold the
  // parent's list, so nothing may be written between the parent and this call.
  const TSExpr last = TSExpr::Parse(lastText, fields.Name);
  const std::uint32_t lastSymbol = last.Roots().front();
  out_.OpenLines("symbol").Quoted(fields.Name);
  out_.Open("extends").Quoted(parent).Close();
  int id = 0;
  for (const TSymbolField& field : fields.Fields) {
    // A key found in the last symbol reuses that property's place and effects, with its own value,
    // hiding and id; any other key gets a default property at the origin.
    const std::uint32_t shared = FindProperty(last, lastSymbol, field.Key);
    if (shared == cNoNode) {
      Property(out_, field, id++, {}, false);
      continue;
    }
    TSOut property = CopyTree(last, shared);
    if (property.Items.size() > 2) property.Items[2] = TSOut::Quoted(field.Value);
    SetHidden(property, field.Hidden);
    // Ids are renumbered from 0 in field order, whatever ids the parent used.
    SetId(property, id++);
    out_.Tree(property);
  }
  out_.Close();
  ++count_;
}

}  // namespace qh::kicad
