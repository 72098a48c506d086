/*
 * Keeps the list of installed libraries in a text file in the config folder, one path per line,
 * and re-reads it on every call. Installing appends and uninstalling removes, each rewriting the
 * whole file atomically. Released paths live only in this manager's released_ list. HoldsLibrary
 * is true for an installed path that is not released, and TakeHold drops a path from that list
 * again.
 */
#include <algorithm>
#include <sstream>
#include <vector>

#include "common/Text.h"
#include "hostapp/Ini.h"
#include "hostapp/Places.h"
#include "hostapp/Workspace.h"

namespace qh {

namespace {

std::string ListPath() { return ConfigFolder() + "installed-libraries.txt"; }

// A missing or unreadable file counts as an empty list. Trailing blanks are trimmed and empty
// lines skipped.
std::vector<std::string> LoadList() {
  std::vector<std::string> paths;
  std::string text;
  if (!ReadFileText(ListPath(), text)) return paths;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (const std::string path = quor::TrimRight(line); !path.empty()) paths.push_back(path);
  return paths;
}

// Installed paths are compared in full form without regard to case, the
// way the plug-in looks them up.
bool SameLibrary(const std::string& a, const std::string& b) {
  return quor::SameText(DocumentKey(a), DocumentKey(b));
}

bool Contains(const std::vector<std::string>& paths, const std::string& path) {
  return std::ranges::any_of(paths, [&](const std::string& p) { return SameLibrary(p, path); });
}

bool IsInstalled(const std::string& path) { return Contains(LoadList(), path); }

host::HResult SaveList(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& p : paths) text += p + "\n";
  // Any write problem becomes E_Fail; the problem text is dropped.
  return WriteFileAtomically(ListPath(), text).empty() ? host::S_Ok : host::E_Fail;
}

}  // namespace

host::HResult TLibraryManager::GetInstalledLibraryCount(int& count) {
  count = static_cast<int>(LoadList().size());
  return host::S_Ok;
}

// The index refers to the file as it reads now, so a change since an earlier count can shift or
// drop it.
host::HResult TLibraryManager::GetInstalledLibraryPath(int index, std::string& path) {
  const auto paths = LoadList();
  if (index < 0 || static_cast<std::size_t>(index) >= paths.size()) return host::E_Fail;
  path = paths[static_cast<std::size_t>(index)];
  return host::S_Ok;
}

// An exact copy already listed leaves the file untouched; a new path goes at the end.
host::HResult TLibraryManager::InstallLibrary(const std::string& path) {
  auto paths = LoadList();
  for (const std::string& p : paths)
    if (p == path) return host::S_Ok;
  paths.push_back(path);
  return SaveList(paths);
}

// Removes every exact copy and rewrites the file even when path was not listed.
host::HResult TLibraryManager::UninstallLibrary(const std::string& path) {
  auto paths = LoadList();
  std::erase(paths, path);
  return SaveList(paths);
}

host::HResult TLibraryManager::ReleaseInstalledLibrary(const std::string& path) {
  // Only a listed path can be released; releasing it twice keeps one entry.
  if (!IsInstalled(path)) return host::E_Fail;
  if (!Contains(released_, path)) released_.push_back(path);
  return host::S_Ok;
}

bool TLibraryManager::HoldsLibrary(const std::string& path) const {
  return IsInstalled(path) && !Contains(released_, path);
}

void TLibraryManager::TakeHold(const std::string& path) {
  std::erase_if(released_, [&](const std::string& r) { return SameLibrary(r, path); });
}

}  // namespace qh
