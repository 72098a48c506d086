#pragma once
// The compile of a library package into an integrated library (".IntLib"):
// every model link of the package's schematic libraries is resolved through
// its search paths; each link that does not resolve posts one message whose
// two texts are the object ("X.SchLib / LM358") and what is wrong with it.
#include <string>

#include "host/Workspace.h"
#include "hostapp/formats/host/IntLibValues.h"

namespace qh {

class TLibraryManager;

class TPackageCompiler {
 public:
  TPackageCompiler(host::IMessagesPanel& panel, TLibraryManager& libraries);
  // Writes the integrated library even when links do not resolve; false when
  // none could be written (package unreadable, library held, write failed).
  bool Compile(const std::string& packagePath);
  // Components in the integrated library the last successful Compile wrote.
  std::size_t ComponentCount() const { return componentCount_; }
  // Their aliases: further names of a component, each published as one.
  std::size_t AliasCount() const { return aliasCount_; }
  // What that integrated library holds.
  const TIntLibrary& Compiled() const { return compiled_; }

 private:
  host::IMessagesPanel& panel_;
  TLibraryManager& libraries_;
  std::size_t componentCount_ = 0;
  std::size_t aliasCount_ = 0;
  TIntLibrary compiled_;
};

}  // namespace qh
