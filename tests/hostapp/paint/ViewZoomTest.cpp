// Zoom and pan of the previews: real wheel, mouse and key events on a
// preview widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "hostapp/server/Desktop.h"
#include "hostapp/desktop/PreviewWidget.h"

namespace {

void Send(QWidget& view, QEvent&& event) { QApplication::sendEvent(&view, &event); }

void Wheel(QWidget& view, QPointF at, int notches) {
  Send(view, QWheelEvent(at, view.mapToGlobal(at), {}, {0, notches * 120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false));
}

void Drag(QWidget& view, QPointF from, QPointF to) {
  Send(view, QMouseEvent(QEvent::MouseButtonPress, from, view.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier));
  Send(view, QMouseEvent(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
  Send(view, QMouseEvent(QEvent::MouseButtonRelease, to, view.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier));
}

TEST(ViewZoom, WheelZoomsAboutTheCursorDragMovesAndFFits) {
  ASSERT_TRUE(qh::EnsureWidgetsApplication());
  qh::TPreviewWidget view(qh::EPreviewKind::Footprint);
  view.resize(400, 300);
  const QRectF whole(view.rect());

  // Two notches at the centre: 1.25 squared, the centre kept.
  Wheel(view, whole.center(), 2);
  EXPECT_DOUBLE_EQ(view.Zoom().Scale(), 1.5625);
  EXPECT_EQ(view.Zoom().Apply(whole).center(), whole.center());
  // At a corner the point under the cursor stays put.
  qh::TPreviewWidget corner(qh::EPreviewKind::Symbol);
  corner.resize(400, 300);
  Wheel(corner, {0, 0}, 1);
  EXPECT_EQ(corner.Zoom().Apply(whole).topLeft(), QPointF(0, 0));

  Drag(view, {100, 100}, {130, 90});
  EXPECT_EQ(view.Zoom().Apply(whole).center(), whole.center() + QPointF(30, -10));

  QKeyEvent fit(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier);
  QApplication::sendEvent(&view, &fit);
  EXPECT_EQ(view.Zoom().Apply(whole), whole);

  // A new item is shown fitted.
  Wheel(view, whole.center(), -1);
  EXPECT_LT(view.Zoom().Scale(), 1.0);
  view.Clear();
  EXPECT_EQ(view.Zoom().Scale(), 1.0);
}

}  // namespace
