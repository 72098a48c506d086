/*
 * Lets the user set the folders of a batch publish and choose which workbooks of the record folder
 * to publish. Folders are converted to one separator style with a trailing separator, both when
 * the dialog is built and when OK reads them back. Prepare must run before the dialog is shown,
 * because only it fills the edits and the lists. The two lists pass names to each other by moving
 * items, and each list is kept in case-insensitive order. accept copies the chosen list into
 * chosen_ before the dialog closes.
 */
#include "frontend/Form_BatchLibMakerSettings.h"

#include <filesystem>

#include "common/Files.h"
#include "common/Text.h"
#include "records/RecordSheet.h"
#include "shell/HostServices.h"
#include "ui_Form_BatchLibMakerSettings.h"

namespace quor {

namespace {

namespace fs = std::filesystem;

// The trailing separator rule, for folder texts typed with either separator.
std::string FolderText(const std::string& text) { return WithTrailingSeparator(NormalizePathDelims(text)); }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Every entry of folder whose name matches "*.xls", "*.xlsx" or "*.ods"
// (letter case ignored),
// files and folders alike, in the file system's order.
std::vector<std::string> WorkbookNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error code stops the scan at the first failure and keeps the names found so far. A missing
  // folder gives an empty list rather than an exception.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (IsWorkbookFileName(name)) names.push_back(name);
  }
  return names;
}

// Both lists keep their names sorted, letter case ignored; an equal name
// goes after the ones already there.
void AddSorted(QListWidget& list, const QString& name) {
  const std::string key = Utf8(name);
  // Linear search: inserting "b.xls" into "A.xls", "C.xls" stops at row 1, before "C.xls". Adding
  // n names this way costs about n squared comparisons.
  int row = 0;
  while (row < list.count() && CompareText(Utf8(list.item(row)->text()), key) <= 0) ++row;
  list.insertItem(row, name);
}

// Adds the items' names to the other list, then removes the items.
void MoveItems(const QList<QListWidgetItem*>& items, QListWidget& to) {
  // Every name is copied before any item is deleted. Deleting a QListWidgetItem also removes it
  // from its list, so no explicit take is needed.
  for (const QListWidgetItem* item : items) AddSorted(to, item->text());
  for (const QListWidgetItem* item : items) delete item;
}

QList<QListWidgetItem*> AllItems(const QListWidget& list) {
  // A snapshot of the items, since MoveItems deletes them while the caller would otherwise still
  // be walking the list.
  QList<QListWidgetItem*> items;
  for (int row = 0; row < list.count(); ++row) items.append(list.item(row));
  return items;
}

}  // namespace

TLibMakerSettingsForm::TLibMakerSettingsForm(QWidget* owner, const TBatchFolders& folders)
    : host::TServerDialog(owner), ui_(std::make_unique<Ui::LibMakerSettingsForm>()) {
  ui_->setupUi(this);
  SetClientSize(864, 559);
  CentreOnOwner();
  // Only folders_ is filled here; the edits show it once Prepare runs.
  folders_.ComponentSystem = FolderText(folders.ComponentSystem);
  folders_.RecordDirectory = FolderText(folders.RecordDirectory);
  folders_.TargetDirectory = FolderText(folders.TargetDirectory);
  ConnectButtons();
}

TLibMakerSettingsForm::~TLibMakerSettingsForm() = default;

void TLibMakerSettingsForm::ConnectButtons() {
  connect(ui_->addAllButton, &QPushButton::clicked, this, &TLibMakerSettingsForm::AddAll);
  connect(ui_->addButton, &QPushButton::clicked, this, &TLibMakerSettingsForm::AddSelected);
  connect(ui_->removeButton, &QPushButton::clicked, this, &TLibMakerSettingsForm::RemoveSelected);
  connect(ui_->removeAllButton, &QPushButton::clicked, this, &TLibMakerSettingsForm::RemoveAll);
  connect(ui_->refreshButton, &QPushButton::clicked, this, &TLibMakerSettingsForm::ListWorkbooks);
  connect(ui_->availableList, &QListWidget::itemDoubleClicked, this, &TLibMakerSettingsForm::AddSelected);
  connect(ui_->chosenList, &QListWidget::itemDoubleClicked, this, &TLibMakerSettingsForm::RemoveSelected);
  connect(ui_->okButton, &QPushButton::clicked, this, &TLibMakerSettingsForm::accept);
  connect(ui_->cancelButton, &QPushButton::clicked, this, &TLibMakerSettingsForm::reject);
}

void TLibMakerSettingsForm::Prepare() {
  ui_->componentSystemEdit->setText(QString::fromStdString(folders_.ComponentSystem));
  ui_->recordDirectoryEdit->setText(QString::fromStdString(folders_.RecordDirectory));
  ui_->targetDirectoryEdit->setText(QString::fromStdString(folders_.TargetDirectory));
  ListWorkbooks();
}

bool TLibMakerSettingsForm::IsFpgaRecord() const { return ui_->fpgaRecordCheck->isChecked(); }

bool TLibMakerSettingsForm::UseMfrPkgCodes() const { return ui_->mfrPackageCodesCheck->isChecked(); }

void TLibMakerSettingsForm::accept() {
  // Read back before the dialog closes, so Folders and ChosenWorkbooks hold what the user
  // confirmed. Cancel leaves folders_ as it was built and chosen_ unchanged.
  ReadBack();
  host::TServerDialog::accept();
}

void TLibMakerSettingsForm::ListWorkbooks() {
  // Both lists are emptied, so listing again also drops every workbook already chosen.
  ui_->availableList->clear();
  ui_->chosenList->clear();
  // The folder comes from the edit, not from folders_, so a folder typed but not yet confirmed is
  // the one listed.
  const std::string folder = FolderText(Utf8(ui_->recordDirectoryEdit->text()));
  // For a missing folder both lists stay empty behind the error box.
  if (!IsFolder(folder)) {
    HostMessageBox("Error", "Component Record directory does not exist", host::eBoxError);
    return;
  }
  for (const std::string& name : WorkbookNames(folder)) AddSorted(*ui_->availableList, QString::fromStdString(name));
}

void TLibMakerSettingsForm::AddAll() {
  MoveItems(AllItems(*ui_->availableList), *ui_->chosenList);
}

void TLibMakerSettingsForm::AddSelected() {
  MoveItems(ui_->availableList->selectedItems(), *ui_->chosenList);
}

void TLibMakerSettingsForm::RemoveSelected() {
  MoveItems(ui_->chosenList->selectedItems(), *ui_->availableList);
}

void TLibMakerSettingsForm::RemoveAll() {
  MoveItems(AllItems(*ui_->chosenList), *ui_->availableList);
}

void TLibMakerSettingsForm::ReadBack() {
  folders_.ComponentSystem = FolderText(Utf8(ui_->componentSystemEdit->text()));
  folders_.TargetDirectory = FolderText(Utf8(ui_->targetDirectoryEdit->text()));
  folders_.RecordDirectory = FolderText(Utf8(ui_->recordDirectoryEdit->text()));
  chosen_.clear();
  // Chosen names in the list's sorted order.
  for (const QListWidgetItem* item : AllItems(*ui_->chosenList)) chosen_.push_back(Utf8(item->text()));
}

}  // namespace quor
