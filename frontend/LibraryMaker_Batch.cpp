/*
 * Drives a batch publish from the host. The constructor seeds default folders from the process
 * settings, and Run then loads the stored folders over those defaults and shows the settings
 * dialog. Only after the dialog is accepted does Run write the chosen folders into the
 * process-wide settings, store them and hand every chosen workbook to a TWorkbookPublisher. The
 * publisher's start callback updates a progress form, and each log it places is opened in the
 * host. RunBatchMode turns a cancellation into a logged warning; any other exception leaves it.
 */
#include "frontend/LibraryMaker_Batch.h"

#include <QWidget>

#include "frontend/BatchProgressForm.h"
#include "frontend/Form_BatchLibMakerSettings.h"
#include "frontend/WorkbookPublisher.h"
#include "shell/Cancellation.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/ServerModule.h"

namespace quor {

namespace {

// Opens a written log in the host and brings it to view.
void ShowLog(const std::string& path) {
  const host::Ref<host::IServerDocument> document = HostDocument("TEXT", path);
  Check(HostClient()->ShowDocument(document.Get()), "Could not show " + path);
}

}  // namespace

TBatchLibraryMaker::TBatchLibraryMaker() {
  const TSettings& settings = Settings();
  folders_.ComponentSystem = settings.ComponentSystemFolder;
  // The concatenation makes a subfolder only when ComponentSystemFolder ends with a separator; for
  // example, "C:/CS/" gives "C:/CS/Component Record/".
  folders_.RecordDirectory = settings.ComponentSystemFolder + "Component Record/";
  folders_.TargetDirectory = SystemTempFolder() + "batchpublish/";
}

void TBatchLibraryMaker::Run() {
  // The constructor's defaults are handed to LoadBatchFolders, and its result replaces them before
  // the dialog shows them.
  folders_ = LoadBatchFolders(folders_);
  // A cancelled dialog returns here, leaving the process settings, the stored folders and the logs
  // untouched.
  if (!AskSettings()) return;
  SetProcessFolders();
  SaveBatchFolders(folders_);
  PublishWorkbooks();
}

bool TBatchLibraryMaker::AskSettings() {
  TLibMakerSettingsForm form(static_cast<QWidget*>(OwnerWindowHandle()), folders_);
  form.Prepare();
  if (form.exec() != QDialog::Accepted) return false;
  isFpgaRecord_ = form.IsFpgaRecord();
  useMfrPkgCodes_ = form.UseMfrPkgCodes();
  folders_ = form.Folders();
  workbooks_ = form.ChosenWorkbooks();
  return true;
}

void TBatchLibraryMaker::SetProcessFolders() const {
  TSettings& settings = Settings();
  settings.ComponentSystemFolder = folders_.ComponentSystem;
  settings.PublishedFolder = folders_.TargetDirectory;
  // Each source folder is a fixed subfolder of the component system folder; for example, "X/"
  // gives "X/Schematic/".
  settings.SchematicSourceFolder = folders_.ComponentSystem + "Schematic/";
  settings.FootprintSourceFolder = folders_.ComponentSystem + "Footprint/";
  settings.SimModelSourceFolder = folders_.ComponentSystem + "SIM Model/";
  settings.Pcb3dSourceFolder = folders_.ComponentSystem + "PCB3D/";
}

void TBatchLibraryMaker::PublishWorkbooks() const {
  // Fails before anything is published when the logs could not be written:
  // an empty target would put packages and logs into the current folder.
  CreateTargetFolder(folders_.TargetDirectory);
  TPublishOptions options;
  options.TargetFolder = folders_.TargetDirectory;
  options.IsFpgaRecord = isFpgaRecord_;
  options.UseMfrPkgCodes = useMfrPkgCodes_;
  options.ReportTimes = true;
  options.ErrorsClosingLine = "ERRORS OCCURRED DURING BATCH PUBLISH OPERATION";
  options.SuccessClosingLine = "Batch publish operation was successful";
  options.LogWritten = ShowLog;
  std::vector<TWorkbookToPublish> workbooks;
  // The path is the record folder plus the name, while the bare name is what the progress form and
  // the exception lines show.
  for (const std::string& name : workbooks_) workbooks.push_back({folders_.RecordDirectory + name, name});
  const TCancellableRun cancellable;
  TBatchProgressForm progress(static_cast<QWidget*>(OwnerWindowHandle()));
  // The lambda captures progress by reference, and Run below returns before progress goes out of
  // scope.
  options.WorkbookStarted = [&progress](int index, int count, const std::string& name) {
    progress.ShowWorkbook(index, count, name);
  };
  progress.show();
  TWorkbookPublisher(std::move(options)).Run(workbooks);
}

void RunBatchMode() {
  TBatchLibraryMaker batch;
  try {
    // Only ECancelled is caught below; every other exception propagates to the caller.
    batch.Run();
  } catch (const ECancelled& e) {
    // The logs name what was stopped; a stop asked for is no failure.
    LogWarning(e.what());
  }
}

}  // namespace quor
