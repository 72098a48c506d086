/*
 * Registers five host commands in the module's constructor and gives each a handler; every handler
 * ignores its host interface pointer. The library builder and batch mode call RequireWindows
 * before FormsCommands(), so the check always comes before the first load of the dialog library.
 * The test, check and records commands parse the host's parameter string into a TParameterList and
 * pass only that list on.
 */
#include "plugin/Commands_QuorLibMaker.h"

#include "frontend/CheckReport.h"
#include "frontend/LibraryMaker_TestSuite.h"
#include "frontend/RecordsReport.h"
#include "plugin/FormsLibrary.h"
#include "shell/HostServices.h"
#include "shell/ParameterList.h"

namespace quor {

// The dialogs' library is loaded only once a window can be shown.
void OpenLibraryBuilder(host::IInterface*, const std::string&) {
  RequireWindows("The library builder");
  FormsCommands().RunLibraryBuilder();
}

void RunBatchPublish(host::IInterface*, const std::string&) {
  RequireWindows("Batch mode");
  FormsCommands().RunBatchMode();
}

// The parsed list is all the test suite receives; nothing here reads a window or dialog.
void RunTestPublish(host::IInterface*, const std::string& parameters) {
  TParameterList list;
  list.Parse(parameters);
  RunTestSuite(list);
}

void RunCheckCommand(host::IInterface*, const std::string& parameters) {
  TParameterList list;
  list.Parse(parameters);
  RunCheckReport(list);
}

void RunRecordsCommand(host::IInterface*, const std::string& parameters) {
  TParameterList list;
  list.Parse(parameters);
  RunRecordsReport(list);
}

TQuorLibMakerServerModule::TQuorLibMakerServerModule(host::Ref<host::IClient> client)
    : TServerModule(std::move(client), "QuorLibMaker") {
  // The string is the name the host dispatches on, and each name maps to one handler above.
  CommandLauncher().RegisterCommand("RunQuorLibMaker", OpenLibraryBuilder);
  CommandLauncher().RegisterCommand("RunBatchMode", RunBatchPublish);
  CommandLauncher().RegisterCommand("RunTestMode", RunTestPublish);
  // The standalone host's check and records verbs.
  CommandLauncher().RegisterCommand("RunCheckReport", RunCheckCommand);
  CommandLauncher().RegisterCommand("RunRecordsReport", RunRecordsCommand);
}

}  // namespace quor
