#pragma once
// Reports the plug-in writes for the host: the host names a temporary file
// in the command's parameters ("ReportFile") and reads the JSON back.
#include <string>

#include "hostapp/Json.h"
#include "hostapp/Verbs.h"

namespace qh {

// Launches command with parameters and "|ReportFile=..." through the
// loaded plug-in and parses the report into report. Returns cExitOk, or
// cExitFailure after printing why on standard error.
int LaunchReportCommand(const TGlobalOptions& options, const std::string& command, const std::string& parameters,
                        TJson& report);

}  // namespace qh
