/*
 * Tests TSimModelFile, which splits a model location into a folder relative to the model path and
 * a file name. Its CopyTo copies the model from its source path into a target folder through the
 * host's file-copy export. The test binary defines that export itself, so copies run without a
 * host. Settings().SimModelSourceFolder is set per test to bound which sources may be copied.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/Exports.h"
#include "records/models/SimModelFile.h"
#include "shell/Settings.h"
#include "tests/support/TestSupport.h"

using namespace quor;

// The host's file copy, as the host exports it (found through dlsym).
extern "C" __attribute__((visibility("default"), used)) host::HResult QuorHost_CopyFile(const char* source,
                                                                                         const char* target) {
  // copy_file with an error_code reports failure instead of throwing, and overwrite_existing lets
  // a later copy replace an older file. The outcome maps to the host's status codes.
  std::error_code error;
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
  return error ? host::E_Fail : host::S_Ok;
}

// A leading {MODEL_PATH} tag is dropped in either case, backslashes become slashes, and the folder
// keeps its trailing slash. A doubled separator after the tag leaves one slash in front. The
// source path stays empty until set.
TEST(SimModel, LocationParts) {
  struct {
    const char* Location;
    const char* RelativeFolder;
    const char* FileName;
  } const cases[] = {
      {"{MODEL_PATH}\\Diodes\\D1N4148.mdl", "Diodes/", "D1N4148.mdl"},
      {"{model_path}\\Models\\X.ckt", "Models/", "X.ckt"},
      {"{MODEL_PATH}X.ckt", "", "X.ckt"},
      {"C:\\Lib\\Sim\\X.ckt", "C:/Lib/Sim/", "X.ckt"},
      {"{MODEL_PATH}\\a.ckt\\a.ckt", "a.ckt/", "a.ckt"},
      {"{MODEL_PATH}/Diodes/Sub/D.mdl", "Diodes/Sub/", "D.mdl"},
      {"{MODEL_PATH}\\\\Twice\\D.mdl", "/Twice/", "D.mdl"},
      {"C:D.mdl", "C:", "D.mdl"},
      {"D.mdl", "", "D.mdl"},
      {"{MODEL_PATH}", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const TSimModelFile file(c.Location);
    EXPECT_EQ(file.ModelPath(), c.Location);
    EXPECT_EQ(file.RelativeFolder(), c.RelativeFolder) << c.Location;
    EXPECT_EQ(file.FileName(), c.FileName) << c.Location;
    EXPECT_EQ(file.SourcePath(), "");
  }
}

// The target folder is created across two missing levels. A second copy into the same folder,
// given with a trailing slash, overwrites the changed file.
TEST(SimModel, CopyToCreatesFolderAndReplacesOlderCopy) {
  const std::string source = quortest::MakeTempFolder("src");
  quortest::WriteFile(source + "D.mdl", "new model");
  quor::Settings().SimModelSourceFolder = source;
  const std::string target = quortest::MakeTempFolder("pkg") + "Sim/Deep";
  TSimModelFile file("{MODEL_PATH}\\D.mdl");
  file.SetSourcePath(source + "D.mdl");
  file.CopyTo(target);
  EXPECT_EQ(quortest::ReadFile(target + "/D.mdl"), "new model");
  quortest::WriteFile(target + "/D.mdl", "older copy");
  file.CopyTo(target + "/");
  EXPECT_EQ(quortest::ReadFile(target + "/D.mdl"), "new model");
}

// A source path that climbs out of the configured model folder with ".." is not copied, and
// nothing appears at the target.
TEST(SimModel, CopyToBringsNothingFromOutsideTheModelFolder) {
  const std::string root = quortest::MakeTempFolder("cs");
  quor::Settings().SimModelSourceFolder = root + "SIM Model/";
  quortest::WriteFile(root + "secret.txt", "not a model");
  TSimModelFile file("{MODEL_PATH}\\..\\secret.txt");
  file.SetSourcePath(root + "SIM Model/../secret.txt");
  file.CopyTo(root + "Sim");
  EXPECT_FALSE(std::filesystem::exists(root + "Sim/secret.txt"));
}

// A missing source copies nothing and does not even create the target folder. A target whose
// parent is a regular file cannot be created, and CopyTo raises runtime_error.
TEST(SimModel, CopyToSkipsMissingSourceAndRaisesForUncreatableFolder) {
  const std::string folder = quortest::MakeTempFolder("pkg");
  quor::Settings().SimModelSourceFolder = folder;
  TSimModelFile missing("{MODEL_PATH}\\Gone.mdl");
  missing.SetSourcePath(folder + "Gone.mdl");
  missing.CopyTo(folder + "Sim");
  EXPECT_FALSE(std::filesystem::exists(folder + "Sim"));

  quortest::WriteFile(folder + "D.mdl", "model");
  quortest::WriteFile(folder + "blocker", "a file where a folder should be");
  TSimModelFile file("D.mdl");
  file.SetSourcePath(folder + "D.mdl");
  EXPECT_THROW(file.CopyTo(folder + "blocker/Sim"), std::runtime_error);
}
