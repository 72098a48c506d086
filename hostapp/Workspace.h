#pragma once
// The workspace with its message panel, and the integrated-library manager.
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/Workspace.h"
#include "hostapp/Client.h"
#include "hostapp/Messages.h"

namespace qh {

class TWorkspace final : public host::Object<host::IWorkspace> {
 public:
  TWorkspace() : messages_(host::MakeRef<TMessagesPanel>()) {}
  host::HResult GetMessagesPanel(host::Ref<host::IMessagesPanel>& panel) override {
    panel = messages_;
    return host::S_Ok;
  }
  host::HResult GetProjectByPath(const std::string& path, host::Ref<host::IProject>& project) override {
    const auto it = projects_.find(DocumentKey(path));
    project = it == projects_.end() ? host::Ref<host::IProject>() : it->second;
    return host::S_Ok;
  }
  TMessagesPanel& Messages() { return *messages_; }

  // The projects of the open packages: a package adds its project when it
  // opens and removes it when it closes.
  void AddProject(host::Ref<host::IProject> project) {
    const std::string key = DocumentKey(project->GetFileName());
    projects_[key] = std::move(project);
  }
  void RemoveProject(const std::string& path) {
    const std::string key = DocumentKey(path);
    projects_.erase(key);
    if (focused_ == key) focused_.clear();
  }
  // The project whose package was activated last ("" when none is open).
  void FocusProject(const std::string& path) { focused_ = DocumentKey(path); }
  const std::string& FocusedProject() const { return focused_; }

 private:
  host::Ref<TMessagesPanel> messages_;
  std::map<std::string, host::Ref<host::IProject>> projects_;
  std::string focused_;
};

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
