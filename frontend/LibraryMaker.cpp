/*
 * Runs the library builder dialog. The user names a record workbook and source folders, then
 * refreshes to load and match the workbook's components. The components appear in a sortable,
 * filterable list with their diagnostics and symbol and footprint previews, and Build writes the
 * libraries into the target folder. Refresh, Build and Refresh-and-Build each run inside RunStage,
 * which marks a stage as running, feeds its step counts to a progress bar, and turns a
 * cancellation into a title instead of an error box; Cancel during a stage only requests
 * cancellation. List items hold raw pointers to components owned by merger_, so the list is
 * cleared before a load frees them, and closing_ silences the item handlers while the dialog is
 * destroyed.
 */
#include "frontend/LibraryMaker.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QStyle>
#include <QThread>

#include <algorithm>
#include <exception>

#include "common/Files.h"
#include "common/Text.h"
#include "components/QuorComponent.h"
#include "frontend/FiltersDialog.h"
#include "frontend/QuorComponentPropertiesDialog.h"
#include "host/Exports.h"
#include "host/ExternalFormComponent.h"
#include "libraries/LibrariesMerger.h"
#include "libraries/PCBLibrary.h"
#include "libraries/SchematicLibrary.h"
#include "records/models/SimModelFile.h"
#include "shell/Cancellation.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/RunSteps.h"
#include "shell/ServerModule.h"
#include "shell/Settings.h"
#include "ui_LibraryMaker.h"

