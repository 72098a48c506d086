/*
 * Shows batch publishing progress and turns Cancel into a cancellation request. ShowWorkbook moves
 * the bar before each workbook, while reject only sets the request and a message, so the window
 * stays open for the run to stop.
 */
#include "frontend/BatchProgressForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Text.h"
#include "shell/Cancellation.h"

namespace quor {

TBatchProgressForm::TBatchProgressForm(QWidget* owner) : host::TServerDialog(owner) {
  setObjectName(QStringLiteral("BatchProgressForm"));
  setWindowTitle(QStringLiteral("Batch Mode Quor Library Maker"));
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(QStringLiteral("Publishing..."));
  label_->setObjectName(QStringLiteral("Progress_Label"));
  label_->setMinimumWidth(420);
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("Progress_Bar"));
  // A 0..1 range shows an empty bar until the first workbook; a 0..0 range would show a busy
  // indicator instead.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel_Button"));
  connect(buttons, &QDialogButtonBox::rejected, this, &TBatchProgressForm::reject);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  layout->addWidget(buttons);
  CentreOnOwner();
}

void TBatchProgressForm::ShowWorkbook(int index, int count, const std::string& name) {
  // The bar counts finished workbooks: index 2 of 5 shows 2/5 while the label says "3 of 5".
  bar_->setRange(0, count);
  bar_->setValue(index);
  // Once cancelling, the label keeps the message reject set.
  if (TCancellation::Requested()) return;
  label_->setText(QString::fromStdString(Format("Publishing workbook %d of %d: %s", index + 1, count, name.c_str())));
}

void TBatchProgressForm::reject() {
  TCancellation::Request();
  label_->setText(QStringLiteral("Cancelling; the run stops at its next record or package..."));
}

}  // namespace quor
