#pragma once
// The standalone host behind the dialogs of the library builder, for the
// tests and the screenshot program: message boxes are recorded instead of
// shown, and the example component system is copied where it may change.
#include <QObject>

#include <stdexcept>
#include <string>
#include <vector>

namespace quorfront {

struct TBox {
  std::string Caption;
  std::string Text;
  int Icon = 0;
};

class THostSession {
 public:
  // A widgets application, a fresh host whose client the plug-in uses, an
  // options store in configFolder, initial settings and message log.
  explicit THostSession(const std::string& configFolder);
  ~THostSession();
  THostSession(const THostSession&) = delete;
  THostSession& operator=(const THostSession&) = delete;

  const std::vector<TBox>& Boxes() const { return boxes_; }
  void ClearBoxes() { boxes_.clear(); }

 private:
  std::vector<TBox> boxes_;
};

// Copies examples/component-system of sourceDir to folder + "cs/" and
// returns that folder (with a trailing separator).
std::string CopyExampleSystem(const std::string& sourceDir, const std::string& folder);

// Stores the dialog's settings: the workbook's folder, the four source
// folders of the component system and the target folder.
void StoreDialogFolders(const std::string& system, const std::string& workbook, const std::string& target);

// The child of parent with that object name; raises when it is missing.
template <class W>
W& Child(const QObject& parent, const char* name) {
  W* child = parent.findChild<W*>(QString::fromLatin1(name));
  if (!child) throw std::logic_error(std::string("no child ") + name);
  return *child;
}

}  // namespace quorfront
