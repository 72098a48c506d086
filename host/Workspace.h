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
  // Texts of message index: its class, its source document/object and its
  // text. A compile message carries its two texts here: source is the object
  // concerned ("X.SchLib / LM358"), text is what is wrong with it.
  virtual HResult GetMessage(int index, std::string& messageClass, std::string& source,
                             std::string& text) = 0;
};

// The project of an open library package.
class IProject : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A13}"};
  virtual std::string GetFileName() = 0;
  // Builds the integrated library into the package's output folder; the
  // problems found are posted to the message panel.
  virtual HResult Compile() = 0;
};

class IWorkspace : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A11}"};
  virtual HResult GetMessagesPanel(Ref<IMessagesPanel>& panel) = 0;
  // The project of the open package at path; an empty reference when that
  // package is not open.
  virtual HResult GetProjectByPath(const std::string& path, Ref<IProject>& project) = 0;
};

class ILibraryManager : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A12}"};
  virtual HResult GetInstalledLibraryCount(int& count) = 0;
  virtual HResult GetInstalledLibraryPath(int index, std::string& path) = 0;
  virtual HResult InstallLibrary(const std::string& path) = 0;
  virtual HResult UninstallLibrary(const std::string& path) = 0;
  // Lets go of an installed library's file so that a compile may replace
  // it; the library stays installed. Fails for a path that is not installed.
  virtual HResult ReleaseInstalledLibrary(const std::string& path) = 0;
};

}  // namespace host
