#pragma once
// Process-wide folder settings and parameter-name lists, and their
// persistence in the host's options store.
#include <string>
#include <vector>

namespace quor {

struct TSettings {
  std::string ComponentSystemFolder;
  std::string PublishedFolder;
  std::string SchematicSourceFolder;
  std::string FootprintSourceFolder;
  std::string SimModelSourceFolder;
  std::string Pcb3dSourceFolder;
  std::string TempPcbLibFolder;
  std::vector<std::string> AutoViewParameterNames;
  std::vector<std::string> ComponentParameterNames;
};

// The process-wide settings, with their initial values on first use.
TSettings& Settings();
// Back to the initial values (for tests).
void ResetSettings();

// Creates the run's private scratch folder (TempPcbLibFolder, mode 0700)
// and its parent when missing; raises when either is a link or belongs to
// another user.
void EnsureScratchFolder();
// The folder that holds the runs' private scratch folders.
std::string ScratchFolderRoot();

// The user's temporary folder ($TMPDIR, else /tmp) with a trailing separator.
std::string SystemTempFolder();
// Root of the component-system share ($QUORLIB_SHARE_ROOT, else ~/ComponentSystem/).
std::string ShareRoot();

// Trailing separator rule: a non-empty text gets one appended when missing.
std::string WithTrailingSeparator(const std::string& folder);

// Package sub-folder names used below a package's folder.
constexpr const char* cPcbFolder = "Pcb/";
constexpr const char* cPcb3dFolder = "Pcb3D/";
constexpr const char* cSimFolder = "Sim/";
constexpr const char* cVhdlFolder = "Vhdl/";
constexpr const char* cEdifFolder = "Edif/";

// Options store: server "QuorLibMaker", section "Folders".
constexpr const char* cServerName = "QuorLibMaker";
constexpr const char* cFoldersSection = "Folders";

// The library builder dialog's six persisted edits, in key order.
struct TDialogFolders {
  std::string RecordWorkbook;  // "cDir_ComponentSystem"
  std::string SchLib;          // "cDir_SchLib"
  std::string PcbLib;          // "cDir_PCBLib"
  std::string SimModels;       // "cDir_SimModels"
  std::string Published;       // "cDir_Published"
  std::string Pcb3dLib;        // "cDir_PCB3DLib"
};
TDialogFolders LoadDialogFolders();
// Stores the folder part of the workbook edit and the other edits as typed.
void SaveDialogFolders(const TDialogFolders& folders);

struct TBatchFolders {
  std::string ComponentSystem;  // "cDir_BatchComponentSystem"
  std::string RecordDirectory;  // "cDir_BatchRecordDirectory"
  std::string TargetDirectory;  // "cDir_BatchTargetDirectory"
};
// Reads the batch keys with the given values as defaults.
TBatchFolders LoadBatchFolders(const TBatchFolders& defaults);
void SaveBatchFolders(const TBatchFolders& folders);

}  // namespace quor
