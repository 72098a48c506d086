#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "common/Files.h"
#include "common/Text.h"
#include "hostapp/server/Places.h"
#include "hostapp/server/LibraryManager.h"
#include "hostapp/formats/DocumentPath.h"

namespace qh {

namespace {

std::string ListPath() { return ConfigFolder() + "installed-libraries.txt"; }

std::vector<std::string> LoadList() {
  std::vector<std::string> paths;
  std::string text;
  if (!quor::ReadFileText(ListPath(), text)) return paths;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (const std::string path = quor::TrimRight(line); !path.empty()) paths.push_back(path);
  return paths;
}

// Installed paths are compared in full form without regard to case, the
// way the plug-in looks them up.
std::string LibraryKey(const std::string& path) { return quor::UpperCase(DocumentKey(path)); }

bool SameLibrary(const std::string& a, const std::string& b) { return LibraryKey(a) == LibraryKey(b); }

bool Contains(const std::vector<std::string>& paths, const std::string& path) {
  return std::ranges::any_of(paths, [&](const std::string& p) { return SameLibrary(p, path); });
}

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; }

long long Now() {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

// File times advance in steps of up to two seconds (ticks of the kernel's
// coarse clock, or a file system's own resolution): a file changed that
// close to its reading may change again without its times showing it, and
// is read again.
bool Racy(const TLibraryManager::TFileStamp& stamp, long long readAt) {
  constexpr long long cTimeStep = 2000000000LL;
  return stamp.Changed > readAt - cTimeStep;
}

}  // namespace

const TLibraryManager::TInstalledList& TLibraryManager::Current() const {
  struct stat status {};
  TFileStamp stamp;
  if (stat(ListPath().c_str(), &status) == 0)
    stamp = {true,
             status.st_dev,
             status.st_ino,
             static_cast<unsigned long long>(status.st_size),
             Nanoseconds(status.st_mtim),
             Nanoseconds(status.st_ctim)};
  if (list_.Loaded && list_.Stamp == stamp && !Racy(stamp, list_.ReadAt)) return list_;
  list_ = {true, stamp, Now(), LoadList(), {}};
  return list_;
}

bool TLibraryManager::IsInstalled(const std::string& path) const {
  const TInstalledList& list = Current();
  if (list_.Keys.empty())
    for (const std::string& p : list.Paths) list_.Keys.insert(LibraryKey(p));
  return list_.Keys.count(LibraryKey(path)) > 0;
}

host::HResult TLibraryManager::Save(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& p : paths) text += p + "\n";
  list_.Loaded = false;
  return quor::WriteFileAtomically(ListPath(), text) ? host::E_Fail : host::S_Ok;
}

host::HResult TLibraryManager::GetInstalledLibraryCount(int& count) {
  count = static_cast<int>(Current().Paths.size());
  return host::S_Ok;
}

// Entries are counted first and then asked for by index: an index answers
// from the list as it was counted.
host::HResult TLibraryManager::GetInstalledLibraryPath(int index, std::string& path) {
  const auto& paths = list_.Loaded ? list_.Paths : Current().Paths;
  if (index < 0 || static_cast<std::size_t>(index) >= paths.size()) return host::E_Fail;
  path = paths[static_cast<std::size_t>(index)];
  return host::S_Ok;
}

host::HResult TLibraryManager::InstallLibrary(const std::string& path) {
  auto paths = Current().Paths;
  for (const std::string& p : paths)
    if (p == path) return host::S_Ok;
  paths.push_back(path);
  return Save(paths);
}

host::HResult TLibraryManager::UninstallLibrary(const std::string& path) {
  auto paths = Current().Paths;
  std::erase(paths, path);
  return Save(paths);
}

host::HResult TLibraryManager::ReleaseInstalledLibrary(const std::string& path) {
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
