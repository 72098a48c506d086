#pragma once
// The workspace with its message panel.
#include <map>
#include <string>
#include <vector>

#include "host/Workspace.h"
#include "hostapp/server/Client.h"
#include "hostapp/server/Messages.h"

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

}  // namespace qh
