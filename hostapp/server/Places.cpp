/*
 * Resolves folders from environment variables, treating an unset variable like an empty one, and
 * falls back to fixed places.
 */
#include "hostapp/server/Places.h"

#include <cstdlib>

#include "common/Files.h"
#include "common/Text.h"

namespace qh {

namespace {
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}
}  // namespace

std::string ConfigFolder() {
  if (const std::string dir = Env("QUORHOST_CONFIG_DIR"); !dir.empty())
    return quor::IncludeTrailingPathDelimiter(dir);
  if (const std::string xdg = Env("XDG_CONFIG_HOME"); !xdg.empty())
    return quor::JoinPath(xdg, "quorhost/");
  const std::string home = Env("HOME");
  // With HOME unset or empty, this gives "/.config/quorhost/".
  return quor::JoinPath(home.empty() ? "/" : home, ".config/quorhost/");
}

std::string TemporaryFolder() {
  const std::string dir = Env("TMPDIR");
  // For example, with TMPDIR unset this gives "/tmp/".
  return quor::IncludeTrailingPathDelimiter(dir.empty() ? "/tmp" : dir);
}

std::error_code MakeTemporaryFolder() { return quor::CreateFolders(TemporaryFolder()); }

}  // namespace qh
