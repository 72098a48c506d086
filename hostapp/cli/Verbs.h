#pragma once
// The verbs of the quorhost command line. Each returns its exit status
// (hostapp/server/ExitStatus.h) and its options and help in one table
// (VerbOptions.h).
#include <string>
#include <utility>
#include <vector>

#include "hostapp/cli/VerbOptions.h"

namespace qh {

// Accepted before or after the verb.
struct TGlobalOptions {
  std::string PluginPath;
  bool Quiet = false;    // only warnings and errors
  bool Verbose = false;  // status lines too
};

// Raised for wrong usage; main prints the reason and the usage (the verb's
// when it is known), exit 2.
struct EUsage {
  explicit EUsage(std::string reason, std::string verb = {}) : Reason(std::move(reason)), Verb(std::move(verb)) {}
  std::string Reason;
  std::string Verb;
};

int VerbRun(const TGlobalOptions& options, const std::vector<std::string>& args);
int VerbPublish(const TGlobalOptions& options, const std::vector<std::string>& args);
int VerbCheck(const TGlobalOptions& options, const std::vector<std::string>& args);
int VerbRecords(const TGlobalOptions& options, const std::vector<std::string>& args);
int VerbShow(const TGlobalOptions& options, const std::vector<std::string>& args);
int VerbRender(const TGlobalOptions& options, const std::vector<std::string>& args);
int VerbGui(const TGlobalOptions& options, const std::vector<std::string>& args);
int VerbImportKicad(const TGlobalOptions& options, const std::vector<std::string>& args);

extern const TVerbHelp cRunHelp;
extern const TVerbHelp cPublishHelp;
extern const TVerbHelp cCheckHelp;
extern const TVerbHelp cRecordsHelp;
extern const TVerbHelp cShowHelp;
extern const TVerbHelp cRenderHelp;
extern const TVerbHelp cGuiHelp;
extern const TVerbHelp cImportKicadHelp;

// Shared by the verbs that launch plug-in commands: loads the plug-in and
// launches command; prints the failure message and returns 3 on failure.
int LaunchPluginCommand(const TGlobalOptions& options, const std::string& command,
                        const std::string& parameters);

int QuorHostMain(int argc, char** argv);
const char* UsageText();

}  // namespace qh
