#pragma once
// The library builder dialog (command "RunQuorLibMaker").
namespace quor {

// Creates the dialog, shows it modally and destroys it when it closes.
void RunLibraryBuilder();

}  // namespace quor
