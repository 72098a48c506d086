#pragma once
// Functions the host exports by name (C linkage) and the plug-in looks up
// at run time. A missing export makes the plug-in behave as if the service
// were unavailable.
#include <string>

#include "host/Interface.h"

namespace host {
class IWorkspace;
class ILibraryManager;
class ISpreadsheetApplication;
class IExternalForm;

// Icons of the common message box.
enum EBoxIcon : int { eBoxInformation = 0, eBoxWarning = 1, eBoxError = 2 };
}  // namespace host

extern "C" {
// Workspace accessor of the workspace module: stores an added reference.
using QuorHost_GetWorkspace_Fn = host::HResult (*)(host::IWorkspace** workspace);
// Library-manager accessor of the integrated-library module.
using QuorHost_GetLibraryManager_Fn = host::HResult (*)(host::ILibraryManager** manager);
// File copy of the host executable: copies source to target, replacing it
// whole; a failed copy leaves the earlier target as it was.
using QuorHost_CopyFile_Fn = host::HResult (*)(const char* source, const char* target);
// Relative path of the host executable: path expressed relative to the
// folder basePath (which ends with a separator); "/" separators.
using QuorHost_GetRelativePath_Fn = host::HResult (*)(const char* basePath, const char* path,
                                                      std::string* relative);
// The common message box: shows caption and text modally with an icon
// (host::EBoxIcon).
using QuorHost_MessageBox_Fn = host::HResult (*)(const char* caption, const char* text, int icon);
// The thread's error information (the OLE error object of the platform).
using QuorHost_SetErrorInfo_Fn = host::HResult (*)(const char* source, const char* description);
// Creates the spreadsheet automation server's application object.
using QuorHost_CreateSpreadsheetApplication_Fn =
    host::HResult (*)(host::ISpreadsheetApplication** application);
// Makes sure the host can show windows (its application object exists);
// fails when there is no display.
using QuorHost_RequireWindows_Fn = host::HResult (*)();
// Whether a machine-wide registry key ("\Software\...") exists; the key is
// only looked at, never created.
using QuorHost_MachineKeyExists_Fn = host::HResult (*)(const char* key, bool* exists);
// Whether the host was told to stop (an interrupt or terminate signal): a
// running command stops at its next record, package or workbook.
using QuorHost_StopRequested_Fn = host::HResult (*)(bool* requested);
// The PCB editor module's painter: a new footprint painter form.
using QuorHost_PcbCreatePainter_Fn = host::HResult (*)(host::IExternalForm** painter);
// The PCB editor module: draws the footprint named footprintName of the PCB
// library at libraryPath on painter.
using QuorHost_PcbExportToPainter_Fn = host::HResult (*)(host::IExternalForm* painter,
                                                        const char* footprintName,
                                                        const char* libraryPath);
}

namespace host::exports {
constexpr const char* GetWorkspace = "QuorHost_GetWorkspace";
constexpr const char* GetLibraryManager = "QuorHost_GetLibraryManager";
constexpr const char* CopyFile = "QuorHost_CopyFile";
constexpr const char* GetRelativePath = "QuorHost_GetRelativePath";
constexpr const char* MessageBox = "QuorHost_MessageBox";
constexpr const char* SetErrorInfo = "QuorHost_SetErrorInfo";
constexpr const char* CreateSpreadsheetApplication = "QuorHost_CreateSpreadsheetApplication";
constexpr const char* RequireWindows = "QuorHost_RequireWindows";
constexpr const char* MachineKeyExists = "QuorHost_MachineKeyExists";
constexpr const char* StopRequested = "QuorHost_StopRequested";
constexpr const char* PcbCreatePainter = "QuorHost_PcbCreatePainter";
constexpr const char* PcbExportToPainter = "QuorHost_PcbExportToPainter";
}  // namespace host::exports
