#include "hostapp/formats/kicad/FootprintWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "hostapp/formats/kicad/HostJson.h"

namespace qh::kicad {

namespace {

// Host PCB lengths are 1/10000 mil. Five places (10 nm) give back every
// length that was a whole number of 10 nm or of 0.1 mil before it became
// host units, which rounding to KiCad's nanometres would not (0.6 mm is
// 236220 host units, 0.5999988 mm).
constexpr double cMmPerPcbUnit = 0.0254 / 10000.0;
constexpr int cPcbDecimals = 5;
constexpr double cPi = 3.14159265358979323846;
constexpr double cTextHeightMm = 1.0;
constexpr double cTextStrokeMm = 0.15;

std::string Mm(double hostUnits) { return NumberText(hostUnits * cMmPerPcbUnit, cPcbDecimals); }
std::string MmY(double hostUnits) { return Mm(-hostUnits); }

TSOut Pair(const char* head, const std::string& a, const std::string& b) {
  return TSOut::List(head).Add(TSOut::Atom(a)).Add(TSOut::Atom(b));
}

TSOut Single(const char* head, const std::string& value) { return TSOut::List(head).Add(TSOut::Atom(value)); }

TSOut Layer(const char* layer) { return TSOut::List("layer").Add(TSOut::Quoted(layer)); }

// The host's layers in KiCad's file names.
constexpr std::array<std::pair<std::string_view, const char*>, 13> cLayers = {{
    {"overlay", "F.SilkS"},
    {"topOverlay", "F.SilkS"},
    {"bottomOverlay", "B.SilkS"},
    {"mechanical13", "F.Fab"},
    {"mechanical14", "B.Fab"},
    {"mechanical15", "F.CrtYd"},
    {"mechanical16", "B.CrtYd"},
    {"mechanical1", "Edge.Cuts"},
    {"mechanical2", "Dwgs.User"},
    {"mechanical3", "Cmts.User"},
    {"top", "F.Cu"},
    {"bottom", "B.Cu"},
    {"multi", "F.Cu"},
}};
constexpr const char* cFallbackLayer = "Dwgs.User";

// The bounds of what is drawn, in host units.
struct TBox {
  double Left = std::numeric_limits<double>::max(), Right = std::numeric_limits<double>::lowest();
  double Bottom = std::numeric_limits<double>::max(), Top = std::numeric_limits<double>::lowest();
  void Take(double x, double y) {
    Left = std::min(Left, x);
    Right = std::max(Right, x);
    Bottom = std::min(Bottom, y);
    Top = std::max(Top, y);
  }
  bool Empty() const { return Left > Right; }
};

struct TPadShape {
  std::string_view Host;
  const char* Kicad;
  const char* Ratio;   // roundrect_rratio, or null
  const char* Chamfer; // chamfer_ratio, or null
};

// "round" is a circle or, with unequal sides, KiCad's oval (a stadium);
// host rounded and octagonal pads lose a quarter of their smaller side.
constexpr std::array<TPadShape, 4> cPadShapes = {{
    {"rect", "rect", nullptr, nullptr},
    {"round", "circle", nullptr, nullptr},
    {"roundrect", "roundrect", "0.25", nullptr},
    {"octagonal", "roundrect", "0", "0.25"},
}};

class THostFootprint {
 public:
  THostFootprint(const rapidjson::Value& footprint, const TProblemSink& problems)
      : footprint_(footprint), problems_(problems) {}

  std::string Build(const std::string& name) {
    std::vector<TSOut> pads, graphics;
    bool throughHole = false;
    for (const rapidjson::Value& pad : Objects(footprint_, "pads")) pads.push_back(Pad(pad, throughHole));
    for (const rapidjson::Value& primitive : Objects(footprint_, "primitives")) AddPrimitive(primitive, graphics);
    TSOut out = TSOut::List("footprint").Add(TSOut::Quoted(name));
    out.Add(Single("version", std::to_string(cFootprintVersion)));
    out.Add(Single("generator", cGenerator));
    out.Add(Layer("F.Cu"));
    if (const std::string description = Text(footprint_, "description"); !description.empty())
      out.Add(TSOut::List("descr").Add(TSOut::Quoted(description)));
    if (!pads.empty()) out.Add(Single("attr", throughHole ? "through_hole" : "smd"));
    if (!reference_) out.Add(FieldText("reference", "REF**", box_.Empty() ? 0 : box_.Top + cFieldGap, "F.SilkS"));
    if (!value_) out.Add(FieldText("value", name, box_.Empty() ? 0 : box_.Bottom - cFieldGap, "F.Fab"));
    for (TSOut& graphic : graphics) out.Add(std::move(graphic));
    for (TSOut& pad : pads) out.Add(std::move(pad));
    return WriteSExpr(out);
  }

