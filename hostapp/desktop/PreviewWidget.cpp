#include "hostapp/desktop/PreviewWidget.h"

#include <QPainter>

#include "hostapp/paint/Painters.h"

namespace qh {

TPreviewWidget::TPreviewWidget(EPreviewKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setMinimumSize(160, 120);
}

void TPreviewWidget::SetItem(TJson item) {
  item_ = std::move(item);
  update();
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
  if (kind_ == EPreviewKind::Symbol)
    PaintSymbol(painter, QRectF(rect()), item_);
  else
    PaintFootprint(painter, QRectF(rect()), item_);
}

}  // namespace qh
