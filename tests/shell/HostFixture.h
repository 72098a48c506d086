#pragma once
// A fresh standalone host whose client the plug-in code uses.
#include <gtest/gtest.h>

#include "hostapp/Host.h"
#include "shell/HostServices.h"

class HostFixture : public testing::Test {
 protected:
  void SetUp() override {
    qh::ResetHost();
    qh::TheHost().Workspace().Messages().SetEcho(false);
    quor::SetHostClient(qh::TheHost().ClientRef());
  }
  void TearDown() override { quor::SetHostClient({}); }
  qh::TMessagesPanel& Panel() { return qh::TheHost().Workspace().Messages(); }
};