namespace quor {

namespace {

using TClock = std::chrono::system_clock;

constexpr const char* cCaption = "Library builder";
constexpr const char* cCaptionPrefix = "Library builder - ";
constexpr const char* cUndefined = "Undefined";
constexpr const char* cNotRequired = "Not Required";
// Component columns of the list.
enum EColumn { cNameColumn, cLibRefColumn, cSchLibColumn, cFootprintColumn, cPcbLibColumn, cPcb3dModelColumn,
               cPcb3dLibColumn, cSimModelColumn, cRowColumn };
// Widths of the first seven columns, name through 3D library; the simulation-model and sheet-row
// columns keep the table's default width. The name width is also the lower bound in FitNameColumn.
constexpr int cColumnWidths[] = {125, 110, 120, 75, 125, 80, 85};
constexpr int cMaxNameColumnWidth = 320;
// What a list item carries: its component, a diagnostics item its diagnostic.
constexpr int cObjectRole = Qt::UserRole;

std::string Text(const QLineEdit& edit) { return edit.text().toStdString(); }

// For the dialog's destruction, which must not raise.
void LogQuietly(const std::string& messageClass, const std::string& text) noexcept {
  try {
    LogMessage(messageClass, cSourceName, text);
  } catch (...) {
    // The session ends whether or not the message reaches the log.
  }
}

std::string Elapsed(TClock::time_point start) {
  // Whole seconds since start, formatted as "hh:mm:ss" by StageTimeText.
  return StageTimeText(std::chrono::duration_cast<std::chrono::seconds>(TClock::now() - start));
}

template <class T>
T* ItemObject(const QVariant& data) {
  // Reads back the pointer that ObjectData stored. It is valid only while its object lives, which
  // for a component means until merger_ frees it.
  return reinterpret_cast<T*>(data.value<quintptr>());
}

template <class T>
QVariant ObjectData(T* object) {
  // Stores the pointer as a pointer-sized integer; ItemObject casts it back to the same type.
  return QVariant::fromValue(reinterpret_cast<quintptr>(object));
}

// The hourglass for the time of a stage; the screen cursor comes back
// however the stage ends.
class TScreenCursor {
 public:
  TScreenCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TScreenCursor() { QApplication::restoreOverrideCursor(); }
  TScreenCursor(const TScreenCursor&) = delete;
  TScreenCursor& operator=(const TScreenCursor&) = delete;
  // Changes the shape of the cursor already pushed rather than pushing another, so the one restore
  // in the destructor is enough.
  void Show(Qt::CursorShape shape) { QApplication::changeOverrideCursor(shape); }
};

// One row's texts after the component name.
struct TComponentRow {
  // Defaults for a component that matched nothing: the symbol columns read "Undefined", the
  // footprint and 3D columns "Not Required", and simulation "None Required".
  std::string LibraryReference = cUndefined;
  std::string SchLibrary = cUndefined;
  std::string Footprint = cNotRequired;
  std::string PcbLibrary = cNotRequired;
  std::string Pcb3dModel = cNotRequired;
  std::string Pcb3dLibrary = cNotRequired;
  std::string SimModel = "None Required";
};

TComponentRow RowTexts(const TQuorComponent& component) {
  TComponentRow row;
  if (const TSchematicSymbol* symbol = component.Symbol()) {
    row.LibraryReference = symbol->Name();
    // A symbol without a library leaves the library column empty.
    row.SchLibrary = symbol->Library() ? symbol->Library()->FileName() : std::string();
  }
  if (const TPcbFootprint* footprint = component.Footprint()) {
    row.Footprint = footprint->Name();
    row.PcbLibrary = footprint->Library() ? footprint->Library()->FileName() : std::string();
  } else if (component.FootprintLink()) {
    row.Footprint = row.PcbLibrary = cUndefined;
  }
  if (component.Pcb3dFound()) {
    // Fixed texts: the row shows that a 3D model was found, not which one.
    row.Pcb3dModel = "Model";
    row.Pcb3dLibrary = "Library";
  } else if (component.Pcb3dLink()) {
    row.Pcb3dModel = row.Pcb3dLibrary = cUndefined;
  }
  if (const TSimModelFile* file = component.SimModelFile()) {
    row.SimModel = file->FileName();
  } else if (component.Record().HasSimModel()) {
    row.SimModel = cUndefined;
  }
  return row;
}

// The note a preview panel shows in place of a drawing.
QLabel* NewPreviewNote(QWidget& panel, const char* name) {
  auto* note = new QLabel(&panel);
  note->setObjectName(QString::fromLatin1(name));
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  note->setMargin(8);
  note->hide();
  // The panel must already have a layout. The note starts hidden and appears only through
  // ShowPreviewNote.
  panel.layout()->addWidget(note);
  return note;
}

std::string MissingSymbolText(const TQuorComponent& component) {
  const std::string name = component.Record().GetSchematicSymbol();
  // An empty symbol name means the record names no symbol, as distinct from a named symbol that
  // was not found.
  if (name.empty()) return "No symbol is named for " + component.Name();
  return "Symbol " + name + " not found in the schematic libraries";
}

std::string MissingFootprintText(const TQuorComponent& component) {
  const TComponentImplementation* link = component.FootprintLink();
  // No footprint link at all means the component needs no footprint.
  if (!link) return "No footprint required";
  return "Footprint " + link->ModelName + " not found in the PCB libraries";
}

QTableWidgetItem* NewCell(const std::string& text) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  // No editable flag, so cells can be selected but not typed into.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  // A value cut off in its column is read whole in the tool tip.
  item->setToolTip(item->text());
  return item;
}

// The sheet row sorts as a number.
QTableWidgetItem* NewRowCell(int sheetRow) {
  auto* item = new QTableWidgetItem;
  // An integer under the display role makes sortItems compare numbers, so row 9 sorts before row
  // 10 instead of after it as text would.
  item->setData(Qt::DisplayRole, sheetRow);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// How a row with diagnostics stands out: its colour, and an icon by its name.
struct TRowLook {
  QColor Colour;
  QStyle::StandardPixmap Icon;
};

const TRowLook* RowLook(const TQuorComponent& component) {
  static const TRowLook error{QColor(190, 0, 0), QStyle::SP_MessageBoxCritical};
  static const TRowLook warning{QColor(160, 90, 0), QStyle::SP_MessageBoxWarning};
  // Errors come first, so a component with both errors and warnings is marked as an error. The
  // looks are static, so the returned pointer stays valid.
  if (!component.Errors().empty()) return &error;
  if (!component.Warnings().empty()) return &warning;
  return nullptr;
}

void MarkRow(QTableWidget& list, int row, const TQuorComponent& component) {
  const TRowLook* look = RowLook(component);
  if (!look) return;
  list.item(row, cNameColumn)->setIcon(QApplication::style()->standardIcon(look->Icon));
  // Every column must already hold an item, so this runs only after the whole row is filled.
  for (int column = 0; column < list.columnCount(); ++column) list.item(row, column)->setForeground(look->Colour);
}

QTableWidgetItem* NewComponentCell(TQuorComponent& component) {
  QTableWidgetItem* item = NewCell(component.Name());
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  // The tick mirrors the component's selection, and ItemChanged writes later changes back.
  item->setCheckState(component.Selected() ? Qt::Checked : Qt::Unchecked);
  item->setData(cObjectRole, ObjectData(&component));
  return item;
}

}  // namespace

std::string StageTimeText(std::chrono::seconds elapsed) {
  // Negative durations show as zero and the hours wrap at 24: 3725 s gives "01:02:05", and 90000 s
  // gives "01:00:00".
  const long long seconds = elapsed.count() < 0 ? 0 : elapsed.count();
  return Format("%02lld:%02lld:%02lld", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

std::vector<std::string> MemoLines(const QPlainTextEdit& memo) {
  std::vector<std::string> lines;
  for (const QString& line : memo.toPlainText().split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  // Drops only the single empty line that a final line break leaves. An empty memo gives no lines,
  // and blank lines in between are kept.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Marks a stage as running: the buttons that start a stage stay disabled
// until it ends, since the message log lets input through in between.
class TLibraryMakerForm::TStageRun {
 public:
  explicit TStageRun(TLibraryMakerForm& form) : form_(form) {
    // reject reads stageRunning_ to decide between closing the dialog and cancelling the stage.
    form_.stageRunning_ = true;
    form_.UpdateStageButtons();
  }
  ~TStageRun() {
    form_.stageRunning_ = false;
    form_.UpdateStageButtons();
  }
  TStageRun(const TStageRun&) = delete;
  TStageRun& operator=(const TStageRun&) = delete;

 private:
  TLibraryMakerForm& form_;
};

// ---- construction and destruction ----

TLibraryMakerForm::TLibraryMakerForm(QWidget* owner)
    : host::TServerDialog(owner), ui_(std::make_unique<Ui::TLibraryMakerForm>()) {
  // The controls must exist before LoadSettings fills them, and before SetBuildEnabled calls
  // UpdateStageButtons, which uses the progress bar that CreateControls makes.
  CreateControls();
  LoadSettings();
  stage_ = cIdle;
  mergeResult_ = false;
  closing_ = false;
  PrepareServers();
  // The merger must exist before anything reads its components. The working folder is emptied both
  // when the session starts and when it ends.
  merger_ = std::make_unique<TLibrariesMerger>();
  TLibrariesMerger::CleanWorkingFolder();
  filter_ = ComponentFilter::ShowAll();
  SetBuildEnabled(false);
  ui_->Properties_Button->setEnabled(false);
  targetFolder_.clear();
  ConnectControls();
}

TLibraryMakerForm::~TLibraryMakerForm() {
  const TScreenCursor cursor;
  // Set first, so ItemChanged and ItemClicked ignore the list while merger_.reset frees the
  // components its items point to.
  closing_ = true;
  LogQuietly("Note", "Finished publishing \"" + ExtractFileName(WorkbookText()) + "\", cleaning up memory...");
  try {
    merger_.reset();
  } catch (const std::exception& e) {
    LogQuietly("Error", e.what());
  }
  // The footprint preview is deleted and its painter dropped before the working folder is emptied.
  delete footprintPreview_;
  footprintPreview_ = nullptr;
  footprintPainter_ = nullptr;
  TLibrariesMerger::CleanWorkingFolder();
  // Saves what the edits hold at close; ui_ is a member, so it still exists while the destructor
  // body runs.
  SaveSettings();
}

void TLibraryMakerForm::CreateControls() {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetClientSize(961, 534);
  CentreOnScreen();
  QTableWidget* list = ui_->Components_ListView;
  for (int column = 0; column < static_cast<int>(std::size(cColumnWidths)); ++column)
    list->setColumnWidth(column, cColumnWidths[column]);
  // Row height is the font height plus six pixels.
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
  // Long texts are cut in the middle, which keeps both the start and the end of a path or name.
  list->setTextElideMode(Qt::ElideMiddle);
  // A click on a column's title sorts by it (again: the other way round);
  // a refill lists in the engine's order.
  list->horizontalHeader()->setSortIndicatorShown(false);
  connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
  // The selection stays visible while another control has the focus.
  QPalette palette = list->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  list->setPalette(palette);
  // Lets eventFilter see the list's key releases, so keyboard moves also update the diagnostics
  // and previews.
  list->installEventFilter(this);
  ui_->Components_Splitter->setSizes({700, 230});
  // Previews are drawn on paper.
  for (QWidget* panel : {static_cast<QWidget*>(ui_->Symbol_Panel), static_cast<QWidget*>(ui_->Footprint_Panel)}) {
    QPalette paper = panel->palette();
    paper.setColor(QPalette::Window, Qt::white);
    panel->setPalette(paper);
  }
  // Stretch factor 1 on the list side gives the list any extra space when the dialog grows.
  ui_->Components_Splitter->setStretchFactor(0, 1);
  symbolNote_ = NewPreviewNote(*ui_->Symbol_Panel, "SymbolNote_Label");
  footprintNote_ = NewPreviewNote(*ui_->Footprint_Panel, "FootprintNote_Label");
  workbookFilter_ = "Record Workbooks (*.xls *.xlsx *.ods)";
  runSteps_ = new QProgressBar;
  runSteps_->setObjectName(QStringLiteral("RunSteps_Bar"));
  // %v and %m are QProgressBar's placeholders for the value and the maximum.
  runSteps_->setFormat(QStringLiteral("Overall: %v of %m"));
  runSteps_->setToolTip(QStringLiteral("Steps of the whole run: source libraries, records, symbols, footprints and "
                                       "model files"));
  runSteps_->hide();
  // The form's layout takes ownership of the bar, which UpdateStageButtons shows only while a
  // stage runs.
  ui_->Form_Layout->addWidget(runSteps_);
}

void TLibraryMakerForm::LoadSettings() {
  const TDialogFolders folders = LoadDialogFolders();
  ui_->Workbook_Edit->setText(QString::fromStdString(folders.RecordWorkbook));
  ui_->SchLib_Edit->setText(QString::fromStdString(folders.SchLib));
  ui_->PcbLib_Edit->setText(QString::fromStdString(folders.PcbLib));
  ui_->SimModels_Edit->setText(QString::fromStdString(folders.SimModels));
  ui_->Target_Edit->setText(QString::fromStdString(folders.Published));
  ui_->Pcb3dLib_Edit->setText(QString::fromStdString(folders.Pcb3dLib));
  // All four source folders must exist, or showEvent opens the Folders tab. The workbook and the
  // target folder are not checked.
  foldersValid_ = IsFolder(folders.SchLib) && IsFolder(folders.PcbLib) && IsFolder(folders.SimModels) &&
                  IsFolder(folders.Pcb3dLib);
}

void TLibraryMakerForm::SaveSettings() {
  TDialogFolders folders;
  folders.RecordWorkbook = WorkbookText();
  folders.SchLib = Text(*ui_->SchLib_Edit);
  folders.PcbLib = Text(*ui_->PcbLib_Edit);
  folders.SimModels = Text(*ui_->SimModels_Edit);
  folders.Published = Text(*ui_->Target_Edit);
  folders.Pcb3dLib = Text(*ui_->Pcb3dLib_Edit);
  // Errors are logged and never raised, because this runs from the destructor.
  try {
    SaveDialogFolders(folders);
  } catch (const std::exception& e) {
    LogQuietly("Error", e.what());
  }
}

void TLibraryMakerForm::ConnectControls() {
  // Each handler runs inside Guarded, so an exception becomes an error box instead of leaving
  // through Qt's event loop.
  const auto click = [this](QAbstractButton* button, void (TLibraryMakerForm::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  click(ui_->RefreshAndBuild_Button, &TLibraryMakerForm::RefreshAndBuildClicked);
  click(ui_->RefreshComponents_Button, &TLibraryMakerForm::RefreshComponentsClicked);
  click(ui_->Build_Button, &TLibraryMakerForm::BuildClicked);
  click(ui_->Filter_Button, &TLibraryMakerForm::FilterClicked);
  click(ui_->Properties_Button, &TLibraryMakerForm::PropertiesClicked);
  click(ui_->OpenPackages_CheckBox, &TLibraryMakerForm::OpenPackagesClicked);
  click(ui_->Workbook_Browse, &TLibraryMakerForm::BrowseWorkbook);
  // These two buttons and the list's itemChanged are connected without Guarded.
  connect(ui_->AllOn_Button, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
  connect(ui_->AllOff_Button, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
  // Cancel goes through the overridden reject, which cancels a running stage instead of closing
  // the dialog.
  connect(ui_->Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);
  // The group box's title, trimmed, becomes the caption of the folder dialog.
  const auto browse = [this](QAbstractButton* button, QLineEdit* edit, QGroupBox* group) {
    connect(button, &QAbstractButton::clicked, this,
            [this, edit, group] { Guarded([&] { BrowseFolder(*edit, group->title().trimmed()); }); });
  };
  browse(ui_->Target_Browse, ui_->Target_Edit, ui_->Target_Group);
  browse(ui_->SchLib_Browse, ui_->SchLib_Edit, ui_->SchLib_Group);
  browse(ui_->PcbLib_Browse, ui_->PcbLib_Edit, ui_->PcbLib_Group);
  browse(ui_->SimModels_Browse, ui_->SimModels_Edit, ui_->SimModels_Group);
  browse(ui_->Pcb3dLib_Browse, ui_->Pcb3dLib_Edit, ui_->Pcb3dLib_Group);
  QTableWidget* list = ui_->Components_ListView;
  // The lambda takes only the row; Qt allows a slot to take fewer arguments than its signal.
  connect(list, &QTableWidget::cellClicked, this, [this](int row) { Guarded([&] { ItemClicked(row); }); });
  connect(list, &QTableWidget::cellDoubleClicked, this, [this] { Guarded([this] { PropertiesClicked(); }); });
  connect(list, &QTableWidget::itemChanged, this, &TLibraryMakerForm::ItemChanged);
}

// The host client brings up the editors the previews and the run need; what
// it answers does not matter here.
void TLibraryMakerForm::PrepareServers() {
  const host::Ref<host::IClient> client = HostClient();
  if (!client) return;
  for (const char* name : {"PCB", "SCH", "PCB3D"}) {
    host::Ref<host::IInterface> module;
    // The module found is discarded.
    client->GetServerModuleByName(name, module);
  }
}

// A refresh first makes sure the workspace answers: its message panel is
// cleared and written during the load.
void TLibraryMakerForm::PrepareWorkspace() {
  const host::Ref<host::IWorkspace> workspace = HostWorkspace();
  if (!workspace) return;
  host::Ref<host::IMessagesPanel> panel;
  Check(workspace->GetMessagesPanel(panel), "Could not reach the workspace's message panel");
}

void TLibraryMakerForm::Prepare() {
  ui_->Pages->setCurrentWidget(ui_->General_Tab);
  // UpdateCountLabel counts merger_'s components, which the constructor has already created.
  UpdateCountLabel();
}

void TLibraryMakerForm::showEvent(QShowEvent* event) {
  // Only when the dialog opens, not when its window is restored.
  if (!event->spontaneous() && !foldersValid_) ui_->Pages->setCurrentWidget(ui_->Folders_Tab);
  host::TServerDialog::showEvent(event);
}

bool TLibraryMakerForm::eventFilter(QObject* watched, QEvent* event) {
  // Any key release in the list, arrow keys included, shows the current row again; the event is
  // passed on, not consumed.
  if (watched == ui_->Components_ListView && event->type() == QEvent::KeyRelease)
    Guarded([this] { ItemClicked(ui_->Components_ListView->currentRow()); });
  return host::TServerDialog::eventFilter(watched, event);
}

// ---- click handlers ----

template <class Handler>
void TLibraryMakerForm::Guarded(Handler handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    // Only a std::exception's text reaches the box; any other exception shows "Unknown error".
    HostMessageBox("Error", e.what(), host::eBoxError);
  } catch (...) {
    HostMessageBox("Error", "Unknown error", host::eBoxError);
  }
}

template <class StageBody>
void TLibraryMakerForm::RunStage(StageBody stage) {
  // These are destroyed in reverse order: step counting stops first, then the stage buttons come
  // back, then the cancellation scope ends.
  const TCancellableRun cancellable;
  const TStageRun run(*this);
  const TCountedRun counted([this](int done, int planned) { ShowRunSteps(done, planned); });
  try {
    stage();
  } catch (const ECancelled& e) {
    LogWarning(e.what());
    EndStage(e.what());
  } catch (const std::exception& e) {
    // The prefix follows stage_ at the moment of failure, so a failure after Build set cBuilding
    // reads "Build failed". The exception is rethrown so Guarded shows it. Exceptions that are not
    // std::exception pass through without EndStage.
    EndStage((stage_ == cBuilding ? "Build failed: " : "Refresh failed: ") + std::string(e.what()));
    throw;
  }
}

// The stage left off; what it listed can be looked at (and built) again.
void TLibraryMakerForm::EndStage(const std::string& outcome) {
  // Back to the refreshed state, so the components still listed can be inspected and built again.
  if (stage_ == cBuilding) stage_ = cRefreshed;
  setWindowTitle(QString::fromStdString(cCaptionPrefix + outcome));
  const int row = ui_->Components_ListView->currentRow();
  // Shows the current row again, whose previews ItemClicked skipped while the build ran.
  if (row >= 0) ItemClicked(row);
}

void TLibraryMakerForm::reject() {
  if (!stageRunning_) return host::TServerDialog::reject();
  // Only requests cancellation; the dialog stays open while the stage is still running.
  TCancellation::Request();
  setWindowTitle(QString::fromStdString(std::string(cCaptionPrefix) + "Cancelling..."));
}

void TLibraryMakerForm::RefreshAndBuildClicked() {
  RunStage([this] { RefreshAndBuild(); });
}

void TLibraryMakerForm::RefreshComponentsClicked() {
  RunStage([this] { Refresh(); });
}

void TLibraryMakerForm::BuildClicked() {
  RunStage([this] { Build(); });
}

void TLibraryMakerForm::FilterClicked() {
  // Cancel leaves filter_ unchanged, but the list is refilled in either case.
  EditFilter(this, filter_, merger_->Components());
  FillComponentList();
}

void TLibraryMakerForm::PropertiesClicked() {
  QTableWidget* list = ui_->Components_ListView;
  // Properties open only for a current row that is also selected.
  if (!list->currentItem() || !list->currentItem()->isSelected()) return;
  if (const TQuorComponent* component = ItemComponent(list->currentRow())) ShowComponentProperties(this, *component);
}

void TLibraryMakerForm::OpenPackagesClicked() {
  // The compile option is visible only while packages are to be opened.
  ui_->CompilePackages_CheckBox->setVisible(ui_->OpenPackages_CheckBox->isChecked());
}

void TLibraryMakerForm::BrowseWorkbook() {
  // The file dialog starts in the workbook's folder when that folder exists.
  const std::string folder = ExtractFilePath(WorkbookText());
  QFileDialog dialog(this, QStringLiteral("Open source workbook to publish"),
                     IsFolder(folder) ? QString::fromStdString(folder) : QString(),
                     QString::fromStdString(workbookFilter_));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    ui_->Workbook_Edit->setText(dialog.selectedFiles().first());
}

void TLibraryMakerForm::BrowseFolder(QLineEdit& edit, const QString& title) {
  const std::string folder = Text(edit);
  QFileDialog dialog(this, title, IsFolder(folder) ? QString::fromStdString(folder) : QString());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edit.setText(dialog.selectedFiles().first());
}

// ---- stages ----

void TLibraryMakerForm::Refresh() {
  TScreenCursor cursor;
  const TClock::time_point start = TClock::now();
  // Build later exports into the targetFolder_ set here.
  CopyFoldersToSettings();
  // Runs before the title or the list changes.
  PrepareWorkspace();
  setWindowTitle(QStringLiteral("Library builder - Refreshing components list..."));
  // Set before the load, so ItemClicked draws previews as the list fills.
  stage_ = cRefreshed;
  // Paints the new title before the load blocks the event loop.
  repaint();
  cursor.Show(Qt::WaitCursor);
  const std::string workbook = WorkbookText();
  if (IsRegularFile(workbook)) {
    LoadAndMerge(workbook);
  } else {
    ReportMissingWorkbook(workbook);
  }
  // If the load raises, the cursor object's destructor still restores the cursor.
  cursor.Show(Qt::ArrowCursor);
  setWindowTitle(QString::fromLatin1(cCaption));
  LogNote("Merge Stage Completed in " + Elapsed(start));
}

void TLibraryMakerForm::CopyFoldersToSettings() {
  TSettings& settings = Settings();
  settings.PublishedFolder = WithTrailingSeparator(Text(*ui_->Target_Edit));
  settings.SchematicSourceFolder = WithTrailingSeparator(Text(*ui_->SchLib_Edit));
  settings.FootprintSourceFolder = WithTrailingSeparator(Text(*ui_->PcbLib_Edit));
  settings.SimModelSourceFolder = WithTrailingSeparator(Text(*ui_->SimModels_Edit));
  settings.Pcb3dSourceFolder = WithTrailingSeparator(Text(*ui_->Pcb3dLib_Edit));
  targetFolder_ = settings.PublishedFolder;
}

void TLibraryMakerForm::SetSheetOptions() {
  // Both Refresh and Build call this, so ticks changed after a refresh apply to the build.
  merger_->SetIsFpga(ui_->FpgaRecord_CheckBox->isChecked());
  merger_->SetUsePackageRefCodes(ui_->UseMfrPkgCodes_CheckBox->isChecked());
}

void TLibraryMakerForm::LoadAndMerge(const std::string& workbook) {
  refreshComponentsEnabled_ = false;
  UpdateStageButtons();
  // The memo lines, each without its trailing empty line, are stored in the settings before the
  // load.
  Settings().AutoViewParameterNames = MemoLines(*ui_->AutoView_Memo);
  Settings().ComponentParameterNames = MemoLines(*ui_->ComponentParameters_Memo);
  SetSheetOptions();
  // The load frees the listed components; a load that fails half-way leaves
  // nothing that could be built.
  ClearComponentList();
  SetBuildEnabled(false);
  ui_->Properties_Button->setEnabled(false);
  // If LoadWorkbook or BuildComponents raises, the list stays empty and Build and Properties stay
  // disabled.
  mergeResult_ = false;
  // The full path: a path cut short would name another file or none, and
  // the engine would then merge the previous workbook a second time.
  merger_->LoadWorkbook(workbook);
  // The merge's verdict; RefreshAndBuild builds only when it is true.
  mergeResult_ = merger_->BuildComponents();
  FillComponentList();
  // Enabled even when the merge reported problems; only RefreshAndBuild checks mergeResult_.
  SetBuildEnabled(true);
  ui_->Properties_Button->setEnabled(true);
}

void TLibraryMakerForm::ReportMissingWorkbook(const std::string& workbook) {
  // An empty path and a path with no file behind it give different messages.
  HostMessageBox("Error",
                 workbook.empty() ? std::string("No Source Component Record Sheet has been specified")
                                  : "Could  not find the Record Sheet: " + workbook,
                 host::eBoxError);
  mergeResult_ = false;
  ui_->Pages->setCurrentWidget(ui_->General_Tab);
  ui_->Workbook_Edit->setFocus();
  ClearComponentList();
  UpdateCountLabel();
  SetBuildEnabled(false);
  ui_->Properties_Button->setEnabled(false);
}

void TLibraryMakerForm::Build() {
  TScreenCursor cursor;
  const TClock::time_point start = TClock::now();
  setWindowTitle(QStringLiteral("Library builder - Building libraries..."));
  // While building, ItemClicked shows only diagnostics, and ShowSymbol and ShowFootprint return at
  // once.
  stage_ = cBuilding;
  repaint();
  // Keeps the dialog blocked for 200 ms with the building title already painted.
  QThread::msleep(200);
  cursor.Show(Qt::WaitCursor);
  SetSheetOptions();
  merger_->SetOpenPackages(ui_->OpenPackages_CheckBox->isChecked());
  merger_->SetCompilePackages(ui_->CompilePackages_CheckBox->isChecked());
  // Exports into the target folder copied by the last Refresh. Build is enabled only after such a
  // load, so that folder is always set.
  merger_->ExportPackages(targetFolder_, nullptr);
  setWindowTitle(QStringLiteral("Done"));
  // Closes the dialog once the click has been handled.
  accept();
  cursor.Show(Qt::ArrowCursor);
  LogNote("Build Stage Completed in " + Elapsed(start));
}

void TLibraryMakerForm::RefreshAndBuild() {
  const TClock::time_point start = TClock::now();
  // The Components tab is shown so the list fills in view.
  ui_->Pages->setCurrentWidget(ui_->Components_Tab);
  Refresh();
  // Stops after the refresh when the merge reported problems; the total time is logged only after
  // a build.
  if (!mergeResult_) return LogError("Errors or warnings occurred, review these before building");
  Build();
  LogNote("Total completion time  = " + Elapsed(start));
}

// ---- the component list ----

void TLibraryMakerForm::FillComponentList() {
  QTableWidget* list = ui_->Components_ListView;
  {
    // Blocks itemChanged while items are set; otherwise ItemChanged would write every tick back
    // into its component.
    const QSignalBlocker blocker(list);
    list->setUpdatesEnabled(false);
    // A refill drops any sort: rows come in the engine's order, and the next header click sorts
    // ascending.
    list->horizontalHeader()->setSortIndicatorShown(false);
    list->setRowCount(0);
    // The rows are made at once: inserting them one by one costs the
    // header and the view a pass over every row before.
    std::vector<TQuorComponent*> listed;
    // Only components that pass filter_ are listed; merger_ still holds all of them.
    for (const auto& component : merger_->Components())
      if (Passes(filter_, *component)) listed.push_back(component.get());
    list->setRowCount(static_cast<int>(listed.size()));
    for (int row = 0; row < static_cast<int>(listed.size()); ++row) {
      TQuorComponent* component = listed[static_cast<std::size_t>(row)];
      const TComponentRow texts = RowTexts(*component);
      list->setItem(row, cNameColumn, NewComponentCell(*component));
      list->setItem(row, cLibRefColumn, NewCell(texts.LibraryReference));
      list->setItem(row, cSchLibColumn, NewCell(texts.SchLibrary));
      list->setItem(row, cFootprintColumn, NewCell(texts.Footprint));
      list->setItem(row, cPcbLibColumn, NewCell(texts.PcbLibrary));
      list->setItem(row, cPcb3dModelColumn, NewCell(texts.Pcb3dModel));
      list->setItem(row, cPcb3dLibColumn, NewCell(texts.Pcb3dLibrary));
      list->setItem(row, cSimModelColumn, NewCell(texts.SimModel));
      list->setItem(row, cRowColumn, NewRowCell(component->Record().SheetRow));
      MarkRow(*list, row, *component);
    }
    list->setUpdatesEnabled(true);
  }
  FitNameColumn();
  UpdateCountLabel();
  if (list->rowCount() > 0) {
    // The first row becomes current and is shown, so the diagnostics and previews match the list.
    list->setCurrentCell(0, cNameColumn);
    list->selectRow(0);
    ItemClicked(0);
  }
  list->setFocus();
}

// Names are read whole: the column takes the widest name, up to a bound
// beyond which names are cut in the middle and shown whole as tool tips.
void TLibraryMakerForm::FitNameColumn() {
  QTableWidget* list = ui_->Components_ListView;
  list->resizeColumnToContents(cNameColumn);
  const int fitted = list->columnWidth(cNameColumn);
  // Example: a widest name of 400 pixels gives 320, and one of 90 pixels gives 125.
  list->setColumnWidth(cNameColumn, std::clamp(fitted, cColumnWidths[cNameColumn], cMaxNameColumnWidth));
}

void TLibraryMakerForm::SortBy(int column) {
  QTableWidget* list = ui_->Components_ListView;
  QHeaderView* header = list->horizontalHeader();
  // A second click on the sorted column reverses the order. A click on another column, or the
  // first click after a refill, sorts ascending.
  const bool again = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
  const Qt::SortOrder order =
      again && header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  list->sortItems(column, order);
  header->setSortIndicator(column, order);
  header->setSortIndicatorShown(true);
}

void TLibraryMakerForm::ClearComponentList() {
  ui_->Components_ListView->setRowCount(0);
  ui_->Diagnostics_ListBox->clear();
  // Each preview shows an empty note in place of its drawing.
  ClearPreviews();
}

void TLibraryMakerForm::UpdateCountLabel() {
  const int listed = ui_->Components_ListView->rowCount();
  const int all = static_cast<int>(merger_->Components().size());
  ui_->Count_Label->setText(QString::fromStdString(Format("Total : %d, Filtered: %d", listed, all)));
}

void TLibraryMakerForm::SetAllChecks(bool checked) {
  QTableWidget* list = ui_->Components_ListView;
  // Signals are not blocked here: each tick fires itemChanged, so ItemChanged updates the
  // selection of every listed component.
  for (int row = 0; row < list->rowCount(); ++row)
    list->item(row, cNameColumn)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

TQuorComponent* TLibraryMakerForm::ItemComponent(int row) const {
  const QTableWidgetItem* item = ui_->Components_ListView->item(row, cNameColumn);
  // Null for a row without a name cell, such as row -1 when no row is current.
  return item ? ItemObject<TQuorComponent>(item->data(cObjectRole)) : nullptr;
}

void TLibraryMakerForm::ItemChanged(QTableWidgetItem* item) {
  // Only the name column carries the tick and the component pointer.
  if (closing_ || !item || item->column() != cNameColumn) return;
  if (TQuorComponent* component = ItemObject<TQuorComponent>(item->data(cObjectRole)))
    component->SetSelected(item->checkState() == Qt::Checked);
}

void TLibraryMakerForm::ItemClicked(int row) {
  // While closing, the listed components are being freed.
  TQuorComponent* component = closing_ ? nullptr : ItemComponent(row);
  if (!component) return;
  ShowDiagnostics(*component);
  // During a build the previews keep what they last showed.
  if (stage_ == cBuilding) return;
  ShowSymbolOf(*component);
  ShowFootprintOf(*component);
}

void TLibraryMakerForm::ShowSymbolOf(const TQuorComponent& component) {
  // A missing symbol hides the drawing and shows the reason instead.
  if (!component.Symbol()) return ShowPreviewNote(*symbolNote_, symbolPreview_, MissingSymbolText(component));
  ShowSymbol(component.Symbol());
  ShowPreviewDrawing(*symbolNote_, symbolPreview_);
}

void TLibraryMakerForm::ShowFootprintOf(const TQuorComponent& component) {
  if (!component.Footprint())
    return ShowPreviewNote(*footprintNote_, footprintPreview_, MissingFootprintText(component));
  ShowFootprint(component.Footprint());
  ShowPreviewDrawing(*footprintNote_, footprintPreview_);
}

void TLibraryMakerForm::ShowPreviewNote(QLabel& note, QWidget* preview, const std::string& text) {
  // preview stays null until the first drawing creates it.
  if (preview) preview->hide();
  note.setText(QString::fromStdString(text));
  note.show();
}

void TLibraryMakerForm::ShowPreviewDrawing(QLabel& note, QWidget* preview) {
  note.hide();
  if (preview) preview->show();
}

void TLibraryMakerForm::ClearPreviews() {
  ShowPreviewNote(*symbolNote_, symbolPreview_, std::string());
  ShowPreviewNote(*footprintNote_, footprintPreview_, std::string());
}

void TLibraryMakerForm::ShowDiagnostics(const TQuorComponent& component) {
  QListWidget* box = ui_->Diagnostics_ListBox;
  box->clear();
  // Each item keeps a pointer to its diagnostic, which lives with the component. Errors are listed
  // before warnings.
  const auto add = [box](const TWarning& diagnostic) {
    auto* item = new QListWidgetItem(QString::fromStdString(Describe(diagnostic)));
    item->setData(cObjectRole, ObjectData(&diagnostic));
    box->addItem(item);
  };
  for (const auto& error : component.Errors()) add(*error);
  for (const auto& warning : component.Warnings()) add(*warning);
}

void TLibraryMakerForm::ShowSymbol(const TSchematicSymbol* symbol) {
  if (!symbol || stage_ == cBuilding) return;
  // The preview widget and its painter are made once, for the first symbol shown.
  if (!symbolPreview_) {
    symbolPreview_ = new host::TExternalFormComponent(ui_->Symbol_Panel);
    ui_->Symbol_Panel->layout()->addWidget(symbolPreview_);
    // A host without a painter view simply shows no symbol.
    if (const auto server = SchServer(); server && host::Succeeded(server->CreateComponentPainterView(symbolPainter_)))
      symbolPreview_->SetForm(symbolPainter_);
    symbolPreview_->show();
  }
  // Without a painter there is nothing to draw into.
  if (!symbolPainter_) return;
  try {
    symbolPainter_->ShowComponent(symbol->Component(), true);
  } catch (...) {
    // A symbol preview never reports failures.
  }
}

void TLibraryMakerForm::ShowFootprint(TPcbFootprint* footprint) {
  if (!footprint || stage_ == cBuilding) return;
  TPCBLibrary* library = footprint->SourceLibrary();
  // A library whose document was already open stays open; one opened for this preview is closed
  // when the function returns.
  const bool wasOpen = library && library->Document();
  // The library opened for the preview is closed again however it ends.
  struct TCloseAfterPreview {
    TPCBLibrary* Library;
    ~TCloseAfterPreview() {
      if (Library) Library->CloseDocument();
    }
  } closeAfter{wasOpen ? nullptr : library};
  footprint->Refetch(true);
  if (!footprintPreview_) {
    footprintPreview_ = new host::TExternalFormComponent(ui_->Footprint_Panel);
    ui_->Footprint_Panel->layout()->addWidget(footprintPreview_);
    if (const auto create = HostExport<QuorHost_PcbCreatePainter_Fn>(host::exports::PcbCreatePainter);
        create && host::Succeeded(create(footprintPainter_.Put())))
      footprintPreview_->SetForm(footprintPainter_);
    footprintPreview_->show();
  }
  // Drawn with the library's path, or with an empty path when the footprint has no source library.
  if (footprintPainter_) DrawFootprint(*footprint, library ? library->Path() : std::string());
}

void TLibraryMakerForm::DrawFootprint(const TPcbFootprint& footprint, const std::string& libraryPath) {
  const auto draw = HostExport<QuorHost_PcbExportToPainter_Fn>(host::exports::PcbExportToPainter);
  // A host without this export draws no footprint.
  if (!draw) return;
  // The painter takes a name of at most 255 characters.
  const std::string name = CutTo(footprint.Name());
  draw(footprintPainter_.Get(), name.c_str(), libraryPath.c_str());
}

// ---- stage buttons ----

// A bar redrawn at every step would cost the run more than the step.
void TLibraryMakerForm::ShowRunSteps(int done, int planned) {
  constexpr qint64 cRedrawMilliseconds = 100;
  const bool last = planned > 0 && done >= planned;
  // Redraws at most every 100 ms. The last step is always drawn, so the bar ends full.
  if (runStepsShown_.isValid() && runStepsShown_.elapsed() < cRedrawMilliseconds && !last) return;
  runStepsShown_.start();
  // The maximum is at least 1, because a QProgressBar with a 0 to 0 range shows a busy indicator
  // instead of a value.
  runSteps_->setRange(0, std::max(planned, 1));
  runSteps_->setValue(done);
}

void TLibraryMakerForm::UpdateStageButtons() {
  runSteps_->setVisible(stageRunning_);
  // Resetting the timer lets the first step of the next stage draw at once.
  runStepsShown_.invalidate();
  ui_->RefreshAndBuild_Button->setEnabled(!stageRunning_);
  // Refresh Components also needs refreshComponentsEnabled_.
  ui_->RefreshComponents_Button->setEnabled(refreshComponentsEnabled_ && !stageRunning_);
  ui_->Build_Button->setEnabled(buildEnabled_ && !stageRunning_);
}

void TLibraryMakerForm::SetBuildEnabled(bool enabled) {
  buildEnabled_ = enabled;
  UpdateStageButtons();
}

std::string TLibraryMakerForm::WorkbookText() const { return Text(*ui_->Workbook_Edit); }

// ---- the command ----

void RunLibraryBuilder() {
  TLibraryMakerForm form(static_cast<QWidget*>(OwnerWindowHandle()));
  // The form lives on the stack, so its destructor saves the folders once the modal run ends.
  form.Prepare();
  form.exec();
}

}  // namespace quor
