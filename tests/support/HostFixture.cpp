/*
 * Resets the host, settings and message log before each test and detaches the plug-in from the
 * host client afterwards. PanelTexts filters the messages panel by class.
 */
#include "tests/support/HostFixture.h"

#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/Settings.h"

namespace quortest {

void HostFixture::SetUp() {
  // The host is reset first, so the client handed to the plug-in is the fresh one.
  qh::ResetHost();
  Panel().SetEcho(false);
  quor::SetHostClient(qh::TheHost().ClientRef());
  quor::ResetSettings();
  quor::ResetMessageLog();
}

void HostFixture::TearDown() { quor::SetHostClient({}); }

std::vector<std::string> HostFixture::PanelTexts(const std::string& messageClass) {
  std::vector<std::string> texts;
  for (const qh::TMessage& m : Panel().Messages())
    if (m.Class == messageClass) texts.push_back(m.Text);
  return texts;
}

}  // namespace quortest
