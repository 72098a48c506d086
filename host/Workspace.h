#pragma once
// The workspace, its message panel and the integrated-library manager.
#include <string>

#include "host/Interface.h"

namespace host {

class IMessagesPanel : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A10}"};
  // class, text, source, four empty arguments, progress flag, two empty ones.
  virtual HResult AddMessage(const std::string& messageClass, const std::string& text,
                             const std::string& source, const std::string& document,
                             const std::string& callbackProcess, const std::string& callbackParameters,
                             int imageIndex, bool progress, const std::string& details1,
                             const std::string& details2) = 0;
  virtual HResult ClearMessages() = 0;
  virtual HResult GetMessageCount(int& count) = 0;
  // Texts of message index: its class, its source document/object and its text.
  virtual HResult GetMessage(int index, std::string& messageClass, std::string& source,
                             std::string& text) = 0;
};

class IWorkspace : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A11}"};
  virtual HResult GetMessagesPanel(Ref<IMessagesPanel>& panel) = 0;
};

class ILibraryManager : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A12}"};
  virtual HResult GetInstalledLibraryCount(int& count) = 0;
  virtual HResult GetInstalledLibraryPath(int index, std::string& path) = 0;
  virtual HResult InstallLibrary(const std::string& path) = 0;
  virtual HResult UninstallLibrary(const std::string& path) = 0;
};

}  // namespace host
