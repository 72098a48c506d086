#pragma once
// Where the standalone host keeps things.
#include <string>

namespace qh {

// $QUORHOST_CONFIG_DIR, else $XDG_CONFIG_HOME/quorhost, else ~/.config/quorhost;
// with a trailing separator.
std::string ConfigFolder();

}  // namespace qh
