#include "hostapp/paint/Painters.h"

#include <QPainter>

namespace qh {

void PaintSymbol(QPainter& painter, const QRectF& target, const TJson&, const TPaintOptions& options) {
  if (options.Background) painter.fillRect(target, QColor(255, 255, 240));
}

void PaintFootprint(QPainter& painter, const QRectF& target, const TJson&, const TPaintOptions& options) {
  if (options.Background) painter.fillRect(target, Qt::black);
}

}  // namespace qh
