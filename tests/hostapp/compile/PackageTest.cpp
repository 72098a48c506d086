/*
 * Tests the package format reader without a running host. It covers MatchesMask's wildcard rules,
 * how ReadPackageFile resolves the output, document and search paths against the package's own
 * folder, and the exact text of the first problem the reader reports. ReadPackageFile fills a
 * TPackageFile and returns an empty string on success, or otherwise that problem.
 */
#include <gtest/gtest.h>

#include "hostapp/formats/Package.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(PackageMask, MatchesNamesLikeTheFileDialogs) {
  // Matching ignores case, "*.*" also matches a name with no dot, and "?" takes exactly one
  // character. "*" must backtrack: "abcabd" against "*abd" fails if the first "ab" is taken as the
  // tail.
  struct Case {
    const char* Name;
    const char* Mask;
    bool Matches;
  } const cases[] = {
      {"X.PcbLib", "*.*", true},       {"README", "*.*", true},   {"x.pcblib", "*.PcbLib", true},
      {"X.SchLib", "*.PcbLib", false}, {"ab", "a?", true},        {"a", "a?", false},
      {"abcabd", "*abd", true},        {"abcabe", "*abd", false}, {"LM358.mdl", "LM*.mdl", true},
  };
  for (const Case& c : cases) EXPECT_EQ(qh::MatchesMask(c.Name, c.Mask), c.Matches) << c.Name << " " << c.Mask;
}

TEST(PackageFile, ResolvesPathsAgainstThePackageFolder) {
  const std::string folder = quortest::MakeTempFolder("pkg");
  // Document2 is written before Document1 and paths use "\", yet the results list documents by
  // number and with "/" separators.
  quortest::WriteFile(folder + "Src/P.LibPkg",
                      "[Design]\nOutputPath=..\\Out\\\n"
                      "[Document2]\nDocumentPath=B.SchLib\n"
                      "[Document1]\nDocumentPath=Sub\\A.SchLib\n"
                      "[SearchPath1]\nPath=Pcb\\*.PcbLib\nIncludeSubFolders=1\n"
                      "[SearchPath2]\nPath=/abs/Sim/\n");
  qh::TPackageFile package;
  ASSERT_EQ(qh::ReadPackageFile(folder + "Src/P.LibPkg", package), "");
  EXPECT_EQ(package.OutputFolder, folder + "Out/");
  EXPECT_EQ(package.IntLibPath(), folder + "Out/P.IntLib");
  ASSERT_EQ(package.Documents.size(), 2u);
  EXPECT_EQ(package.Documents[0], folder + "Src/Sub/A.SchLib");
  EXPECT_EQ(package.Documents[1], folder + "Src/B.SchLib");
  ASSERT_EQ(package.SearchPaths.size(), 2u);
  EXPECT_EQ(package.SearchPaths[0].Folder, folder + "Src/Pcb/");
  EXPECT_EQ(package.SearchPaths[0].Mask, "*.PcbLib");
  EXPECT_TRUE(package.SearchPaths[0].IncludeSubFolders);
  // An absolute search path is kept as it is. With nothing after its last separator, the mask
  // becomes "*.*", and a missing IncludeSubFolders reads as false.
  EXPECT_EQ(package.SearchPaths[1].Folder, "/abs/Sim/");
  EXPECT_EQ(package.SearchPaths[1].Mask, "*.*");
  EXPECT_FALSE(package.SearchPaths[1].IncludeSubFolders);
  EXPECT_EQ(package.RelativePath(folder + "Src/Pcb/X.PcbLib"), "Pcb/X.PcbLib");
}

TEST(PackageFile, NamesTheFirstProblem) {
  struct Case {
    const char* Text;
    const char* Problem;
  } const cases[] = {
      {"[Design]\nOutputPath=Out\nnot a key line\n", "line 3: expected [Section] or Key=Value"},
      {"{\"format\": \"quorhost.SchLib\"}\n", "line 1: expected [Section] or Key=Value"},
      {"[Document1]\nDocumentPath=A.SchLib\n", "no [Design] section"},
      {"[Design]\n[Document1]\nEnabled=0\n", "[Document1] has no DocumentPath"},
      {"[Design]\n[SearchPath1]\nPath=\n", "[SearchPath1] has no Path"},
  };
  // Each case overwrites the same file and reads it into a fresh TPackageFile, so no state carries
  // over between cases.
  const std::string folder = quortest::MakeTempFolder("bad");
  for (const Case& c : cases) {
    quortest::WriteFile(folder + "P.LibPkg", c.Text);
    qh::TPackageFile package;
    EXPECT_EQ(qh::ReadPackageFile(folder + "P.LibPkg", package), c.Problem) << c.Text;
  }
  qh::TPackageFile package;
  EXPECT_EQ(qh::ReadPackageFile(folder + "Missing.LibPkg", package), "file not found");
}

}  // namespace
