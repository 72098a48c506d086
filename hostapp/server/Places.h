#pragma once
// Where the standalone host keeps things.
#include <string>
#include <system_error>

namespace qh {

// $QUORHOST_CONFIG_DIR, else $XDG_CONFIG_HOME/quorhost, else ~/.config/quorhost;
// with a trailing separator.
std::string ConfigFolder();

// $TMPDIR, else /tmp; with a trailing separator.
std::string TemporaryFolder();
// Creates the temporary folder when it is missing, as a publish does.
// Empty when it is a folder afterwards, else the reason.
std::error_code MakeTemporaryFolder();

}  // namespace qh
