#pragma once
// The plug-in SDK's dialog base: a form in the host's dialog font, owned by
// the host's main window when there is one. A derived dialog creates its
// controls and runs its creation step (settings load) in its constructor and
// saves its settings in its destructor.
#include <QDialog>
#include <QFont>

namespace host {

// The font of the host's dialogs; named so that every machine draws alike.
QFont HostDialogFont();

class TServerDialog : public QDialog {
  Q_OBJECT
 public:
  // owner: the host's main window (the client's main window handle), or
  // nullptr for a top-level dialog.
  explicit TServerDialog(QWidget* owner);

 protected:
  // A fixed client area, as the host's forms have.
  void SetClientSize(int width, int height);
  // Centred on the screen (poScreenCenter) or on the owner.
  void CentreOnScreen();
  void CentreOnOwner();
};

}  // namespace host
