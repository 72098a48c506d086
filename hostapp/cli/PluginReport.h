#pragma once
// Reports the plug-in writes for the host: the host names a temporary file
// in the command's parameters ("ReportFile") and reads the JSON back.
#include <string>

#include "hostapp/formats/Json.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

// Launches command with parameters and "|ReportFile=..." through the
// loaded plug-in and reads the report's text as the plug-in wrote it: one
// JSON object, two-space indented, with a final line break. Returns
// cExitOk, or cExitFailure after printing why on standard error.
int LaunchReportCommandText(const TGlobalOptions& options, const std::string& command, const std::string& parameters,
                            std::string& text);

// The same report copied unchanged to standard output, without holding it.
int PrintReportCommand(const TGlobalOptions& options, const std::string& command, const std::string& parameters);

}  // namespace qh
