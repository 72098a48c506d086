#include "hostapp/desktop/PreviewWidget.h"

#include <QPainter>

#include "hostapp/paint/Painters.h"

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
  painter.fillRect(rect(), palette().base());
  const QRectF area = zoom_.Apply(QRectF(rect()));
  if (kind_ == EPreviewKind::Symbol)
    PaintSymbol(painter, area, item_);
  else
    PaintFootprint(painter, area, item_);
}

}  // namespace qh
