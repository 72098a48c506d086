#pragma once
// The workspace with its message panel, and the integrated-library manager.
#include <string>

#include "host/Workspace.h"
#include "hostapp/Messages.h"

namespace qh {

class TWorkspace final : public host::Object<host::IWorkspace> {
 public:
  TWorkspace() : messages_(host::MakeRef<TMessagesPanel>()) {}
  host::HResult GetMessagesPanel(host::Ref<host::IMessagesPanel>& panel) override {
    panel = messages_;
    return host::S_Ok;
  }
  TMessagesPanel& Messages() { return *messages_; }

 private:
  host::Ref<TMessagesPanel> messages_;
};

// Installed integrated libraries, kept in "installed-libraries.txt" of the
// config folder, one path a line.
class TLibraryManager final : public host::Object<host::ILibraryManager> {
 public:
  host::HResult GetInstalledLibraryCount(int& count) override;
  host::HResult GetInstalledLibraryPath(int index, std::string& path) override;
  host::HResult InstallLibrary(const std::string& path) override;
  host::HResult UninstallLibrary(const std::string& path) override;
};

}  // namespace qh
