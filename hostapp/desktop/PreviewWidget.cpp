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

void TPreviewWidget::SetItem(TJson item) {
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
  if (!item_.is_object()) {
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Nothing selected"));
    return;
  }
  if (kind_ == EPreviewKind::Footprint) return PaintFootprintOnGrid(painter);
  painter.fillRect(rect(), palette().base());
  PaintSymbol(painter, zoom_.Apply(QRectF(rect())), item_);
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
  if (kind_ == EPreviewKind::Symbol) return SymbolTransform(area, item_);
  return FootprintTransform(area, item_, FootprintOptions());
}

// The board's colour fills the whole view, under the grid, at any zoom.
void TPreviewWidget::PaintFootprintOnGrid(QPainter& painter) const {
  const QRectF view(rect());
  painter.fillRect(view, QColor::fromRgb(cFootprintBackground));
  const QTransform toWidget = ToWidget();
  PaintGrid(painter, view, toWidget, cFootprintUnitsPerMm);
  PaintFootprint(painter, zoom_.Apply(view), item_, FootprintOptions());
  const double pixelsPerMm = std::sqrt(std::abs(toWidget.determinant())) * cFootprintUnitsPerMm;
  PaintScaleBar(painter, ScaleBarFor(view, pixelsPerMm));
}

}  // namespace qh
