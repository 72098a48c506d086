#pragma once
// "TEXT" documents: plain files the host shows (by naming them in a terminal run).
#include "hostapp/documents/Document.h"

namespace qh {

class TTextDocument final : public TDocument<> {
 public:
  TTextDocument(std::string path, std::string text);
  const std::string& Text() const { return text_; }

 protected:
  std::string SaveToFile(const std::string& path) override;

 private:
  std::string text_;
};

host::HResult OpenTextDocument(const std::string& path, host::Ref<host::IServerDocument>& document,
                               std::string& error);

}  // namespace qh
