#pragma once
// The batch settings dialog: the component system, target and record
// folders, the two sheet options, and the workbooks of the record folder
// chosen for publishing.
#include <memory>
#include <string>
#include <vector>

#include "host/ServerDialog.h"
#include "shell/Settings.h"

namespace Ui {
class LibMakerSettingsForm;
}

namespace quor {

class TLibMakerSettingsForm : public host::TServerDialog {
  Q_OBJECT
 public:
  // Keeps the folders with the trailing separator rule; centred on owner.
  TLibMakerSettingsForm(QWidget* owner, const TBatchFolders& folders);
  ~TLibMakerSettingsForm() override;

  // Puts the folders into the edits and lists the available workbooks.
  void Prepare();

  // The confirmed values, read back when "&OK" closed the dialog.
  const TBatchFolders& Folders() const { return folders_; }
  const std::vector<std::string>& ChosenWorkbooks() const { return chosen_; }
  bool IsFpgaRecord() const;
  bool UseMfrPkgCodes() const;

 public slots:
  void accept() override;

 private slots:
  void ListWorkbooks();
  void AddAll();
  void AddSelected();
  void RemoveSelected();
  void RemoveAll();

 private:
  void ConnectButtons();
  void ReadBack();

  std::unique_ptr<Ui::LibMakerSettingsForm> ui_;
  TBatchFolders folders_;
  std::vector<std::string> chosen_;
};

}  // namespace quor
