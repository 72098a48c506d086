/*
 * Writes KiCad footprint S-expression text. HostFootprintText converts a host PCB footprint
 * through THostFootprint in two passes. The survey walks pads and then primitives to find the
 * drawn bounds, whether there are pads and holes, and whether the drawing has its own reference
 * and value texts, and it reports what KiCad cannot hold. The write pass then emits the header,
 * any missing reference and value texts placed from those bounds, the primitives and the pads.
 * Host lengths become millimetres with five decimals, and y is negated. KicadFootprintText instead
 * takes an existing KiCad footprint text and renames it, and maps its model paths through models.
 */
#include "hostapp/formats/kicad/FootprintWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "hostapp/formats/host/Drawing.h"

namespace qh::kicad {

namespace {

// Host PCB lengths are 1/10000 mil. Five places (10 nm) give back every
// length that was a whole number of 10 nm or of 0.1 mil before it became
// host units, which rounding to KiCad's nanometres would not (0.6 mm is
// 236220 host units, 0.5999988 mm).
constexpr double cMmPerPcbUnit = 0.0254 / 10000.0;
constexpr int cPcbDecimals = 5;
constexpr double cPi = 3.14159265358979323846;
// Defaults in millimetres for a text whose own height or stroke is zero or less; they are written
// with two decimals.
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
// The layer for a drawing whose host layer is not listed in cLayers; the survey reports each such
// layer.
constexpr const char* cFallbackLayer = "Dwgs.User";

// One row maps a host pad shape to KiCad's, with the ratio atoms written verbatim when not null.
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

// An exact, case-sensitive match; null for an unknown shape, which WritePad writes with the first
// row, "rect".
const TPadShape* FindPadShape(std::string_view host) {
  for (const TPadShape& shape : cPadShapes)
    if (shape.Host == host) return &shape;
  return nullptr;
}

// Null tells the caller to use cFallbackLayer; "multi" drawings land on F.Cu.
const char* FindLayer(std::string_view host) {
  for (const auto& [name, kicad] : cLayers)
    if (host == name) return kicad;
  return nullptr;
}

// A number of a text's look: host units, or a default in millimetres.
struct TTextLength {
  // Decimals is 5 for a length converted from host units and 2 for a millimetre default.
  double Mm;
  int Decimals;
};

// A primitive's drawing and the kind its file names.
struct TPrimitive {
  TPcbShape Shape;
  // A reference into the footprint's own primitive, so a THostFootprint must not outlive the
  // footprint it was built from.
  const std::string& KindName;
};

// The survey flags and box_ are filled before the write pass reads them, and the write pass keeps
// its own flags for which texts it has already written.
class THostFootprint {
 public:
  THostFootprint(const TPcbFootprint& footprint, const TProblemSink& problems)
      : footprint_(footprint), problems_(problems) {
    primitives_.reserve(footprint.Primitives.size());
    // Each primitive is converted once, so the survey and the write pass see the same shapes.
    for (const auto& drawn : footprint.Primitives) primitives_.push_back({PcbShapeOf(*drawn), drawn->Kind});
  }

  // Pads and drawing are surveyed first: they place the reference and
  // value texts, which come before them in the file.
  std::string Write(const std::string& name) {
    Survey();
    out_.OpenLines("footprint").Quoted(name);
    out_.Open("version").Integer(cFootprintVersion).Close();
    out_.Open("generator").Atom(cGenerator).Close();
    Layer("F.Cu");
    if (!footprint_.Description.empty()) out_.Open("descr").Quoted(footprint_.Description).Close();
    // Any pad with a hole makes the whole footprint through_hole; with no pads the attr is left
    // out.
    if (hasPads_) out_.Open("attr").Atom(throughHole_ ? "through_hole" : "smd").Close();
    // The fallback reference goes one millimetre past the box's Top, for example Top 100000 host
    // units (0.254 mm) gives y 1.254 mm, which FieldText writes as -1.25400; an empty box puts it
    // at 0.
    if (!reference_) FieldText("reference", "REF**", box_.Empty() ? 0 : box_.Top() + cFieldGap, "F.SilkS");
    if (!value_) FieldText("value", name, box_.Empty() ? 0 : box_.Bottom() - cFieldGap, "F.Fab");
    for (const TPrimitive& primitive : primitives_) WritePrimitive(primitive.Shape);
    for (const auto& pad : footprint_.Pads) WritePad(*pad);
    out_.Close();
    return out_.Finish();
  }