 private:
  // One millimetre, in host units: the gap between the pads and the
  // reference and value texts.
  static constexpr double cFieldGap = 1.0 / cMmPerPcbUnit;

  static double Coord(const rapidjson::Value& object, const char* key) {
    return static_cast<double>(Number(object, key, 0));
  }

  TSOut At(double x, double y) {
    box_.Take(x, y);
    return Pair("at", Mm(x), MmY(y));
  }

  TSOut Pad(const rapidjson::Value& pad, bool& throughHole) {
    const std::string number = Text(pad, "designator");
    const double hole = Coord(pad, "hole"), sizeX = Coord(pad, "sizeX"), sizeY = Coord(pad, "sizeY");
    const std::string layer = Text(pad, "layer");
    const TPadShape& shape = PadShape(Text(pad, "shape"), number);
    const bool plated = hole > 0;
    throughHole = throughHole || plated;
    TSOut out = TSOut::List("pad").Add(TSOut::Quoted(number));
    out.Add(TSOut::Atom(plated ? "thru_hole" : "smd"));
    out.Add(TSOut::Atom(shape.Host == "round" && sizeX != sizeY ? "oval" : shape.Kicad));
    const double x = Coord(pad, "x"), y = Coord(pad, "y");
    box_.Take(x - sizeX / 2, y - sizeY / 2);
    box_.Take(x + sizeX / 2, y + sizeY / 2);
    out.Add(Pair("at", Mm(x), MmY(y)));
    out.Add(Pair("size", Mm(sizeX), Mm(sizeY)));
    if (plated) out.Add(Single("drill", Mm(hole)));
    out.Add(PadLayers(layer, plated, number));
    if (shape.Ratio) out.Add(Single("roundrect_rratio", shape.Ratio));
    if (shape.Chamfer) {
      out.Add(Single("chamfer_ratio", shape.Chamfer));
      out.Add(TSOut::List("chamfer")
                  .Add(TSOut::Atom("top_left"))
                  .Add(TSOut::Atom("top_right"))
                  .Add(TSOut::Atom("bottom_left"))
                  .Add(TSOut::Atom("bottom_right")));
    }
    return out;
  }

  const TPadShape& PadShape(const std::string& host, const std::string& number) {
    for (const TPadShape& shape : cPadShapes)
      if (shape.Host == host) return shape;
    problems_("pad " + number + ": shape \"" + host + "\" is written as a rectangle");
    return cPadShapes[0];
  }

  TSOut PadLayers(const std::string& layer, bool plated, const std::string& number) {
    TSOut layers = TSOut::List("layers");
    if (plated) {
      if (layer != "multi") problems_("pad " + number + ": a hole on layer \"" + layer + "\" goes through every copper layer");
      return layers.Add(TSOut::Quoted("*.Cu")).Add(TSOut::Quoted("*.Mask"));
    }
    const bool bottom = layer == "bottom";
    if (!bottom && layer != "top") problems_("pad " + number + ": a pad without a hole on layer \"" + layer + "\" is written on the top side");
    for (const char* kind : {".Cu", ".Paste", ".Mask"}) layers.Add(TSOut::Quoted(std::string(bottom ? "B" : "F") + kind));
    return layers;
  }

  const char* KicadLayer(const std::string& host) {
    for (const auto& [name, kicad] : cLayers)
      if (host == name) return kicad;
    problems_("layer \"" + host + "\" has no KiCad counterpart; its drawing goes on " + cFallbackLayer);
    return cFallbackLayer;
  }

  void AddPrimitive(const rapidjson::Value& p, std::vector<TSOut>& graphics) {
    const std::string kind = Text(p, "kind");
    if (kind == "line") return graphics.push_back(Line(p));
    if (kind == "arc") return graphics.push_back(Arc(p));
    if (kind == "text") return graphics.push_back(TextItem(p));
    problems_("a primitive of kind \"" + kind + "\" has no KiCad form and is left out");
  }

  TSOut Stroke(const rapidjson::Value& p) { return Single("width", Mm(Coord(p, "width"))); }

  TSOut Line(const rapidjson::Value& p) {
    const double x1 = Coord(p, "x1"), y1 = Coord(p, "y1"), x2 = Coord(p, "x2"), y2 = Coord(p, "y2");
    box_.Take(x1, y1);
    box_.Take(x2, y2);
    return TSOut::List("fp_line")
        .Add(Pair("start", Mm(x1), MmY(y1)))
        .Add(Pair("end", Mm(x2), MmY(y2)))
        .Add(Layer(KicadLayer(Text(p, "layer"))))
        .Add(Stroke(p));
  }

