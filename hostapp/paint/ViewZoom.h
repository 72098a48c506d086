#pragma once
// Zoom and pan of a preview: the wheel zooms about the cursor, dragging with
// a mouse button moves the drawing, F (or Home) fits it to the view again.
// The painters fit a drawing to the rectangle they are given; zooming and
// panning hand them a larger, shifted one.
#include <QPointF>
#include <QRectF>

class QEvent;
class QWidget;

namespace qh {

class TViewZoom {
 public:
  // The rectangle to paint into for a view of rect.
  QRectF Apply(const QRectF& rect) const;
  // Handles the wheel, drag and fit-key events of view; true when the view
  // must be redrawn.
  bool Handle(QEvent& event, const QWidget& view);
  void Fit();
  double Scale() const { return scale_; }

 private:
  void ZoomAbout(QPointF point, double factor);

  double scale_ = 1.0;
  QPointF offset_;  // of the drawing's centre from the view's
  QPointF dragFrom_;
  bool dragging_ = false;
};

// Sets view up for TViewZoom: keyboard focus on a click, the hint of its keys.
void PrepareZoomableView(QWidget& view);

}  // namespace qh
