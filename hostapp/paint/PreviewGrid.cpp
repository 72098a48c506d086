/*
 * Draws the preview's millimetre grid and its scale bar. PaintGrid takes pixels per millimetre
 * from the transform, picks a step with GridStepMm, and draws vertical and then horizontal lines
 * in file coordinates mapped to the view. ScaleBarFor works out the bar's length and text in view
 * pixels, and PaintScaleBar draws it with end ticks.
 */
#include "hostapp/paint/PreviewGrid.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "hostapp/paint/Painters.h"

namespace qh {

namespace {

const QColor cGridLine(34, 40, 48);
const QColor cGridAxis(58, 66, 78);
const QColor cScale(170, 176, 184);
// The scale bar is at least this long, and at most 2.5 times as long.
constexpr double cMinBarPixels = 60;
constexpr double cViewInset = 10;

// The smallest of 1, 2, 5 times a power of ten that is at least minimum.
double RoundUp(double minimum) {
  // For 3.2 the decade is 1; 1 and 2 fall short and 5 is returned. The 1e-9 slack lets a minimum
  // computed as a hair over 2 still give 2.
  const double decade = std::pow(10.0, std::floor(std::log10(minimum)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * decade >= minimum * (1 - 1e-9)) return factor * decade;
  return 10 * decade;
}

// "0.5 mm", "2 mm", "0.01 mm".
QString MmText(double mm) { return QString::number(mm, 'g', 6) + QStringLiteral(" mm"); }

void PaintLines(QPainter& painter, const QRectF& view, const QTransform& toDevice, double step,
                Qt::Orientation lines) {
  // Mapping the view back into file coordinates makes the lines span the whole view at every
  // multiple of step; the line at n == 0 is the axis, drawn brighter.
  const QRectF world = toDevice.inverted().mapRect(view);
  const bool vertical = lines == Qt::Vertical;
  const double from = vertical ? world.left() : world.top(), to = vertical ? world.right() : world.bottom();
  for (double n = std::ceil(from / step); n * step <= to; ++n) {
    const double at = n * step;
    const QLineF line = vertical ? QLineF(at, world.top(), at, world.bottom())
                                 : QLineF(world.left(), at, world.right(), at);
    painter.setPen(QPen(n == 0 ? cGridAxis : cGridLine, 1));
    painter.drawLine(toDevice.map(line));
  }
}

}  // namespace

// At 4 pixels a millimetre the lines need 16 / 4 = 4 mm, rounded up to 5 mm; the max keeps a zero
// zoom from dividing by zero.
double GridStepMm(double pixelsPerMm) { return RoundUp(cMinGridPixels / std::max(pixelsPerMm, 1e-9)); }

void PaintGrid(QPainter& painter, const QRectF& view, const QTransform& toDevice, double unitsPerMm) {
  // The square root of the determinant's size is the device pixels per file unit. For a symbol at
  // 2 pixels a unit that is 2 × 3.94 ≈ 7.87 pixels a millimetre, so the step is 5 mm.
  const double pixelsPerMm = std::sqrt(std::abs(toDevice.determinant())) * unitsPerMm;
  const double step = GridStepMm(pixelsPerMm) * unitsPerMm;
  // save and restore hand the caller back its pen and render hints.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  PaintLines(painter, view, toDevice, step, Qt::Vertical);
  PaintLines(painter, view, toDevice, step, Qt::Horizontal);
  painter.restore();
}

TScaleBar ScaleBarFor(const QRectF& view, double pixelsPerMm) {
  pixelsPerMm = std::max(pixelsPerMm, 1e-9);
  // At 10 pixels a millimetre 60 pixels need 6 mm, rounded up to 10 mm, a bar of 100 pixels.
  const double mm = RoundUp(cMinBarPixels / pixelsPerMm);
  const QPointF start(view.left() + cViewInset, view.bottom() - cViewInset);
  return {QLineF(start, start + QPointF(mm * pixelsPerMm, 0)),
          MmText(mm) + QStringLiteral(" \u00b7 grid ") + MmText(GridStepMm(pixelsPerMm))};
}

void PaintScaleBar(QPainter& painter, const TScaleBar& bar) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(cScale, 2, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(bar.Bar);
  // Device y points down, so each tick rises 4 pixels from an end of the bar.
  const QPointF tick(0, 4);
  painter.drawLine(bar.Bar.p1() - tick, bar.Bar.p1());
  painter.drawLine(bar.Bar.p2() - tick, bar.Bar.p2());
  QFont font(QString::fromLatin1(cSymbolFontFamily));
  font.setPixelSize(11);
  painter.setFont(font);
  painter.drawText(bar.Bar.p1() + QPointF(0, -7), bar.Text);
  painter.restore();
}

}  // namespace qh
