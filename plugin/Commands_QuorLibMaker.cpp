#include "plugin/Commands_QuorLibMaker.h"

#include "frontend/CheckReport.h"
#include "frontend/LibraryMaker.h"
#include "frontend/LibraryMaker_Batch.h"
#include "frontend/LibraryMaker_TestSuite.h"
#include "frontend/RecordsReport.h"
#include "shell/ParameterList.h"

namespace quor {

void OpenLibraryBuilder(host::IInterface*, const std::string&) { RunLibraryBuilder(); }

void RunBatchPublish(host::IInterface*, const std::string&) { RunBatchMode(); }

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
  CommandLauncher().RegisterCommand("RunQuorLibMaker", OpenLibraryBuilder);
  CommandLauncher().RegisterCommand("RunBatchMode", RunBatchPublish);
  CommandLauncher().RegisterCommand("RunTestMode", RunTestPublish);
  // The standalone host's check and records verbs.
  CommandLauncher().RegisterCommand("RunCheckReport", RunCheckCommand);
  CommandLauncher().RegisterCommand("RunRecordsReport", RunRecordsCommand);
}

}  // namespace quor
