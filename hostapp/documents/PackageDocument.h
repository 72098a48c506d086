#pragma once
// "IntegratedLibrary" documents: an opened library package. While it is
// open, its project is available through the workspace; the project's
// compile builds the integrated library.
#include <string>

#include "host/Workspace.h"
#include "hostapp/documents/Document.h"

namespace qh {

class TPackageProject final : public host::Object<host::IProject> {
 public:
  explicit TPackageProject(std::string path) : path_(std::move(path)) {}
  std::string GetFileName() override { return path_; }
  host::HResult Compile() override;

 private:
  std::string path_;
};

class TPackageDocument final : public TDocument<host::IActivatable> {
 public:
  TPackageDocument(std::string path, std::string text);
  // Makes the package's project the workspace's focused one.
  host::HResult Activate() override;
  host::HResult Close() override;

 protected:
  std::string SaveToFile(const std::string& path) override;

 private:
  std::string text_;
};

// Opens the package file at path and adds its project to the workspace; a
// file that is missing or not a valid package fails with error naming it.
host::HResult OpenPackageDocument(const std::string& path, host::Ref<host::IServerDocument>& document,
                                  std::string& error);

}  // namespace qh
