#pragma once
// Opening the host's JSON library documents, and finding open documents.
#include <filesystem>
#include <string>

#include "hostapp/server/Client.h"
#include "common/Files.h"

namespace qh {

// Opens a document of type Doc: the file's content read with Doc::Load, or
// a new Doc when there is no file. On failure error names the file, the
// line and the problem.
template <class Doc>
host::HResult OpenJsonDocument(const std::string& path, host::Ref<host::IServerDocument>& document,
                               std::string& error) {
  std::error_code code;
  if (!std::filesystem::exists(path, code)) {
    document = host::MakeRef<Doc>(path);
    return host::S_Ok;
  }
  std::string text;
  if (!quor::ReadFileText(path, text)) {
    error = path + ": cannot be read";
    return host::E_Fail;
  }
  try {
    document = Doc::Load(path, text);
    return host::S_Ok;
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return host::E_Fail;
  }
}

// The client's open document of a path, or an empty reference.
inline host::Ref<host::IServerDocument> FindOpenDocument(THostClient& client, const std::string& path) {
  const std::string key = DocumentKey(path);
  for (const auto& document : client.OpenDocuments())
    if (document->FileName() == key) return document;
  return {};
}

}  // namespace qh
