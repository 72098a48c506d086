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

const TPadShape* FindPadShape(std::string_view host) {
  for (const TPadShape& shape : cPadShapes)
    if (shape.Host == host) return &shape;
  return nullptr;
}

const char* FindLayer(std::string_view host) {
  for (const auto& [name, kicad] : cLayers)
    if (host == name) return kicad;
  return nullptr;
}

// A number of a text's look: host units, or a default in millimetres.
struct TTextLength {
  double Mm;
  int Decimals;
};

class THostFootprint {
 public:
  THostFootprint(const rapidjson::Value& footprint, const TProblemSink& problems)
      : footprint_(footprint), problems_(problems) {}

  // Pads and drawing are surveyed first: they place the reference and
  // value texts, which come before them in the file.
  std::string Write(const std::string& name) {
    Survey();
    out_.OpenLines("footprint").Quoted(name);
    out_.Open("version").Integer(cFootprintVersion).Close();
    out_.Open("generator").Atom(cGenerator).Close();
    Layer("F.Cu");
    if (const std::string_view description = TextView(footprint_, "description"); !description.empty())
      out_.Open("descr").Quoted(description).Close();
    if (hasPads_) out_.Open("attr").Atom(throughHole_ ? "through_hole" : "smd").Close();
    if (!reference_) FieldText("reference", "REF**", box_.Empty() ? 0 : box_.Top + cFieldGap, "F.SilkS");
    if (!value_) FieldText("value", name, box_.Empty() ? 0 : box_.Bottom - cFieldGap, "F.Fab");
    for (const rapidjson::Value& primitive : Objects(footprint_, "primitives")) WritePrimitive(primitive);
    for (const rapidjson::Value& pad : Objects(footprint_, "pads")) WritePad(pad);
    out_.Close();
    return out_.Finish();
  }

 private:
  // One millimetre, in host units: the gap between the pads and the
  // reference and value texts.
  static constexpr double cFieldGap = 1.0 / cMmPerPcbUnit;

  static double Coord(const rapidjson::Value& object, const char* key) {
    return static_cast<double>(Number(object, key, 0));
  }

  // ---- the survey: bounds, reference and value texts, problems ----

  void Survey() {
    for (const rapidjson::Value& pad : Objects(footprint_, "pads")) SurveyPad(pad);
    for (const rapidjson::Value& primitive : Objects(footprint_, "primitives")) SurveyPrimitive(primitive);
  }

  void SurveyPad(const rapidjson::Value& pad) {
    const std::string number = Text(pad, "designator");
    const double x = Coord(pad, "x"), y = Coord(pad, "y"), sizeX = Coord(pad, "sizeX"), sizeY = Coord(pad, "sizeY");
    hasPads_ = true;
    box_.Take(x - sizeX / 2, y - sizeY / 2);
    box_.Take(x + sizeX / 2, y + sizeY / 2);
    if (const std::string shape = Text(pad, "shape"); !FindPadShape(shape))
      problems_("pad " + number + ": shape \"" + shape + "\" is written as a rectangle");
    const std::string layer = Text(pad, "layer");
    const bool plated = Coord(pad, "hole") > 0;
    throughHole_ = throughHole_ || plated;
    if (plated && layer != "multi")
      problems_("pad " + number + ": a hole on layer \"" + layer + "\" goes through every copper layer");
    if (!plated && layer != "bottom" && layer != "top")
      problems_("pad " + number + ": a pad without a hole on layer \"" + layer + "\" is written on the top side");
  }

  void SurveyPrimitive(const rapidjson::Value& p) {
    const std::string kind = Text(p, "kind");
    if (kind == "line") {
      box_.Take(Coord(p, "x1"), Coord(p, "y1"));
      box_.Take(Coord(p, "x2"), Coord(p, "y2"));
    } else if (kind == "arc") {
      const double cx = Coord(p, "x"), cy = Coord(p, "y"), r = Coord(p, "radius");
      box_.Take(cx - r, cy - r);
      box_.Take(cx + r, cy + r);
    } else if (kind == "text") {
      box_.Take(Coord(p, "x"), Coord(p, "y"));
      // ".Designator" and ".Comment" are the host's reference and value texts.
      reference_ = reference_ || TextView(p, "text") == ".Designator";
      value_ = value_ || TextView(p, "text") == ".Comment";
    } else {
      problems_("a primitive of kind \"" + kind + "\" has no KiCad form and is left out");
      return;
    }
    if (const std::string layer = Text(p, "layer"); !FindLayer(layer))
      problems_("layer \"" + layer + "\" has no KiCad counterpart; its drawing goes on " + cFallbackLayer);
  }

  // ---- the text ----

  void Mm(double hostUnits) { out_.Number(hostUnits * cMmPerPcbUnit, cPcbDecimals); }

  // A point, y turned down.
  void Point(const char* head, double x, double y) {
    out_.Open(head);
    Mm(x);
    Mm(-y);
    out_.Close();
  }

  void Layer(const char* layer) { out_.Open("layer").Quoted(layer).Close(); }

  void DrawingLayer(const rapidjson::Value& p) {
    const char* layer = FindLayer(TextView(p, "layer"));
    Layer(layer ? layer : cFallbackLayer);
  }

