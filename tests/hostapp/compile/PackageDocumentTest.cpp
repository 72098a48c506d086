/*
 * Tests opening a library package as an "IntegratedLibrary" document through the host client.
 * Opening registers the package's project with the workspace, activating focuses it, and compiling
 * writes the integrated library. Closing the document, or running the close-all process, removes
 * the document and the project again. Each test first writes its files through PackageFixture,
 * whose SetUp resets the host singleton, so nothing is open when a test starts. A failed open
 * returns an empty reference, prints its problem to stderr and leaves the message in the client's
 * LastError.
 */
#include <gtest/gtest.h>

#include "tests/hostapp/compile/PackageFixture.h"

namespace {

class PackageDocumentTest : public PackageFixture {
 protected:
  // The result code of OpenDocument is dropped, so callers judge success by whether the returned
  // reference is empty.
  host::Ref<host::IServerDocument> Open(const std::string& path) {
    host::Ref<host::IServerDocument> document;
    qh::TheHost().Client().OpenDocument("IntegratedLibrary", path, document);
    return document;
  }
  // The lookup must still return S_Ok for a package that is not open, so a missing project shows
  // up as an empty reference rather than as a failed expectation.
  host::Ref<host::IProject> Project(const std::string& path) {
    host::Ref<host::IProject> project;
    EXPECT_EQ(qh::TheHost().Workspace().GetProjectByPath(path, project), host::S_Ok);
    return project;
  }
};

TEST_F(PackageDocumentTest, OpenPackageMakesItsProjectAvailableUntilClosed) {
  WriteModelFiles();
  WriteSchLib("A.SchLib", {Component("LM358", {Link("PCBLIB", "SOT23")})});
  WritePackage({"A.SchLib"});
  EXPECT_FALSE(Project(package_));

  const auto document = Open(package_);
  ASSERT_TRUE(document);
  EXPECT_EQ(document->Kind(), "IntegratedLibrary");
  // This path takes a ".." detour, so it matches only if the workspace normalises paths before
  // comparing them.
  const auto project = Project(root_ + "Source/Pkg/../Pkg/Pkg.LibPkg");
  ASSERT_TRUE(project);
  EXPECT_EQ(project->GetFileName(), package_);

  const auto activatable = document.As<host::IActivatable>();
  ASSERT_TRUE(activatable);
  EXPECT_EQ(activatable->Activate(), host::S_Ok);
  EXPECT_EQ(qh::TheHost().Workspace().FocusedProject(), package_);

  EXPECT_EQ(project->Compile(), host::S_Ok);
  // The package's OutputPath, two folders up from Source/Pkg/, puts the compiled library at
  // root_/Out/Pkg.IntLib.
  EXPECT_TRUE(quortest::FileExists(IntLibPath()));
  EXPECT_EQ(Open(package_), document) << "opening an open package returns the same document";

  // Closing must undo every effect of opening: the project, the focus and the entry in the
  // open-document list.
  ASSERT_EQ(document->Close(), host::S_Ok);
  EXPECT_FALSE(Project(package_));
  EXPECT_EQ(qh::TheHost().Workspace().FocusedProject(), "");
  EXPECT_TRUE(qh::TheHost().Client().OpenDocuments().empty());
}

TEST_F(PackageDocumentTest, OpenWithoutCompileStaysOpenUntilCloseObjectAll) {
  WriteSchLib("A.SchLib", {Component("LM358", {})});
  WritePackage({"A.SchLib"});
  ASSERT_TRUE(Open(package_));
  qh::THostClient& client = qh::TheHost().Client();
  EXPECT_TRUE(client.ProcessesRun().empty());
  EXPECT_EQ(client.OpenDocuments().size(), 1u);
  EXPECT_TRUE(Project(package_));
  EXPECT_FALSE(quortest::FileExists(IntLibPath()));

  ASSERT_EQ(client.RunProcess("WorkspaceManager:CloseObject", "ObjectKind=All"), host::S_Ok);
  EXPECT_TRUE(client.OpenDocuments().empty());
  EXPECT_FALSE(Project(package_));
}

TEST_F(PackageDocumentTest, MalformedPackageFailsToOpenNamingTheFile) {
  // The fourth line of this text is "DocumentPath" with no '=', and the message must name the file
  // before the line.
  quortest::WriteFile(package_, "[Design]\nOutputPath=Out\n[Document1]\nDocumentPath\n");
  qh::THostClient& client = qh::TheHost().Client();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Open(package_));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: " + package_ + ": line 4: expected [Section] or Key=Value\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Open(folder_ + "Missing.LibPkg"));
  // Stderr is only drained here; the missing file is checked through LastError instead, which puts
  // the path in front of the reader's "file not found".
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(client.LastError(), folder_ + "Missing.LibPkg: file not found");
  EXPECT_FALSE(Project(package_));
  EXPECT_TRUE(client.OpenDocuments().empty());
}

}  // namespace
