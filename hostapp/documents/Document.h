#pragma once
// Common part of the host's documents: a path, a kind, a modified flag,
// atomic save, close without saving.
#include <string>

#include "host/Client.h"

namespace qh {

// Drops the document from the client's table of open documents.
void ForgetOpenDocument(const std::string& path);

template <class... Extra>
class TDocument : public host::Object<host::IServerDocument, Extra...> {
 public:
  TDocument(std::string path, std::string kind) : path_(std::move(path)), kind_(std::move(kind)) {}

  std::string FileName() override { return path_; }
  std::string Kind() override { return kind_; }
  bool Modified() override { return modified_; }
  host::HResult SetModified(bool modified) override {
    modified_ = modified;
    return host::S_Ok;
  }
  host::HResult Save() override {
    lastError_ = SaveToFile(path_);
    if (!lastError_.empty()) return host::E_Fail;
    modified_ = false;
    return host::S_Ok;
  }
  host::HResult Close() override {
    ForgetOpenDocument(path_);
    return host::S_Ok;
  }
  host::HResult ShutDown() override { return Close(); }
  const std::string& LastError() const { return lastError_; }

 protected:
  // Writes the whole document; returns an error text or "".
  virtual std::string SaveToFile(const std::string& path) = 0;

 private:
  std::string path_;
  std::string kind_;
  bool modified_ = false;
  std::string lastError_;
};

}  // namespace qh
