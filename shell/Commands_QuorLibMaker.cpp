/*
 * Registers three commands of the "QuorLibMaker" module. Two of them always raise
 * std::runtime_error. RunTestMode parses its parameter text into a TParameterList and hands it to
 * the test suite.
 */
#include "shell/Commands_QuorLibMaker.h"

#include <stdexcept>

#include "frontend/LibraryMaker_TestSuite.h"
#include "shell/ParameterList.h"

namespace quor {

namespace {
[[noreturn]] void NotAvailable(const std::string& what) {
  throw std::runtime_error(what + " is not available in this build");
}
}  // namespace

void OpenLibraryBuilder(host::IInterface*, const std::string&) { NotAvailable("The library builder"); }

void RunBatchPublish(host::IInterface*, const std::string&) { NotAvailable("Batch mode"); }

void RunTestPublish(host::IInterface*, const std::string& parameters) {
  TParameterList list;
  // The parsed list is the only input the test suite receives.
  list.Parse(parameters);
  RunTestSuite(list);
}

TQuorLibMakerServerModule::TQuorLibMakerServerModule(host::Ref<host::IClient> client)
    : TServerModule(std::move(client), "QuorLibMaker") {
  // Registered in the constructor, so each command is known as soon as the module exists.
  CommandLauncher().RegisterCommand("RunQuorLibMaker", OpenLibraryBuilder);
  CommandLauncher().RegisterCommand("RunBatchMode", RunBatchPublish);
  CommandLauncher().RegisterCommand("RunTestMode", RunTestPublish);
}

}  // namespace quor
