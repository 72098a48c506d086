#include "plugin/Commands_QuorLibMaker.h"

#include "frontend/LibraryMaker.h"
#include "frontend/LibraryMaker_Batch.h"
#include "frontend/LibraryMaker_TestSuite.h"
#include "shell/ParameterList.h"

namespace quor {

void OpenLibraryBuilder(host::IInterface*, const std::string&) { RunLibraryBuilder(); }

void RunBatchPublish(host::IInterface*, const std::string&) { RunBatchMode(); }

void RunTestPublish(host::IInterface*, const std::string& parameters) {
  TParameterList list;
  list.Parse(parameters);
  RunTestSuite(list);
}

TQuorLibMakerServerModule::TQuorLibMakerServerModule(host::Ref<host::IClient> client)
    : TServerModule(std::move(client), "QuorLibMaker") {
  CommandLauncher().RegisterCommand("RunQuorLibMaker", OpenLibraryBuilder);
  CommandLauncher().RegisterCommand("RunBatchMode", RunBatchPublish);
  CommandLauncher().RegisterCommand("RunTestMode", RunTestPublish);
}

}  // namespace quor
