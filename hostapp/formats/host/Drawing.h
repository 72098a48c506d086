#pragma once
// The drawing fields of the host's libraries, as the painters, the GUI and
// the KiCad converters read and make them: a symbol's graphics and how its
// pins show, a footprint's lines, arcs and texts. A field that is missing
// or of another type reads as its default, so that a hand-edited file
// still draws what it can; the objects themselves stay as their files
// have them (Graphics, Extra), so that they are written back unchanged.
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"

namespace qh {

struct TDrawPoint {
  double X = 0;
  double Y = 0;
};

// What a drawing covers, in its file's units; a side reads 0 while nothing
// has been taken.
class TDrawnBounds {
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

// ---- symbols (1/100 inch, y up)

enum class ESchGraphic { Rectangle, Line, Polyline, Arc, Text, Other };

struct TSchGraphic {
  ESchGraphic Kind = ESchGraphic::Other;
  TDrawPoint From;                 // rectangle corner, line start (x1, y1)
  TDrawPoint To;                   // rectangle corner, line end (x2, y2)
  TDrawPoint At;                   // arc centre, text start (x, y)
  std::vector<TDrawPoint> Points;  // polyline
  double Radius = 0;
  double StartAngle = 0;  // degrees, counter-clockwise from +x
  double EndAngle = 360;
  std::string Text;
  double Height = 5;  // of a capital letter
  double LineWidth = 1;
  bool Filled = true;  // rectangles
};

// The graphics of a symbol, in their order.
std::vector<TSchGraphic> SchGraphicsOf(const TSymbol& symbol);
TSchGraphic ReadSchGraphic(const TJson& graphic);
// The kind a graphic's file names, as it stands ("" when it names none):
// what a graphic of another kind is called in a message.
std::string SchGraphicKindName(const TJson& graphic);
// A new graphic object as the host writes one: its kind's fields only,
// whole numbers as such.
TJson SchGraphicJson(const TSchGraphic& graphic);

// How a pin shows beyond its place: whether its name and its number are
// drawn (a name unless given: when the pin meets a box), whether it is
// hidden, and the unit of a symbol of several it belongs to.
struct TPinShow {
  std::optional<bool> Name;
  bool Designator = true;
  bool Hidden = false;
  std::optional<long long> Unit;
};
TPinShow PinShowOf(const TSymbolPin& pin);
// Where a pin stands: its place; a pin the factory made has none yet and
// stands at the origin, without length or electrical type.
TSchPinPlace PinPlaceOf(const TSymbolPin& pin);
// Sets the fields of show that differ from a plain pin's into the pin's
// kept keys.
void SetPinShow(TSymbolPin& pin, const TPinShow& show);

// ---- footprints (1/10000 mil, y up)

enum class EPcbShape { Line, Arc, Text, Other };

struct TPcbShape {
  EPcbShape Kind = EPcbShape::Other;
  std::string Layer;
  TDrawPoint From;  // line (x1, y1)
  TDrawPoint To;    // line (x2, y2)
  TDrawPoint At;    // arc centre, text centre (x, y)
  double Radius = 0;
  double StartAngle = 0;
  double EndAngle = 360;
  double Width = 0;  // stroke; 0 when not given
  std::string Text;
  double Height = 0;  // of the text's line; 0 when not given
};

TPcbShape PcbShapeOf(const TPcbDrawn& drawn);
// A new primitive as the host writes one: its kind's fields only (a text
// without its width when it has none), whole numbers as such.
std::shared_ptr<const TPcbDrawn> MakePcbDrawn(const TPcbShape& shape);

// The tallest 3D body's height, else the footprint's own; 0 when neither.
double FootprintHeightOf(const TPcbFootprint& footprint);

}  // namespace qh