 private:
  // One millimetre, in host units: the gap between the pads and the
  // reference and value texts.
  static constexpr double cFieldGap = 1.0 / cMmPerPcbUnit;

  // Working in doubles keeps half sizes exact: a pad 15 units wide has a half width of 7.5, not 7.
  static double Coord(long long hostUnits) { return static_cast<double>(hostUnits); }

  // ---- the survey: bounds, reference and value texts, problems ----

  void Survey() {
    for (const auto& pad : footprint_.Pads) SurveyPad(*pad);
    for (const TPrimitive& primitive : primitives_) SurveyPrimitive(primitive);
  }

  void SurveyPad(const TPcbPad& pad) {
    const double x = Coord(pad.X), y = Coord(pad.Y), sizeX = Coord(pad.SizeX), sizeY = Coord(pad.SizeY);
    hasPads_ = true;
    // A pad counts as the rectangle around its centre: at X 0 with SizeX 10000 it spans -5000 to
    // 5000.
    box_.Take(x - sizeX / 2, y - sizeY / 2);
    box_.Take(x + sizeX / 2, y + sizeY / 2);
    if (!FindPadShape(pad.Shape))
      problems_("pad " + pad.Designator + ": shape \"" + pad.Shape + "\" is written as a rectangle");
    const bool plated = pad.Hole > 0;
    throughHole_ = throughHole_ || plated;
    // The pad is still written as thru_hole on every copper layer; the problem only reports the
    // layer it had.
    if (plated && pad.Layer != "multi")
      problems_("pad " + pad.Designator + ": a hole on layer \"" + pad.Layer + "\" goes through every copper layer");
    // PadLayers puts every hole-less pad that is not on "bottom" on the front.
    if (!plated && pad.Layer != "bottom" && pad.Layer != "top")
      problems_("pad " + pad.Designator + ": a pad without a hole on layer \"" + pad.Layer +
                "\" is written on the top side");
  }

  void SurveyPrimitive(const TPrimitive& primitive) {
    const TPcbShape& p = primitive.Shape;
    switch (p.Kind) {
      case EPcbShape::Line:
        box_.Take(p.From.X, p.From.Y);
        box_.Take(p.To.X, p.To.Y);
        break;
      case EPcbShape::Arc:
        // An arc adds the square of its whole circle, not only the part it sweeps.
        box_.Take(p.At.X - p.Radius, p.At.Y - p.Radius);
        box_.Take(p.At.X + p.Radius, p.At.Y + p.Radius);
        break;
      case EPcbShape::Text:
        box_.Take(p.At.X, p.At.Y);
        // ".Designator" and ".Comment" are the host's reference and value texts.
        reference_ = reference_ || p.Text == ".Designator";
        value_ = value_ || p.Text == ".Comment";
        break;
      // Returning here skips the layer check, so a left-out primitive raises no layer problem;
      // WritePrimitive writes nothing for it.
      case EPcbShape::Other:
        problems_("a primitive of kind \"" + primitive.KindName + "\" has no KiCad form and is left out");
        return;
    }
    if (!FindLayer(p.Layer))
      problems_("layer \"" + p.Layer + "\" has no KiCad counterpart; its drawing goes on " + cFallbackLayer);
  }

  // ---- the text ----

  void Mm(double hostUnits) { out_.Number(hostUnits * cMmPerPcbUnit, cPcbDecimals); }

  // A point, y turned down.
  void Point(const char* head, double x, double y) {
    // KiCad's y grows downwards, so a host y of 10000 is written as -0.02540.
    out_.Open(head);
    Mm(x);
    Mm(-y);
    out_.Close();
  }

  void Layer(const char* layer) { out_.Open("layer").Quoted(layer).Close(); }

