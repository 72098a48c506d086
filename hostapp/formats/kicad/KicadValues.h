#pragma once
// KiCad's symbols and footprints as plain values, in KiCad's own units (mm;
// symbols y up, footprints y down). Each item also keeps its whole source
// text, so that whatever these values do not model survives.
#include <string>
#include <vector>

namespace qh::kicad {

struct TPoint {
  double X = 0;
  double Y = 0;
};

// A named text of a symbol or footprint ("Reference", "Value", "Footprint",
// "Datasheet", user fields).
struct TProperty {
  std::string Key;
  std::string Value;
  TPoint At;
  double Angle = 0;
  bool Hidden = false;
};

// ---- Symbols ----

struct TPin {
  std::string Number;
  std::string Name;
  std::string Electrical;  // "input", "output", "bidirectional", "passive", "power_in", ...
  std::string Shape;       // "line", "inverted", "clock", ...
  TPoint At;               // the electrical end, where wires connect
  double Angle = 0;        // the direction from the electrical end to the body: 0, 90, 180, 270
  double Length = 0;
  int Unit = 0;       // 0: in every unit
  int BodyStyle = 0;  // 0: in every body style; 1 normal, 2 De Morgan
  bool Hidden = false;
};

enum class ESymbolGraphic { Rectangle, Polyline, Arc, Circle, Text, Bezier };

struct TSymbolGraphic {
  ESymbolGraphic Kind = ESymbolGraphic::Polyline;
  // Rectangle: two corners. Polyline, Bezier: the points. Arc: start, mid,
  // end. Circle: the centre. Text: where it is anchored.
  std::vector<TPoint> Points;
  double Radius = 0;  // circles
  double Width = 0;   // stroke, mm; 0 means KiCad's default
  std::string Fill;   // "none", "outline", "background"
  std::string Text;   // texts
  double TextSize = 1.27;
  int Unit = 0;
  int BodyStyle = 0;
};

struct TSymbol {
  std::string Name;
  std::string Extends;  // the symbol this one derives from, or empty
  std::vector<TProperty> Properties;
  std::vector<TPin> Pins;
  std::vector<TSymbolGraphic> Graphics;
  int UnitCount = 1;
  bool DeMorgan = false;  // has a second body style
  bool Power = false;
  bool InBom = true;
  bool OnBoard = true;
  bool PinNumbersHidden = false;
  bool PinNamesHidden = false;
  int Line = 0;        // where it starts in its file
  std::string Source;  // the whole "(symbol ...)" text as the file has it

  // The value of a property, or empty.
  const std::string& Property(const std::string& key) const;
};

struct TSymbolLibrary {
  long Version = 0;
  std::string Generator;
  std::vector<TSymbol> Symbols;
};

// ---- Footprints ----

struct TDrill {
  double Width = 0;   // the diameter, or an oval's width
  double Height = 0;  // an oval's height; else equal to Width
  bool Oval = false;
  TPoint Offset;
};

enum class EFootprintGraphic { Line, Rect, Circle, Arc, Poly, Text, Curve };

struct TFootprintGraphic {
  EFootprintGraphic Kind = EFootprintGraphic::Line;
  std::string Layer;
  // Line, Rect: start, end. Circle: centre, a point on it. Arc: start, mid,
  // end. Poly, Curve: the points. Text: its place.
  std::vector<TPoint> Points;
  double Width = 0;  // stroke, mm
  bool Filled = false;
  std::string Text;  // texts; the kind of text ("reference", "value", "user") in TextKind
  std::string TextKind;
  double TextHeight = 1;
  double Angle = 0;
  bool Hidden = false;
};

struct TPad {
  std::string Number;
  std::string Type;   // "thru_hole", "smd", "connect", "np_thru_hole"
  std::string Shape;  // "circle", "rect", "oval", "trapezoid", "roundrect", "custom"
  TPoint At;
  double Angle = 0;
  TPoint Size;
  TDrill Drill;
  std::vector<std::string> Layers;  // "F.Cu", "*.Cu", "F.Mask", ...
  double RoundRectRatio = 0;
  TPoint RectDelta;  // trapezoids
  std::vector<TFootprintGraphic> Primitives;  // custom pads
};

struct TModel {
  std::string Path;
  TPoint Offset;
  double OffsetZ = 0;
  TPoint Scale{1, 1};
  double ScaleZ = 1;
  TPoint Rotate;
  double RotateZ = 0;
};

struct TFootprint {
  std::string Name;
  long Version = 0;  // 0 for files without one (the "module" form)
  std::string Generator;
  std::string Layer = "F.Cu";
  std::string Description;
  std::string Tags;
  std::vector<std::string> Attributes;  // "smd", "through_hole", "board_only", ...
  std::vector<TProperty> Properties;
  std::vector<TPad> Pads;
  std::vector<TFootprintGraphic> Graphics;
  std::vector<TModel> Models;
  bool Legacy = false;  // written as "(module ...)"
  std::string Source;   // the whole file's text
};

}  // namespace qh::kicad
