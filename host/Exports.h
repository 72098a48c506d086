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
}  // namespace host

extern "C" {
// Workspace accessor of the workspace module: stores an added reference.
using QuorHost_GetWorkspace_Fn = host::HResult (*)(host::IWorkspace** workspace);
// Library-manager accessor of the integrated-library module.
using QuorHost_GetLibraryManager_Fn = host::HResult (*)(host::ILibraryManager** manager);
// File copy of the host executable: copies source to target, replacing it.
using QuorHost_CopyFile_Fn = host::HResult (*)(const char* source, const char* target);
// Relative path of the host executable: path expressed relative to the
// folder basePath (which ends with a separator); "/" separators.
using QuorHost_GetRelativePath_Fn = host::HResult (*)(const char* basePath, const char* path,
                                                      std::string* relative);
// The common message box: shows caption and text modally.
using QuorHost_MessageBox_Fn = host::HResult (*)(const char* caption, const char* text);
// The thread's error information (the OLE error object of the platform).
using QuorHost_SetErrorInfo_Fn = host::HResult (*)(const char* source, const char* description);
// Creates the spreadsheet automation server's application object.
using QuorHost_CreateSpreadsheetApplication_Fn =
    host::HResult (*)(host::ISpreadsheetApplication** application);
}

namespace host::exports {
constexpr const char* GetWorkspace = "QuorHost_GetWorkspace";
constexpr const char* GetLibraryManager = "QuorHost_GetLibraryManager";
constexpr const char* CopyFile = "QuorHost_CopyFile";
constexpr const char* GetRelativePath = "QuorHost_GetRelativePath";
constexpr const char* MessageBox = "QuorHost_MessageBox";
constexpr const char* SetErrorInfo = "QuorHost_SetErrorInfo";
constexpr const char* CreateSpreadsheetApplication = "QuorHost_CreateSpreadsheetApplication";
}  // namespace host::exports
