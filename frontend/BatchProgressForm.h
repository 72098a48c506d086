#pragma once
// The window batch mode shows while it publishes: which workbook of how
// many is being published, and Cancel (also Escape and closing the window),
// which asks the run to stop at its next record, package or workbook. The
// window stays until the run has stopped.
#include <string>

#include "host/ServerDialog.h"

class QLabel;
class QProgressBar;

namespace quor {

class TBatchProgressForm : public host::TServerDialog {
  Q_OBJECT
 public:
  explicit TBatchProgressForm(QWidget* owner);

  // Before workbook index (from 0) of count is published.
  void ShowWorkbook(int index, int count, const std::string& name);

 public slots:
  void reject() override;

 private:
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
};

}  // namespace quor
