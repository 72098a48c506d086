#pragma once
// The library builder dialog (command "RunQuorLibMaker"): the user picks a
// record workbook and the folders, refreshes (loads, registers the sources
// and merges every record into a library component), reviews the components
// with their diagnostics and previews, and builds the library packages.
#include <QElapsedTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "components/ComponentFilter.h"
#include "host/Forms.h"
#include "host/ServerDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTableWidgetItem;

namespace Ui {
class TLibraryMakerForm;
}

namespace host {
class TExternalFormComponent;
}

namespace quor {

class TLibrariesMerger;
class TPcbFootprint;
class TQuorComponent;
class TSchematicSymbol;

// A stage time as "hh:nn:ss"; a stage of a day or more shows the hours
// modulo 24.
std::string StageTimeText(std::chrono::seconds elapsed);

// The lines of a memo as the user typed them (no trailing empty line).
std::vector<std::string> MemoLines(const QPlainTextEdit& memo);

class TLibraryMakerForm : public host::TServerDialog {
  Q_OBJECT
 public:
  enum EStage { cIdle = 0, cRefreshed = 1, cBuilding = 2 };

  explicit TLibraryMakerForm(QWidget* owner);
  // Logs the end of the session, releases the engine, cleans the scratch
  // folder and saves the folder settings.
  ~TLibraryMakerForm() override;

  // Before showing: the "General" tab in front, the count label up to date.
  void Prepare();

  // The stages; they raise what the engine raises. The click handlers wrap
  // them and show a failure in the error box.
  void Refresh();
  void Build();
  void RefreshAndBuild();

  // Lists every component that passes the filter, check marks from Selected.
  void FillComponentList();

  EStage Stage() const { return stage_; }
  bool MergeResult() const { return mergeResult_; }
  const ComponentFilter& Filter() const { return filter_; }
  TLibrariesMerger& Merger() { return *merger_; }

 public slots:
  // Cancel, Escape and closing the window: while a stage runs they ask it
  // to stop at its next record or package, and the dialog stays.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TStageRun;

  void CreateControls();
  void LoadSettings();
  void SaveSettings();
  void ConnectControls();
  void PrepareServers();
  void PrepareWorkspace();

  // Click handlers: an exception ends the click with the error box.
  template <class Handler>
  void Guarded(Handler handler);
  // Runs a stage: a stop it was asked for ends it quietly, a failure is
  // named in the caption and raised on; either way the dialog works again.
  template <class StageBody>
  void RunStage(StageBody stage);
  void EndStage(const std::string& outcome);
  void RefreshAndBuildClicked();
  void RefreshComponentsClicked();
  void BuildClicked();
  void FilterClicked();
  void PropertiesClicked();
  void OpenPackagesClicked();
  void BrowseWorkbook();
  void BrowseFolder(QLineEdit& edit, const QString& title);

  // Refresh steps.
  void CopyFoldersToSettings();
  void LoadAndMerge(const std::string& workbook);
  void ReportMissingWorkbook(const std::string& workbook);
  void SetSheetOptions();

  // The component list.
  void ClearComponentList();
  void FitNameColumn();
  void SortBy(int column);
  void UpdateCountLabel();
  void SetAllChecks(bool checked);
  void ItemClicked(int row);
  void ItemChanged(QTableWidgetItem* item);
  TQuorComponent* ItemComponent(int row) const;
  void ShowDiagnostics(const TQuorComponent& component);
  void ShowSymbolOf(const TQuorComponent& component);
  void ShowFootprintOf(const TQuorComponent& component);
  void ShowSymbol(const TSchematicSymbol* symbol);
  void ShowFootprint(TPcbFootprint* footprint);
  // A preview shows its drawing, or only a note why there is none (an empty
  // note for an empty list): never the drawing of another component.
  static void ShowPreviewNote(QLabel& note, QWidget* preview, const std::string& text);
  static void ShowPreviewDrawing(QLabel& note, QWidget* preview);
  void ClearPreviews();
  void DrawFootprint(const TPcbFootprint& footprint, const std::string& libraryPath);

  // The run's overall "N of M" while a stage runs, redrawn a few times a second.
  void ShowRunSteps(int done, int planned);

  // Stage buttons: enabled by the dialog's state, and never while a stage runs.
  void UpdateStageButtons();
  void SetBuildEnabled(bool enabled);

  std::string WorkbookText() const;

  std::unique_ptr<Ui::TLibraryMakerForm> ui_;
  std::string workbookFilter_;
  std::string targetFolder_;
  std::unique_ptr<TLibrariesMerger> merger_;
  ComponentFilter filter_;
  QLabel* symbolNote_ = nullptr;  // child of the symbol panel
  QLabel* footprintNote_ = nullptr;  // child of the footprint panel
  QProgressBar* runSteps_ = nullptr;  // shown while a stage runs
  QElapsedTimer runStepsShown_;
  host::TExternalFormComponent* symbolPreview_ = nullptr;  // child of the symbol panel
  host::Ref<host::IComponentPainterView> symbolPainter_;
  host::TExternalFormComponent* footprintPreview_ = nullptr;  // child of the footprint panel
  host::Ref<host::IExternalForm> footprintPainter_;
  bool closing_ = false;
  bool foldersValid_ = false;
  EStage stage_ = cIdle;
  bool mergeResult_ = false;
  bool stageRunning_ = false;
  bool buildEnabled_ = false;
  bool refreshComponentsEnabled_ = true;
};

// Creates the dialog owned by the host's main window, shows it modally and
// destroys it when it closes. Needs the host's windows (RequireWindows).
void RunLibraryBuilder();

}  // namespace quor
