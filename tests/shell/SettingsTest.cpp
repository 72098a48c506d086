/*
 * Tests the plug-in's settings. Defaults derive from the share root and the temporary folder. The
 * dialog and batch folder lists are saved to and loaded from the host options file of
 * "QuorLibMaker". SettingsTest deletes that file after the fixture's reset, so each test starts
 * from an empty store. Tests without the fixture call ResetSettings or pure functions directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "hostapp/server/Options.h"
#include "shell/Settings.h"
#include "tests/support/HostFixture.h"
#include "tests/support/TestSupport.h"

using namespace quor;
using quortest::HostFixture;

class SettingsTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // Without this, folders saved by an earlier test in the same run would come back as loaded
    // values.
    std::filesystem::remove(qh::OptionsFilePath("QuorLibMaker"));
  }
};

// Empty text stays empty. A separator is added only when the text doesn't already end in one.
TEST(TrailingSeparator, AppendsOnlyToNonEmptyTextsWithoutOne) {
  EXPECT_EQ(WithTrailingSeparator(""), "");
  EXPECT_EQ(WithTrailingSeparator("/cs"), "/cs/");
  EXPECT_EQ(WithTrailingSeparator("/cs/"), "/cs/");
}

TEST(SettingsDefaults, FollowTheShareRootAndTemporaryFolder) {
  ResetSettings();
  const std::string root = ShareRoot();
  EXPECT_EQ(Settings().PublishedFolder, root + "Published/");
  EXPECT_EQ(Settings().SimModelSourceFolder, root + "SIM Model/");
  // Each process works in its own folder below the named scratch folder.
  EXPECT_EQ(ScratchFolderRoot(), SystemTempFolder() + "TempQuorLibMakerPcbLibs/");
  // rfind with position 0 returning 0 means TempPcbLibFolder starts with the run-and-pid prefix.
  // What follows the last dash is not checked.
  EXPECT_EQ(Settings().TempPcbLibFolder.rfind(ScratchFolderRoot() + "run-" + std::to_string(getpid()) + "-", 0), 0u);
  EXPECT_TRUE(Settings().AutoViewParameterNames.empty());
}

TEST_F(SettingsTest, FreshStoreGivesEmptyDialogEdits) {
  const TDialogFolders f = LoadDialogFolders();
  // Concatenating all six fields checks that every one is empty with a single comparison.
  EXPECT_EQ(f.RecordWorkbook + f.SchLib + f.PcbLib + f.SimModels + f.Published + f.Pcb3dLib, "");
}

TEST_F(SettingsTest, DialogFoldersRoundTripThroughTheStore) {
  TDialogFolders f;
  f.RecordWorkbook = "/records/Resistors.xls";
  // RecordWorkbook is saved as its folder: "/records/Resistors.xls" loads back as "/records/".
  // SchLib and Published keep their text as given.
  f.SchLib = "/cs/Schematic";  // stored as typed
  f.Published = "/out/";
  SaveDialogFolders(f);
  const TDialogFolders back = LoadDialogFolders();
  EXPECT_EQ(back.RecordWorkbook, "/records/");
  EXPECT_EQ(back.SchLib, "/cs/Schematic");
  EXPECT_EQ(back.Published, "/out/");
  const std::string ini = quortest::ReadFile(qh::OptionsFilePath("QuorLibMaker"));
  // Checks the written section name, key names and key order, not just the round trip.
  EXPECT_NE(ini.find("[Folders]\ncDir_ComponentSystem=/records/\ncDir_SchLib=/cs/Schematic\n"),
            std::string::npos)
      << ini;
}

TEST_F(SettingsTest, BatchKeysDefaultToCurrentValuesAndSaveWithSeparator) {
  // Keys missing from the store read back as the given defaults, unchanged: TargetDirectory
  // returns "/tmp/batch" with no separator. Values saved by SaveBatchFolders come back with one.
  const TBatchFolders defaults{"/cs/", "/cs/Component Record/", "/tmp/batch"};
  const TBatchFolders read = LoadBatchFolders(defaults);
  EXPECT_EQ(read.TargetDirectory, "/tmp/batch");
  SaveBatchFolders({"/d/cs", "/d/rec", "/d/out"});
  const TBatchFolders back = LoadBatchFolders(defaults);
  EXPECT_EQ(back.ComponentSystem, "/d/cs/");
  EXPECT_EQ(back.RecordDirectory, "/d/rec/");
  EXPECT_EQ(back.TargetDirectory, "/d/out/");
}

TEST_F(SettingsTest, MalformedOptionsFileReadsWhatItCan) {
  quortest::WriteFile(qh::OptionsFilePath("QuorLibMaker"),
                      "garbage line\n[Folders]\ncDir_SchLib=/s/\n\x01\x02 junk\n[");
  EXPECT_EQ(LoadDialogFolders().SchLib, "/s/");
}

TEST_F(SettingsTest, UnwritableStoreRaises) {
  const std::string blocker = quortest::MakeTempFolder("cfg") + "file";
  quortest::WriteFile(blocker, "x");
  // Points the config folder below a regular file, so the save cannot create it. Restored
  // afterwards so later tests use the run's own folder.
  const std::string saved = std::getenv("QUORHOST_CONFIG_DIR");
  setenv("QUORHOST_CONFIG_DIR", (blocker + "/sub").c_str(), 1);
  EXPECT_THROW(SaveDialogFolders({}), std::exception);
  EXPECT_EQ(LoadDialogFolders().SchLib, "");  // unreadable store reads as defaults
  setenv("QUORHOST_CONFIG_DIR", saved.c_str(), 1);
}
