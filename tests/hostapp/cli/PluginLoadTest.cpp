/*
 * Loads the built plug-in library through the host's loader, then asks for its module name and
 * launches commands. A failed load is reported in text, and a later launch returns E_Fail.
 */
#include <gtest/gtest.h>

#include "hostapp/server/Host.h"
#include "hostapp/server/PluginLoader.h"
#include "tests/support/TestSupport.h"

namespace {
// The plug-in is looked up in "lib/" under the build folder.
std::string PluginPath() { return quortest::BinaryDir() + "lib/libquorlibmaker.so"; }
}  // namespace

// Loads the plug-in with dlopen and ServerFactory, exactly as quorhost does.
TEST(PluginLoad, ServerFactoryGivesTheModuleAndItsCommands) {
  // A fresh host with its message echo turned off, so nothing from an earlier test and no console
  // output interferes.
  qh::ResetHost();
  qh::TheHost().Workspace().Messages().SetEcho(false);
  qh::TPluginLoader loader;
  ASSERT_EQ(loader.Load(PluginPath()), "");
  ASSERT_NE(loader.Module(), nullptr);
  std::string name;
  loader.Module()->GetModuleName(name);
  EXPECT_EQ(name, "QuorLibMaker");

  // An unknown command still returns S_Ok and leaves no error description.
  EXPECT_EQ(loader.Launch("NoSuchCommand", ""), host::S_Ok);
  EXPECT_EQ(qh::TheHost().ErrorDescription(), "");
}

TEST(PluginLoad, MissingLibraryIsReported) {
  qh::TPluginLoader loader;
  EXPECT_NE(loader.Load("/nonexistent/libquorlibmaker.so").find("cannot load plug-in"), std::string::npos);
  EXPECT_EQ(loader.Launch("RunTestMode", ""), host::E_Fail);
}
