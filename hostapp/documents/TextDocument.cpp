/*
 * Holds a plain file's text as a host document, read whole when opened and written back whole
 * through an atomic write when saved.
 */
#include "hostapp/documents/TextDocument.h"

#include "common/Files.h"

namespace qh {

TTextDocument::TTextDocument(std::string path, std::string text)
    : TDocument(std::move(path), "TEXT"), text_(std::move(text)) {}

std::string TTextDocument::SaveToFile(const std::string& path) { return quor::WriteFileAtomically(path, text_).Text(); }

host::HResult OpenTextDocument(const std::string& path, host::Ref<host::IServerDocument>& document,
                               std::string&) {
  std::string text;
  quor::ReadFileText(path, text);  // a missing file is a new, empty text
  document = host::MakeRef<TTextDocument>(path, std::move(text));
  // Success is returned even when the file was missing or unreadable, so the error text is left
  // untouched.
  return host::S_Ok;
}

}  // namespace qh
