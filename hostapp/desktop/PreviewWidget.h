#pragma once
// A symbol or footprint drawn by the host's painters, fitted to the widget.
#include <QWidget>

#include "hostapp/Json.h"

namespace qh {

enum class EPreviewKind { Symbol, Footprint };

class TPreviewWidget final : public QWidget {
 public:
  explicit TPreviewWidget(EPreviewKind kind, QWidget* parent = nullptr);

  // item: a component or footprint object; null shows an empty preview.
  void SetItem(TJson item);
  const TJson& Item() const { return item_; }
  EPreviewKind Kind() const { return kind_; }
  QSize sizeHint() const override { return {360, 320}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  EPreviewKind kind_;
  TJson item_;
};

}  // namespace qh