  void DrawingLayer(const TPcbShape& p) {
    const char* layer = FindLayer(p.Layer);
    Layer(layer ? layer : cFallbackLayer);
  }

  void WritePad(const TPcbPad& pad) {
    const double hole = Coord(pad.Hole), sizeX = Coord(pad.SizeX), sizeY = Coord(pad.SizeY);
    const TPadShape* found = FindPadShape(pad.Shape);
    // An unknown shape was reported in the survey and falls back to "rect".
    const TPadShape& shape = found ? *found : cPadShapes[0];
    const bool plated = hole > 0;
    out_.OpenLines("pad").Quoted(pad.Designator);
    out_.Atom(plated ? "thru_hole" : "smd");
    // A round pad of 20000 by 10000 becomes "oval"; one of 10000 by 10000 stays "circle".
    out_.Atom(shape.Host == "round" && sizeX != sizeY ? "oval" : shape.Kicad);
    Point("at", Coord(pad.X), Coord(pad.Y));
    out_.Open("size");
    Mm(sizeX);
    Mm(sizeY);
    out_.Close();
    if (plated) {
      out_.Open("drill");
      Mm(hole);
      out_.Close();
    }
    PadLayers(pad.Layer, plated);
    // Octagonal pads come out as roundrect with a zero radius ratio, chamfered by a quarter at all
    // four corners.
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
      // A plated pad goes on copper and mask of both sides with no paste; this Close ends the
      // layers list before returning.
      out_.Quoted("*.Cu").Quoted("*.Mask").Close();
      return;
    }
    const bool bottom = layer == "bottom";
    // Only "bottom" picks the back side; any other layer is written with F.Cu, F.Paste and F.Mask.
    for (const char* kind : {"Cu", "Paste", "Mask"}) out_.Quoted(std::string(bottom ? "B." : "F.") + kind);
    out_.Close();
  }

  void WritePrimitive(const TPcbShape& p) {
    switch (p.Kind) {
      case EPcbShape::Line:
        return Line(p);
      case EPcbShape::Arc:
        return Arc(p);
      case EPcbShape::Text:
        return TextItem(p);
      case EPcbShape::Other:
        // Already reported in the survey.
        return;
    }
  }

  void Stroke(const TPcbShape& p) {
    out_.Open("width");
    Mm(p.Width);
    out_.Close();
  }

  void Line(const TPcbShape& p) {
    out_.Open("fp_line");
    Point("start", p.From.X, p.From.Y);
    Point("end", p.To.X, p.To.Y);
    DrawingLayer(p);
    Stroke(p);
    out_.Close();
  }

