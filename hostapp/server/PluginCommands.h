#pragma once
// The commands the QuorLibMaker plug-in registers, as quorhost's "run" lists
// and explains them: the plug-in names its commands to nobody, so the host
// keeps their one-line summaries and parameter-text keys.
#include <string>

namespace qh {

// One line per command: "  RunTestMode       publish workbooks ...".
std::string PluginCommandList();
// The command's usage and the keys of its parameter text; "" for a command
// the host does not know.
std::string PluginCommandHelp(const std::string& command);
// The known command closest to command (for "did you mean"), or "".
std::string ClosestPluginCommand(const std::string& command);

}  // namespace qh
