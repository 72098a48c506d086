#pragma once
// Summaries printed by "quorhost show" for library packages (".LibPkg")
// and integrated libraries (".IntLib"). Each returns the exit status: 0, or
// 3 when the file cannot be read (the reason on standard error).
#include <string>

namespace qh {

int ShowLibPkg(const std::string& path);
int ShowIntLib(const std::string& path);

}  // namespace qh