  // Counter-clockwise from the start angle to the end angle with y up;
  // KiCad takes three points on it, which need no turning sense.
  void Arc(const TPcbShape& p) {
    const double cx = p.At.X, cy = p.At.Y, r = p.Radius, start = p.StartAngle;
    double end = p.EndAngle;
    // Equal angles or a sweep of 360 degrees or more make a full circle, given by its centre and
    // the point at radius r on +x.
    if (start == end || std::abs(end - start) >= 360) {
      out_.Open("fp_circle");
      Point("center", cx, cy);
      Point("end", cx + r, cy);
      DrawingLayer(p);
      Stroke(p);
      // The second Close ends fp_circle.
      out_.Open("fill").Atom("none").Close().Close();
      return;
    }
    while (end <= start) end += 360;
    const auto on = [&](const char* head, double degrees) {
      const double rad = degrees * cPi / 180.0;
      // These are y-up angles; Point's negation of y keeps the arc turning the right way in
      // KiCad's y-down frame.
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
    // Width and height are both written as the text height.
    out_.Open("size").Number(height.Mm, height.Decimals).Number(height.Mm, height.Decimals).Close();
    out_.Open("thickness").Number(stroke.Mm, stroke.Decimals).Close();
    out_.Close().Close();
  }

  static TTextLength LengthOr(double hostUnits, double fallbackMm) {
    // A length of zero or less falls back to the millimetre default with two decimals.
    if (hostUnits > 0) return {hostUnits * cMmPerPcbUnit, cPcbDecimals};
    return {fallbackMm, 2};
  }

  // The first ".Designator" and ".Comment" texts are the reference and
  // value texts.
  void TextItem(const TPcbShape& p) {
    // Later ".Designator" or ".Comment" texts are written as user texts with their own text.
    const bool reference = !referenceWritten_ && p.Text == ".Designator";
    const bool value = !valueWritten_ && p.Text == ".Comment";
    referenceWritten_ = referenceWritten_ || reference;
    valueWritten_ = valueWritten_ || value;
    out_.OpenLines("fp_text").Atom(reference ? "reference" : value ? "value" : "user");
    // The value text is the footprint's Name, and the reference is always "REF**".
    out_.Quoted(reference ? std::string_view("REF**") : value ? std::string_view(footprint_.Name) : p.Text);
    Point("at", p.At.X, p.At.Y);
    DrawingLayer(p);
    TextEffects(LengthOr(p.Height, cTextHeightMm), LengthOr(p.Width, cTextStrokeMm));
    out_.Close();
  }

  void FieldText(const char* kind, const std::string& text, double y, const char* layer) {
    out_.OpenLines("fp_text").Atom(kind).Quoted(text);
    // A fallback text stands at x 0, with only its y taken from the bounds.
    out_.Open("at").Atom("0");
    Mm(-y);
    out_.Close();
    Layer(layer);
    TextEffects({cTextHeightMm, 2}, {cTextStrokeMm, 2});
    out_.Close();
  }

  const TPcbFootprint& footprint_;
  const TProblemSink& problems_;
  std::vector<TPrimitive> primitives_;
  TSExprWriter out_;
  TDrawnBounds box_;
  bool hasPads_ = false;
  bool throughHole_ = false;
  // The survey flags say whether Write still needs fallback texts; the Written flags below track
  // the write pass.
  bool reference_ = false;  // the drawing has the reference text
  bool value_ = false;
  bool referenceWritten_ = false;
  bool valueWritten_ = false;
};

std::string_view HeadOf(const TSOut& node) {
  // The first item is the head only when it is an atom; otherwise the result is empty.
  if (node.Kind != ENodeKind::List || node.Items.empty() || node.Items[0].Kind == ENodeKind::List) return {};
  return node.Items[0].Text;
}

}  // namespace

std::string HostFootprintText(const TPcbFootprint& footprint, const std::string& name,
                              const TProblemSink& problems) {
  // Each call builds a fresh THostFootprint, so no survey state carries over from one footprint to
  // the next.
  return THostFootprint(footprint, problems).Write(name);
}

std::string KicadFootprintText(std::string_view source, const std::string& name, const TModelPaths& models) {
  const TSExpr tree = TSExpr::Parse(source, name);
  const std::uint32_t root = tree.Roots().front();
  const std::string_view head = tree.Head(root);
  // A root needs a head and a name, so fewer than two items is refused along with any other head.
  if ((head != "footprint" && head != "module") || tree.Node(root).Count < 2)
    throw EKicadFormat(name, static_cast<int>(tree.Node(root).Line), "the text is not a KiCad footprint");
  TSOut footprint = CopyTree(tree, root);
  // The old name is kept so the value text that repeated it can be renamed too.
  const std::string old = footprint.Items[1].Text;
  footprint.Items[1] = TSOut::Quoted(name);
  // Only the top-level items are visited; items with fewer than two entries carry no name or path
  // to change.
  for (TSOut& item : footprint.Items) {
    if (item.Items.size() < 2) continue;
    // The value text names the footprint in KiCad's libraries.
    if (HeadOf(item) == "fp_text" && item.Items[1].Text == "value" && item.Items.size() > 2 &&
        item.Items[2].Text == old)
      item.Items[2] = TSOut::Quoted(name);
    // Each top-level model gets the path that models returns for its old one.
    if (HeadOf(item) == "model") item.Items[1] = TSOut::Quoted(models(item.Items[1].Text));
  }
  return WriteSExpr(footprint);
}

}  // namespace qh::kicad
