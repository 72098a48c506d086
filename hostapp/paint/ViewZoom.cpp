/*
 * Zoom and pan state of a preview. Handle turns wheel, drag and fit-key events into changes of
 * scale_ and offset_, and Apply turns the view's rectangle into the scaled, shifted one the
 * painters fit into. Scale stays between 0.25 and 64.
 */
#include "hostapp/paint/ViewZoom.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qh {

namespace {

constexpr double cMinScale = 0.25;
constexpr double cMaxScale = 64.0;
// One wheel notch (120 eighths of a degree) zooms by this factor.
constexpr double cNotchFactor = 1.25;

bool IsFitKey(int key) { return key == Qt::Key_F || key == Qt::Key_Home; }

}  // namespace

QRectF TViewZoom::Apply(const QRectF& rect) const {
  QRectF zoomed(0, 0, rect.width() * scale_, rect.height() * scale_);
  zoomed.moveCenter(rect.center() + offset_);
  return zoomed;
}

void TViewZoom::Fit() {
  scale_ = 1.0;
  offset_ = {};
}

void TViewZoom::ZoomAbout(QPointF point, double factor) {
  const double scale = std::clamp(scale_ * factor, cMinScale, cMaxScale);
  // Recomputing factor after clamping moves the offset only by the zoom actually applied: at scale
  // 64 a zoom of 1.25 becomes 1 and nothing moves.
  factor = scale / scale_;
  // The point under the cursor stays where it is.
  offset_ = point + (offset_ - point) * factor;
  scale_ = scale;
}

bool TViewZoom::Handle(QEvent& event, const QWidget& view) {
  // Points are taken from the view's centre, the origin offset_ is measured from.
  const QPointF centre = QRectF(view.rect()).center();
  switch (event.type()) {
    case QEvent::Wheel: {
      auto& wheel = static_cast<QWheelEvent&>(event);
      // Two notches zoom by 1.25² = 1.5625; negative notches zoom out.
      const double notches = wheel.angleDelta().y() / 120.0;
      if (notches == 0) return false;
      ZoomAbout(wheel.position() - centre, std::pow(cNotchFactor, notches));
      return true;
    }
    case QEvent::MouseButtonPress:
      // Any button starts a drag; no redraw is needed until the mouse moves.
      dragging_ = true;
      dragFrom_ = static_cast<QMouseEvent&>(event).position();
      return false;
    case QEvent::MouseMove: {
      if (!dragging_) return false;
      const QPointF at = static_cast<QMouseEvent&>(event).position();
      offset_ += at - dragFrom_;
      dragFrom_ = at;
      return true;
    }
    case QEvent::MouseButtonRelease:
      dragging_ = false;
      return false;
    case QEvent::KeyPress:
      if (!IsFitKey(static_cast<QKeyEvent&>(event).key())) return false;
      Fit();
      return true;
    default:
      return false;
  }
}

void PrepareZoomableView(QWidget& view) {
  view.setFocusPolicy(Qt::ClickFocus);
  view.setToolTip(QStringLiteral("Wheel: zoom, drag: move, F: fit"));
}

}  // namespace qh
