#pragma once
// The integrated-library manager.
#include <string>
#include <unordered_set>
#include <vector>

#include "host/Workspace.h"

namespace qh {

// Installed integrated libraries, kept in "installed-libraries.txt" of the
// config folder, one path a line. The list is read once and again only when
// the file changed (another identity, size or time; or a change so close to
// the reading that its times may not show the next) or this manager wrote
// it: a publish asks for every entry once per package, and lists of
// hundreds of thousands of lines exist.
class TLibraryManager final : public host::Object<host::ILibraryManager> {
 public:
  host::HResult GetInstalledLibraryCount(int& count) override;
  host::HResult GetInstalledLibraryPath(int index, std::string& path) override;
  host::HResult InstallLibrary(const std::string& path) override;
  host::HResult UninstallLibrary(const std::string& path) override;
  host::HResult ReleaseInstalledLibrary(const std::string& path) override;

  // True for an installed library whose file the manager has not let go of
  // (a compile must not replace it).
  bool HoldsLibrary(const std::string& path) const;
  // Takes a released library up again once its file was replaced.
  void TakeHold(const std::string& path);

  // What tells one state of the list file from another.
  struct TFileStamp {
    bool Exists = false;
    unsigned long long Device = 0, Inode = 0, Size = 0;
    long long Modified = 0, Changed = 0;  // nanoseconds
    bool operator==(const TFileStamp&) const = default;
  };

 private:
  struct TInstalledList {
    bool Loaded = false;
    TFileStamp Stamp;
    long long ReadAt = 0;  // nanoseconds of the real-time clock
    std::vector<std::string> Paths;
    std::unordered_set<std::string> Keys;  // upper-cased full forms, made when first asked
  };

  // The list, read again when its file changed.
  const TInstalledList& Current() const;
  bool IsInstalled(const std::string& path) const;
  host::HResult Save(const std::vector<std::string>& paths);

  mutable TInstalledList list_;
  std::vector<std::string> released_;
};

}  // namespace qh
