/*
 * Gives host dialogs a shared font, modal behaviour and a fixed size, and centres them on the
 * primary screen or on the owner's top-level window. The centring methods read the current frame
 * geometry, so they belong after the size is set.
 */
#include "host/ServerDialog.h"

#include <QGuiApplication>
#include <QScreen>

namespace host {

QFont HostDialogFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(9);
  return font;
}

TServerDialog::TServerDialog(QWidget* owner) : QDialog(owner) {
  setFont(HostDialogFont());
  setModal(true);
}

void TServerDialog::SetClientSize(int width, int height) { setFixedSize(width, height); }

void TServerDialog::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void TServerDialog::CentreOnOwner() {
  if (!parentWidget()) return CentreOnScreen();
  QRect frame = frameGeometry();
  frame.moveCenter(parentWidget()->window()->frameGeometry().center());
  move(frame.topLeft());
}

}  // namespace host
