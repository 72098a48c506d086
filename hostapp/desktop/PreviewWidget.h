#pragma once
// A symbol or footprint drawn by the host's painters, fitted to the widget;
// the wheel zooms, dragging moves, F fits again. A footprint shows on a
// millimetre grid with a scale bar.
#include <QWidget>

#include "hostapp/formats/Json.h"
#include "hostapp/paint/ViewZoom.h"

namespace qh {

enum class EPreviewKind { Symbol, Footprint };

class TPreviewWidget final : public QWidget {
 public:
  explicit TPreviewWidget(EPreviewKind kind, QWidget* parent = nullptr);

  // item: a component or footprint object; null shows an empty preview.
  void SetItem(TJson item);
  const TJson& Item() const { return item_; }
  EPreviewKind Kind() const { return kind_; }
  const TViewZoom& Zoom() const { return zoom_; }
  QSize sizeHint() const override { return {360, 320}; }
  // The item's file coordinates to the widget's pixels as drawn now.
  QTransform ToWidget() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void PaintFootprintOnGrid(QPainter& painter) const;

  EPreviewKind kind_;
  TJson item_;
  TViewZoom zoom_;
};

}  // namespace qh
