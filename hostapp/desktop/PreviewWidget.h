#pragma once
// A symbol or footprint drawn by the host's painters, fitted to the widget;
// the wheel zooms, dragging moves, F fits again. A footprint shows on a
// millimetre grid with a scale bar.
#include <QWidget>

#include <variant>

#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"
#include "hostapp/paint/ViewZoom.h"

namespace qh {

enum class EPreviewKind { Symbol, Footprint };

class TPreviewWidget final : public QWidget {
 public:
  explicit TPreviewWidget(EPreviewKind kind, QWidget* parent = nullptr);

  // Each shows its item fitted; Clear shows an empty preview.
  void SetSymbol(TSymbol symbol) { Show(std::move(symbol)); }
  void SetFootprint(TPcbFootprint footprint) { Show(std::move(footprint)); }
  void Clear() { Show(std::monostate()); }
  // What it shows; nullptr when it shows none.
  const TSymbol* Symbol() const { return std::get_if<TSymbol>(&item_); }
  const TPcbFootprint* Footprint() const { return std::get_if<TPcbFootprint>(&item_); }
  EPreviewKind Kind() const { return kind_; }
  const TViewZoom& Zoom() const { return zoom_; }
  QSize sizeHint() const override { return {360, 320}; }
  // The item's file coordinates to the widget's pixels as drawn now.
  QTransform ToWidget() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  using TItem = std::variant<std::monostate, TSymbol, TPcbFootprint>;
  void Show(TItem item);
  void PaintFootprintOnGrid(QPainter& painter, const TPcbFootprint& footprint) const;

  EPreviewKind kind_;
  TItem item_;
  TViewZoom zoom_;
};

}  // namespace qh