  // Counter-clockwise from the start angle to the end angle with y up;
  // KiCad takes three points on it, which need no turning sense.
  TSOut Arc(const rapidjson::Value& p) {
    const double cx = Coord(p, "x"), cy = Coord(p, "y"), r = Coord(p, "radius");
    box_.Take(cx - r, cy - r);
    box_.Take(cx + r, cy + r);
    const double start = Coord(p, "startAngle");
    double end = Coord(p, "endAngle");
    const char* layer = KicadLayer(Text(p, "layer"));
    if (start == end || std::abs(end - start) >= 360)
      return TSOut::List("fp_circle")
          .Add(Pair("center", Mm(cx), MmY(cy)))
          .Add(Pair("end", Mm(cx + r), MmY(cy)))
          .Add(Layer(layer))
          .Add(Stroke(p))
          .Add(Single("fill", "none"));
    while (end <= start) end += 360;
    const auto on = [&](const char* head, double degrees) {
      const double rad = degrees * cPi / 180.0;
      return Pair(head, Mm(cx + r * std::cos(rad)), MmY(cy + r * std::sin(rad)));
    };
    return TSOut::List("fp_arc")
        .Add(on("start", start))
        .Add(on("mid", (start + end) / 2))
        .Add(on("end", end))
        .Add(Layer(layer))
        .Add(Stroke(p));
  }

  static TSOut TextEffects(const std::string& height, const std::string& stroke) {
    return TSOut::List("effects").Add(
        TSOut::List("font").Add(Pair("size", height, height)).Add(Single("thickness", stroke)));
  }

  // ".Designator" and ".Comment" are the host's reference and value texts.
  TSOut TextItem(const rapidjson::Value& p) {
    const std::string text = Text(p, "text");
    const bool reference = !reference_ && text == ".Designator";
    const bool value = !value_ && text == ".Comment";
    reference_ = reference_ || reference;
    value_ = value_ || value;
    const char* kind = reference ? "reference" : value ? "value" : "user";
    const long long height = Number(p, "height", 0), width = Number(p, "width", 0);
    return TSOut::List("fp_text")
        .Add(TSOut::Atom(kind))
        .Add(TSOut::Quoted(reference ? "REF**" : value ? Text(footprint_, "name") : text))
        .Add(At(Coord(p, "x"), Coord(p, "y")))
        .Add(Layer(KicadLayer(Text(p, "layer"))))
        .Add(TextEffects(height > 0 ? Mm(static_cast<double>(height)) : NumberText(cTextHeightMm, 2),
                         width > 0 ? Mm(static_cast<double>(width)) : NumberText(cTextStrokeMm, 2)));
  }

  TSOut FieldText(const char* kind, const std::string& text, double y, const char* layer) {
    return TSOut::List("fp_text")
        .Add(TSOut::Atom(kind))
        .Add(TSOut::Quoted(text))
        .Add(Pair("at", "0", MmY(y)))
        .Add(Layer(layer))
        .Add(TextEffects(NumberText(cTextHeightMm, 2), NumberText(cTextStrokeMm, 2)));
  }

  const rapidjson::Value& footprint_;
  const TProblemSink& problems_;
  TBox box_;
  bool reference_ = false;
  bool value_ = false;
};

std::string_view HeadOf(const TSOut& node) {
  if (node.Kind != ENodeKind::List || node.Items.empty() || node.Items[0].Kind == ENodeKind::List) return {};
  return node.Items[0].Text;
}

}  // namespace

std::string HostFootprintText(const rapidjson::Value& footprint, const std::string& name,
                              const TProblemSink& problems) {
  return THostFootprint(footprint, problems).Build(name);
}

std::string KicadFootprintText(std::string_view source, const std::string& name, const TModelPaths& models) {
  const TSExpr tree = TSExpr::Parse(source, name);
  const std::uint32_t root = tree.Roots().front();
  const std::string_view head = tree.Head(root);
  if ((head != "footprint" && head != "module") || tree.Node(root).Count < 2)
    throw EKicadFormat(name, static_cast<int>(tree.Node(root).Line), "the text is not a KiCad footprint");
  TSOut footprint = CopyTree(tree, root);
  const std::string old = footprint.Items[1].Text;
  footprint.Items[1] = TSOut::Quoted(name);
  for (TSOut& item : footprint.Items) {
    if (item.Items.size() < 2) continue;
    // The value text names the footprint in KiCad's libraries.
    if (HeadOf(item) == "fp_text" && item.Items[1].Text == "value" && item.Items.size() > 2 &&
        item.Items[2].Text == old)
      item.Items[2] = TSOut::Quoted(name);
    if (HeadOf(item) == "model") item.Items[1] = TSOut::Quoted(models(item.Items[1].Text));
  }
  return WriteSExpr(footprint);
}

}  // namespace qh::kicad
