/*
 * Implements the host client and its status bar: panel texts live in a map keyed by panel number,
 * while the client keeps server modules and document factories keyed by upper-cased name and open
 * documents keyed by DocumentKey of the file name. Each client runs every registered set-up
 * function in its constructor, so set-ups must be added before the client is made. OpenDocument
 * reuses an open document or asks the kind's factory for one. CloseAllDocuments and ForgetDocument
 * remove entries from the same table.
 */
#include "hostapp/server/Client.h"

#include <cstdio>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/server/DesktopModule.h"

namespace qh {

host::HResult TStatusBar::SetPanelText(int panel, const std::string& text) {
  // Any panel number is accepted, and setting a panel again replaces its text.
  texts_[panel] = text;
  return host::S_Ok;
}

std::string TStatusBar::PanelText(int panel) const {
  const auto it = texts_.find(panel);
  // A panel never set reads as an empty string.
  return it == texts_.end() ? std::string() : it->second;
}

namespace {
// A function-local static, so set-ups added during static initialization of other files find the
// vector already built.
std::vector<TClientSetUp>& ClientSetUps() {
  static std::vector<TClientSetUp> setUps;
  return setUps;
}
}  // namespace

void AddClientSetUp(TClientSetUp setUp) { ClientSetUps().push_back(setUp); }

THostClient::THostClient()
    : options_(host::MakeRef<TOptionsManager>()), statusBar_(host::MakeRef<TStatusBar>()) {
  // Set-ups added after this client was made never reach it.
  for (const TClientSetUp setUp : ClientSetUps()) setUp(*this);
}

host::HResult THostClient::GetMainWindowHandle(void*& handle) {
  handle = mainWindow_;
  return host::S_Ok;
}

host::HResult THostClient::GetServerModuleByName(const std::string& name,
                                                 host::Ref<host::IInterface>& module) {
  // Names match without regard to case, since registration upper-cases them too.
  const auto it = modules_.find(quor::UpperCase(name));
  module = it == modules_.end() ? host::Ref<host::IInterface>() : it->second;
  // An unknown name yields a null reference and E_Fail.
  return module ? host::S_Ok : host::E_Fail;
}

host::HResult THostClient::GetOptionsManager(host::Ref<host::IOptionsManager>& manager) {
  manager = options_;
  return host::S_Ok;
}

host::HResult THostClient::GetCurrentObject(host::Ref<host::IHostObject>& object) {
  object = currentObject_;
  return host::S_Ok;
}

host::HResult THostClient::GetStatusBar(host::Ref<host::IStatusBar>& bar) {
  bar = statusBar_;
  return host::S_Ok;
}

host::HResult THostClient::OpenDocument(const std::string& kind, const std::string& fileName,
                                        host::Ref<host::IServerDocument>& document) {
  document.Reset();
  const std::string key = DocumentKey(fileName);
  // A file already open comes back as is, whatever kind is asked for now.
  if (const auto open = documents_.find(key); open != documents_.end()) {
    document = open->second;
    return host::S_Ok;
  }
  // The factory is given the key, not the raw file name.
  const auto factory = factories_.find(quor::UpperCase(kind));
  if (factory == factories_.end()) {
    lastError_ = "Unknown document kind \"" + kind + "\" for " + fileName;
  } else {
    // Cleared so that only the factory's own text is reported.
    lastError_.clear();
    // A factory that reports success but hands back no document still counts as failure, and the
    // printed error may then be empty.
    if (host::Succeeded(factory->second(key, document, lastError_)) && document) {
      documents_[key] = document;
      return host::S_Ok;
    }
  }
  std::fprintf(stderr, "Error: %s\n", lastError_.c_str());
  // The caller never keeps a document from a failed factory.
  document.Reset();
  return host::E_Fail;
}

host::HResult THostClient::ShowDocument(host::IServerDocument* document) {
  if (!document) return host::E_Fail;
  // A text document is a log the user is meant to read: the desktop host
  // opens it in a tab; a terminal run names it. Libraries and packages stay quiet.
  if (quor::SameText(document->Kind(), "TEXT")) {
    // A viewer that returns false falls through to printing the file name.
    if (documentViewer_ && documentViewer_(*document)) return host::S_Ok;
    std::printf("%s\n", document->FileName().c_str());
    std::fflush(stdout);
  }
  return host::S_Ok;
}

host::HResult THostClient::RunProcess(const std::string& process, const std::string& parameters) {
  // Every process is recorded in order, for ProcessesRun.
  processes_.emplace_back(process, parameters);
  if (quor::SameText(process, "WorkspaceManager:CloseObject") &&
      quor::FindText(parameters, "ObjectKind=All") != std::string::npos)
    CloseAllDocuments();
  return host::S_Ok;
}

host::HResult THostClient::ProcessPendingMessages() {
  // Windows repaint and take input while a long stage runs.
  if (IDesktopModule* desktop = LoadedDesktopModule()) desktop->ProcessEvents();
  if (eventPump_) eventPump_();
  return host::S_Ok;
}

void THostClient::RegisterDocumentKind(const std::string& kind, TDocumentFactory factory) {
  // Registering a kind again replaces its factory.
  factories_[quor::UpperCase(kind)] = std::move(factory);
}

void THostClient::RegisterServerModule(const std::string& name, host::Ref<host::IInterface> module) {
  modules_[quor::UpperCase(name)] = std::move(module);
}

void THostClient::ForgetDocument(const std::string& fileName) { documents_.erase(DocumentKey(fileName)); }

void THostClient::CloseAllDocuments() {
  // Close may erase entries from documents_ through ForgetDocument, so the loop walks a copy.
  const auto open = OpenDocuments();
  for (const auto& document : open) document->Close();
  documents_.clear();
}

std::vector<host::Ref<host::IServerDocument>> THostClient::OpenDocuments() const {
  std::vector<host::Ref<host::IServerDocument>> out;
  // Documents come out in key order of the map.
  for (const auto& [key, document] : documents_) out.push_back(document);
  return out;
}

}  // namespace qh
