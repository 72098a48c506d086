// The host's document kinds and editors, given to every client the process
// makes. Compiled into each program that links the host (like the exported
// functions), so that its registration runs before main.
#include "hostapp/documents/PackageDocument.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"
#include "hostapp/documents/TextDocument.h"
#include "hostapp/server/Client.h"

namespace qh {
namespace {

void InstallHostDocuments(THostClient& client) {
  client.RegisterDocumentKind("TEXT", OpenTextDocument);
  client.RegisterDocumentKind("IntegratedLibrary", OpenPackageDocument);
  RegisterSchematicEditor(client);
  RegisterPcbEditor(client);
}

const bool cInstalled = (AddClientSetUp(InstallHostDocuments), true);

}  // namespace
}  // namespace qh
