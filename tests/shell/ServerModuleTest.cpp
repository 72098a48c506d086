/*
 * Tests TServerModule against the standalone host: command dispatch through its launcher, the
 * status bar and error handling around a command, the interfaces it answers, its process-depth
 * counter and its lifetime. The ModuleTest fixture creates a module named "QuorLibMaker" and
 * fetches its launcher. Tests register handlers on the module's own CommandLauncher, then launch
 * through the launcher interface and check the host's state afterwards.
 */
#include <gtest/gtest.h>

#include <climits>

#include "plugin/Commands_QuorLibMaker.h"
#include "tests/support/HostFixture.h"

using namespace quor;
using quortest::HostFixture;

namespace {

// Host object that only counts Invoke calls; set as the client's current object, it shows whether
// the module invoked it after a command.
class CountingObject final : public host::Object<host::IHostObject> {
 public:
  host::HResult Invoke() override {
    ++calls;
    return host::S_Ok;
  }
  int calls = 0;
};

class ModuleTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    module_ = host::MakeRef<TServerModule>(qh::TheHost().ClientRef(), "QuorLibMaker");
    module_->GetCommandLauncher(launcher_);
  }
  // Each handler appends "mark(params)" to the shared log, so the log shows which handlers ran, in
  // what order and with which parameters.
  void Register(const std::string& name, std::string* log, const std::string& mark) {
    module_->CommandLauncher().RegisterCommand(
        name, [log, mark](host::IInterface*, const std::string& p) { *log += mark + "(" + p + ")"; });
  }
  host::Ref<TServerModule> module_;
  host::Ref<host::ICommandLauncher> launcher_;
};

}  // namespace

TEST_F(ModuleTest, DispatchIgnoresCaseAndKeepsFirstRegistration) {
  std::string log;
  Register("RunQuorLibMaker", &log, "first");
  Register("RUNQUORLIBMAKER", &log, "second");
  // The lower-case name reaches the first registration. The second, differing only in case, never
  // runs.
  EXPECT_EQ(launcher_->LaunchCommand("runquorlibmaker", "x=1", 0, nullptr), host::S_Ok);
  EXPECT_EQ(log, "first(x=1)");
}

TEST_F(ModuleTest, UnknownCommandSucceedsSilently) {
  // The panel text surviving shows that an unknown command also skips the post-command step.
  qh::TheHost().Client().StatusBar().SetPanelText(1, "busy");
  EXPECT_EQ(launcher_->LaunchCommand("NoSuchCommand", "", 0, nullptr), host::S_Ok);
  EXPECT_EQ(qh::TheHost().Client().StatusBar().PanelText(1), "busy");
}

TEST_F(ModuleTest, HandlerExceptionBecomesFailureWithMessage) {
  module_->CommandLauncher().RegisterCommand(
      "Boom", [](host::IInterface*, const std::string&) { throw std::runtime_error("disk on fire"); });
  // Cleared first, so the description checked below can only come from this launch.
  qh::TheHost().ClearErrorInfo();
  EXPECT_EQ(launcher_->LaunchCommand("Boom", "", 0, nullptr), host::E_Fail);
  EXPECT_EQ(qh::TheHost().ErrorDescription(), "disk on fire");
}

TEST_F(ModuleTest, PostCommandStepClearsStatusPanelsOrInvokesCurrentObject) {
  std::string log;
  Register("Cmd", &log, "c");
  auto& bar = qh::TheHost().Client().StatusBar();
  // With no current object, a launched command clears panels 1 to 3. With one set, the module
  // invokes it and leaves the panels alone.
  for (int i = 1; i <= 3; ++i) bar.SetPanelText(i, "old");
  launcher_->LaunchCommand("Cmd", "", 0, nullptr);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(bar.PanelText(i), "") << i;

  auto current = host::MakeRef<CountingObject>();
  qh::TheHost().Client().SetCurrentObject(current);
  bar.SetPanelText(1, "kept");
  launcher_->LaunchCommand("Cmd", "", 0, nullptr);
  EXPECT_EQ(current->calls, 1);
  EXPECT_EQ(bar.PanelText(1), "kept");
  // Clearing the current object keeps it from reaching later tests through the host.
  qh::TheHost().Client().SetCurrentObject({});
}

TEST_F(ModuleTest, CreatesNoServerDocuments) {
  host::Ref<host::IServerDocument> document;
  EXPECT_EQ(module_->CreateDocument("SchLib", "/x.SchLib", document), host::S_Ok);
  EXPECT_FALSE(document);
  EXPECT_EQ(module_->CreateDocumentShowOrHide("SchLib", "/x.SchLib", false, document), host::S_Ok);
  EXPECT_FALSE(document);
  // Starting at -1 proves that GetDocumentCount wrote the count.
  int count = -1;
  module_->GetDocumentCount(count);
  EXPECT_EQ(count, 0);
}

TEST_F(ModuleTest, AnswersItsInterfacesAndNothingElse) {
  EXPECT_TRUE(module_.As<host::IServerModule>());
  EXPECT_TRUE(module_.As<host::IPreferencePages>());
  EXPECT_FALSE(module_.As<host::IClient>());
  std::string name;
  module_->GetModuleName(name);
  EXPECT_EQ(name, "QuorLibMaker");
  host::Ref<host::IInterface> page;
  EXPECT_EQ(module_.As<host::IPreferencePages>()->GetPreferencePage("Any", page), host::S_Ok);
  EXPECT_FALSE(page);
}

TEST_F(ModuleTest, ProcessControlOverflowsAtTheLimits) {
  host::Ref<host::IProcessControl> control;
  module_->GetProcessControl(control);
  int depth = -1;
  control->GetProcessDepth(depth);
  EXPECT_EQ(depth, 0);
  // At INT_MAX increment fails, and at INT_MIN decrement fails. The final depth of INT_MIN + 1
  // shows the failed decrement left the value at INT_MIN.
  control->SetProcessDepth(INT_MAX);
  EXPECT_EQ(control->IncrementProcessDepth(), host::E_Fail);
  control->SetProcessDepth(INT_MIN);
  EXPECT_EQ(control->DecrementProcessDepth(), host::E_Fail);
  EXPECT_EQ(control->IncrementProcessDepth(), host::S_Ok);
  control->GetProcessDepth(depth);
  EXPECT_EQ(depth, INT_MIN + 1);
}

TEST_F(ModuleTest, ModuleDiesWithItsLastReference) {
  // CurrentServerModule follows the live module. The test drops both references, module and
  // launcher, before expecting null.
  EXPECT_EQ(CurrentServerModule(), module_.Get());
  module_.Reset();
  launcher_.Reset();
  EXPECT_EQ(CurrentServerModule(), nullptr);
}

// Uses the plain HostFixture, not ModuleTest, so the module constructed here is the only one.
TEST_F(HostFixture, QuorLibMakerModuleRegistersItsThreeCommands) {
  auto module = host::MakeRef<TQuorLibMakerServerModule>(qh::TheHost().ClientRef());
  for (const char* name : {"RunQuorLibMaker", "RunBatchMode", "RunTestMode"})
    EXPECT_TRUE(module->CommandLauncher().HasCommand(name)) << name;
}
