#pragma once
// The plug-in's commands and the module that registers them.
#include <string>

#include "shell/ServerModule.h"

namespace quor {

void OpenLibraryBuilder(host::IInterface* context, const std::string& parameters);
void RunBatchPublish(host::IInterface* context, const std::string& parameters);
void RunTestPublish(host::IInterface* context, const std::string& parameters);
// Reports for the standalone host, written as JSON to the file named by
// "ReportFile" in the parameters.
void RunCheckCommand(host::IInterface* context, const std::string& parameters);
void RunRecordsCommand(host::IInterface* context, const std::string& parameters);

class TQuorLibMakerServerModule final : public TServerModule {
 public:
  explicit TQuorLibMakerServerModule(host::Ref<host::IClient> client);
};

}  // namespace quor
