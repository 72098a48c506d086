/*
 * Keeps one process-wide THost behind a lazily filled static pointer: TheHost makes it on first
 * call, and ResetHost replaces it, destroying the old host. References returned by TheHost before
 * a reset then dangle.
 */
#include "hostapp/server/Host.h"

#include <memory>

#include "hostapp/formats/host/SavedTexts.h"

namespace qh {

namespace {
std::unique_ptr<THost>& Instance() {
  static std::unique_ptr<THost> host;
  return host;
}
}  // namespace

THost::THost()
    : client_(host::MakeRef<THostClient>()),
      workspace_(host::MakeRef<TWorkspace>()),
      libraryManager_(host::MakeRef<TLibraryManager>()) {}

// Both fields are replaced together, so a null source from an export becomes empty.
void THost::SetErrorInfo(std::string source, std::string description) {
  errorSource_ = std::move(source);
  errorDescription_ = std::move(description);
}

void THost::ClearErrorInfo() {
  errorSource_.clear();
  errorDescription_.clear();
}

THost& TheHost() {
  // Made on first use, not at program start.
  if (!Instance()) Instance() = std::make_unique<THost>();
  return *Instance();
}

// A fresh host knows of no text saved before it.
void ResetHost() {
  Instance() = std::make_unique<THost>();
  // Saved texts are forgotten too, so the new host starts empty.
  ForgetSavedTexts();
}

// Goes through TheHost, so it may create the host if none exists.
void ForgetOpenDocument(const std::string& path) { TheHost().Client().ForgetDocument(path); }

}  // namespace qh
