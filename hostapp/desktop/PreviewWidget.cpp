/*
 * Paints whatever item_ holds (nothing, a TSymbol or a TPcbFootprint) through the host's painters,
 * with zoom_ mapping the widget rectangle to the area drawn. Show replaces the item, refits and
 * repaints; event offers every event to zoom_ first and repaints when zoom_ used it. ToWidget
 * rebuilds the transform that painting uses, with the same footprint options, so it matches what
 * is on screen.
 */
#include "hostapp/desktop/PreviewWidget.h"

#include <QPainter>

#include <cmath>

#include "hostapp/paint/Painters.h"
#include "hostapp/paint/PreviewGrid.h"

namespace qh {

TPreviewWidget::TPreviewWidget(EPreviewKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setMinimumSize(160, 120);
  PrepareZoomableView(*this);
}

void TPreviewWidget::Show(TItem item) {
  item_ = std::move(item);
  zoom_.Fit();
  update();
}

bool TPreviewWidget::event(QEvent* event) {
  if (zoom_.Handle(*event, *this)) {
    update();
    return true;
  }
  return QWidget::event(event);
}

void TPreviewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A footprint fills its own background, so it returns before the base fill.
  if (const TPcbFootprint* footprint = Footprint()) return PaintFootprintOnGrid(painter, *footprint);
  painter.fillRect(rect(), palette().base());
  if (const TSymbol* symbol = Symbol()) return PaintSymbol(painter, zoom_.Apply(QRectF(rect())), *symbol);
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Nothing selected"));
}

namespace {

// The footprint keeps clear of the scale bar below it; the grid is its background.
TPaintOptions FootprintOptions() {
  TPaintOptions options;
  options.Margin = 30;
  options.Background = false;
  return options;
}

}  // namespace

QTransform TPreviewWidget::ToWidget() const {
  const QRectF area = zoom_.Apply(QRectF(rect()));
  if (const TSymbol* symbol = Symbol()) return SymbolTransform(area, *symbol);
  if (const TPcbFootprint* footprint = Footprint()) return FootprintTransform(area, *footprint, FootprintOptions());
  return {};
}

// The board's colour fills the whole view, under the grid, at any zoom.
void TPreviewWidget::PaintFootprintOnGrid(QPainter& painter, const TPcbFootprint& footprint) const {
  const QRectF view(rect());
  // The whole view is filled, not the zoomed area, so panning or zooming out leaves no unpainted
  // edge.
  painter.fillRect(view, QColor::fromRgb(cFootprintBackground));
  const QTransform toWidget = FootprintTransform(zoom_.Apply(view), footprint, FootprintOptions());
  PaintGrid(painter, view, toWidget, cFootprintUnitsPerMm);
  PaintFootprint(painter, zoom_.Apply(view), footprint, FootprintOptions());
  // The square root of the determinant's magnitude is the transform's scale in pixels per file
  // unit; times the units per millimetre it gives pixels per millimetre, e.g. 0.5 px per unit with
  // 10 units per mm gives 5.
  const double pixelsPerMm = std::sqrt(std::abs(toWidget.determinant())) * cFootprintUnitsPerMm;
  PaintScaleBar(painter, ScaleBarFor(view, pixelsPerMm));
}

}  // namespace qh
