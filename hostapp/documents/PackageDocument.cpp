/*
 * Opens a library package as a document that keeps the file's text as read, and adds a project for
 * it to the workspace while it stays open. Saving writes that text back atomically. Closing
 * removes the project before the document leaves the client's open table. Compiling the project
 * reports its counts to the host.
 */
#include "hostapp/documents/PackageDocument.h"

#include "hostapp/compile/Compile.h"
#include "hostapp/server/Host.h"
#include "common/Files.h"
#include "hostapp/formats/Package.h"

namespace qh {

host::HResult TPackageProject::Compile() {
  TPackageCompiler compiler(TheHost().Workspace().Messages(), TheHost().LibraryManager());
  const bool written = compiler.Compile(path_);
  // The host hears of every attempt with its counts; the compiled result is passed on only when
  // the library was written.
  TheHost().NoteCompile({path_, written, compiler.ComponentCount(), compiler.AliasCount()});
  if (written) TheHost().NoteCompiled(path_, compiler.Compiled());
  return written ? host::S_Ok : host::E_Fail;
}

TPackageDocument::TPackageDocument(std::string path, std::string text)
    : TDocument(std::move(path), "IntegratedLibrary"), text_(std::move(text)) {}

host::HResult TPackageDocument::Activate() {
  TheHost().Workspace().FocusProject(FileName());
  return host::S_Ok;
}

host::HResult TPackageDocument::Close() {
  TheHost().Workspace().RemoveProject(FileName());
  return TDocument::Close();
}

std::string TPackageDocument::SaveToFile(const std::string& path) { return quor::WriteFileAtomically(path, text_).Text(); }

host::HResult OpenPackageDocument(const std::string& path, host::Ref<host::IServerDocument>& document,
                                  std::string& error) {
  std::string text;
  TPackageFile package;
  if (const std::string problem = ReadPackageFile(path, package, &text); !problem.empty()) {
    error = path + ": " + problem;
    return host::E_Fail;
  }
  document = host::MakeRef<TPackageDocument>(path, std::move(text));
  TheHost().Workspace().AddProject(host::MakeRef<TPackageProject>(path));
  return host::S_Ok;
}

}  // namespace qh