  void WritePad(const rapidjson::Value& pad) {
    const double hole = Coord(pad, "hole"), sizeX = Coord(pad, "sizeX"), sizeY = Coord(pad, "sizeY");
    const std::string_view shapeName = TextView(pad, "shape");
    const TPadShape* found = FindPadShape(shapeName);
    const TPadShape& shape = found ? *found : cPadShapes[0];
    const bool plated = hole > 0;
    out_.OpenLines("pad").Quoted(TextView(pad, "designator"));
    out_.Atom(plated ? "thru_hole" : "smd");
    out_.Atom(shape.Host == "round" && sizeX != sizeY ? "oval" : shape.Kicad);
    Point("at", Coord(pad, "x"), Coord(pad, "y"));
    out_.Open("size");
    Mm(sizeX);
    Mm(sizeY);
    out_.Close();
    if (plated) {
      out_.Open("drill");
      Mm(hole);
      out_.Close();
    }
    PadLayers(TextView(pad, "layer"), plated);
    if (shape.Ratio) out_.Open("roundrect_rratio").Atom(shape.Ratio).Close();
    if (shape.Chamfer) {
      out_.Open("chamfer_ratio").Atom(shape.Chamfer).Close();
      out_.Open("chamfer").Atom("top_left").Atom("top_right").Atom("bottom_left").Atom("bottom_right").Close();
    }
    out_.Close();
  }

  void PadLayers(std::string_view layer, bool plated) {
    out_.Open("layers");
    if (plated) {
      out_.Quoted("*.Cu").Quoted("*.Mask").Close();
      return;
    }
    const bool bottom = layer == "bottom";
    for (const char* kind : {"Cu", "Paste", "Mask"}) out_.Quoted(std::string(bottom ? "B." : "F.") + kind);
    out_.Close();
  }

  void WritePrimitive(const rapidjson::Value& p) {
    const std::string_view kind = TextView(p, "kind");
    if (kind == "line") return Line(p);
    if (kind == "arc") return Arc(p);
    if (kind == "text") return TextItem(p);
  }

  void Stroke(const rapidjson::Value& p) {
    out_.Open("width");
    Mm(Coord(p, "width"));
    out_.Close();
  }

  void Line(const rapidjson::Value& p) {
    out_.Open("fp_line");
    Point("start", Coord(p, "x1"), Coord(p, "y1"));
    Point("end", Coord(p, "x2"), Coord(p, "y2"));
    DrawingLayer(p);
    Stroke(p);
    out_.Close();
  }

  // Counter-clockwise from the start angle to the end angle with y up;
  // KiCad takes three points on it, which need no turning sense.
  void Arc(const rapidjson::Value& p) {
    const double cx = Coord(p, "x"), cy = Coord(p, "y"), r = Coord(p, "radius");
    const double start = Coord(p, "startAngle");
    double end = Coord(p, "endAngle");
    if (start == end || std::abs(end - start) >= 360) {
      out_.Open("fp_circle");
      Point("center", cx, cy);
      Point("end", cx + r, cy);
      DrawingLayer(p);
      Stroke(p);
      out_.Open("fill").Atom("none").Close().Close();
      return;
    }
    while (end <= start) end += 360;
    const auto on = [&](const char* head, double degrees) {
      const double rad = degrees * cPi / 180.0;
      Point(head, cx + r * std::cos(rad), cy + r * std::sin(rad));
    };
    out_.Open("fp_arc");
    on("start", start);
    on("mid", (start + end) / 2);
    on("end", end);
    DrawingLayer(p);
    Stroke(p);
    out_.Close();
  }

  void TextEffects(TTextLength height, TTextLength stroke) {
    out_.Open("effects").Open("font");
    out_.Open("size").Number(height.Mm, height.Decimals).Number(height.Mm, height.Decimals).Close();
    out_.Open("thickness").Number(stroke.Mm, stroke.Decimals).Close();
    out_.Close().Close();
  }

  static TTextLength LengthOr(long long hostUnits, double fallbackMm) {
    if (hostUnits > 0) return {static_cast<double>(hostUnits) * cMmPerPcbUnit, cPcbDecimals};
    return {fallbackMm, 2};
  }

  // The first ".Designator" and ".Comment" texts are the reference and
  // value texts.
  void TextItem(const rapidjson::Value& p) {
    const std::string_view text = TextView(p, "text");
    const bool reference = !referenceWritten_ && text == ".Designator";
    const bool value = !valueWritten_ && text == ".Comment";
    referenceWritten_ = referenceWritten_ || reference;
    valueWritten_ = valueWritten_ || value;
    out_.OpenLines("fp_text").Atom(reference ? "reference" : value ? "value" : "user");
    out_.Quoted(reference ? "REF**" : value ? TextView(footprint_, "name") : text);
    Point("at", Coord(p, "x"), Coord(p, "y"));
    DrawingLayer(p);
    TextEffects(LengthOr(Number(p, "height", 0), cTextHeightMm), LengthOr(Number(p, "width", 0), cTextStrokeMm));
    out_.Close();
  }

  void FieldText(const char* kind, const std::string& text, double y, const char* layer) {
    out_.OpenLines("fp_text").Atom(kind).Quoted(text);
    out_.Open("at").Atom("0");
    Mm(-y);
    out_.Close();
    Layer(layer);
    TextEffects({cTextHeightMm, 2}, {cTextStrokeMm, 2});
    out_.Close();
  }

  const rapidjson::Value& footprint_;
  const TProblemSink& problems_;
  TSExprWriter out_;
  TBox box_;
  bool hasPads_ = false;
  bool throughHole_ = false;
  bool reference_ = false;  // the drawing has the reference text
  bool value_ = false;
  bool referenceWritten_ = false;
  bool valueWritten_ = false;
};

std::string_view HeadOf(const TSOut& node) {
  if (node.Kind != ENodeKind::List || node.Items.empty() || node.Items[0].Kind == ENodeKind::List) return {};
  return node.Items[0].Text;
}

}  // namespace

std::string HostFootprintText(const rapidjson::Value& footprint, const std::string& name,
                              const TProblemSink& problems) {
  return THostFootprint(footprint, problems).Write(name);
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
