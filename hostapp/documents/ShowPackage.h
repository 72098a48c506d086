#pragma once
// Summaries printed by "quorhost show" for library packages (".LibPkg")
// and integrated libraries (".IntLib"). Each returns the exit status: 0, or
// 3 when the file cannot be read (the reason on standard error).
#include <string>

namespace qh {

int ShowLibPkg(const std::string& path);
// The summary ShowLibPkg prints; empty, with problem set, when the package
// cannot be read. The host window shows it too.
std::string LibPkgSummary(const std::string& path, std::string& problem);
// With details, every component's and footprint's as LibraryDetails gives them.
int ShowIntLib(const std::string& path, bool details = false);

}  // namespace qh
