#pragma once
// The grid and the scale bar of a footprint preview: grid lines a round
// number of millimetres apart, and a bar of a round length with its length
// written beside the grid's step, so that sizes can be judged at any zoom.
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;

namespace qh {

// The grid's step in millimetres for a zoom of pixelsPerMm: 1, 2 or 5 times
// a power of ten, lines at least cMinGridPixels apart.
inline constexpr double cMinGridPixels = 16;
double GridStepMm(double pixelsPerMm);

// Grid lines across view, every GridStepMm; toDevice maps file coordinates
// (unitsPerMm of them a millimetre) to the view's pixels.
void PaintGrid(QPainter& painter, const QRectF& view, const QTransform& toDevice, double unitsPerMm);

struct TScaleBar {
  QLineF Bar;    // in the view's pixels, at its bottom left
  QString Text;  // "2 mm · grid 0.5 mm"
};
TScaleBar ScaleBarFor(const QRectF& view, double pixelsPerMm);
void PaintScaleBar(QPainter& painter, const TScaleBar& bar);

}  // namespace qh
