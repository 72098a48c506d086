#pragma once
// For tests that run the plug-in against the standalone host's object model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostapp/server/Host.h"

namespace quortest {

// A fresh host whose client the plug-in uses, with the plug-in's settings and
// message log as at library start; the panel does not echo its messages.
class HostFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static qh::TMessagesPanel& Panel() { return qh::TheHost().Workspace().Messages(); }
  // The texts of the panel's messages of one class, in the order posted.
  static std::vector<std::string> PanelTexts(const std::string& messageClass);
};

}  // namespace quortest
