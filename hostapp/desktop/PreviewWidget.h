#pragma once
// A symbol or footprint drawn by the host's painters, fitted to the widget;
// the wheel zooms, dragging moves, F fits again.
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

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  EPreviewKind kind_;
  TJson item_;
  TViewZoom zoom_;
};

}  // namespace qh
