// Model links written into the standalone host's schematic components.
#include <gtest/gtest.h>

#include "hostapp/Host.h"
#include "hostapp/SchObjects.h"
#include "records/QuorImplementations.h"
#include "shell/HostServices.h"

using namespace quor;

namespace {

class ApplyTo : public testing::Test {
 protected:
  void SetUp() override {
    qh::ResetHost();
    qh::TheHost().Workspace().Messages().SetEcho(false);
    SetHostClient(qh::TheHost().ClientRef());
  }
  void TearDown() override { SetHostClient({}); }

  host::Ref<qh::TSchComponent> component_ = host::MakeRef<qh::TSchComponent>("LM358");
};

struct TWritten {
  std::string Name, Text;
  int Type, State;
  friend bool operator==(const TWritten&, const TWritten&) = default;
};

std::vector<TWritten> ParametersOf(const qh::TSchImplementation& implementation) {
  std::vector<TWritten> out;
  for (const auto& p : implementation.Parameters()) {
    TWritten w{p->Name(), p->Text(), -1, -1};
    p->GetParamType(w.Type);
    p->GetState(w.State);
    out.push_back(w);
  }
  return out;
}

std::string Get(qh::TSchImplementation& implementation,
                host::HResult (qh::TSchImplementation::*getter)(std::string&)) {
  std::string text;
  EXPECT_EQ((implementation.*getter)(text), host::S_Ok);
  return text;
}

}  // namespace

TEST_F(ApplyTo, WritesFieldsAndParametersInOrder) {
  TComponentImplementation unfilled("SIM");
  TComponentImplementation footprint("PCBLIB");
  footprint.ModelName = "SOIC8";
  footprint.Description = "SOIC, 8 leads";
  footprint.MapText = "(1:1)";
  footprint.Parameters = {{"Created", "2007"}, {"Flag", "True"}};
  footprint.Parameters[1].TypeCode = TParameter::Boolean;
  unfilled.ApplyTo(*component_);
  footprint.ApplyTo(*component_);

  const auto& implementations = component_->Implementations();
  ASSERT_EQ(implementations.size(), 2u);
  auto& sim = *implementations[0];
  EXPECT_EQ(Get(sim, &qh::TSchImplementation::GetModelName), "ModelName");
  EXPECT_EQ(Get(sim, &qh::TSchImplementation::GetModelType), "SIM");
  EXPECT_EQ(Get(sim, &qh::TSchImplementation::GetDescription), "ModelDescription");
  EXPECT_EQ(Get(sim, &qh::TSchImplementation::GetMapAsString), "");
  EXPECT_TRUE(sim.Parameters().empty());
  EXPECT_TRUE(sim.DataFileLinks().empty());

  auto& pcb = *implementations[1];
  EXPECT_EQ(Get(pcb, &qh::TSchImplementation::GetModelName), "SOIC8");
  EXPECT_EQ(Get(pcb, &qh::TSchImplementation::GetDescription), "SOIC, 8 leads");
  EXPECT_EQ(Get(pcb, &qh::TSchImplementation::GetMapAsString), "(1:1)");
  EXPECT_EQ(ParametersOf(pcb), (std::vector<TWritten>{{"Created", "2007", 0, 0}, {"Flag", "True", 1, 0}}));
}

TEST_F(ApplyTo, CloneOfA3dLinkThroughTheBaseLinksItsDataFile) {
  TPcb3dImplementation pcb3d("PCB3DLib");
  pcb3d.ModelName = "SOIC8_3D";
  pcb3d.DataFile = "TI.PCB3DLib";
  const TComponentImplementation& base = pcb3d;
  base.Clone()->ApplyTo(*component_);

  ASSERT_EQ(component_->Implementations().size(), 1u);
  const auto& links = component_->Implementations()[0]->DataFileLinks();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].EntityName, "SOIC8_3D");
  EXPECT_EQ(links[0].Location, "TI.PCB3DLib");
  EXPECT_EQ(links[0].FileKind, "PCB3DLib");
}

TEST_F(ApplyTo, DataFileGoesToAnOlderImplementationOfTheSameModelType) {
  TComponentImplementation footprint("PCBLIB");
  footprint.ApplyTo(*component_);
  TComponentImplementation older("pcb3dlib");
  older.ModelName = "Older";
  older.ApplyTo(*component_);
  TPcb3dImplementation pcb3d("PCB3DLib");
  pcb3d.ModelName = "SOIC8_3D";
  pcb3d.DataFile = "TI.PCB3DLib";
  pcb3d.ApplyTo(*component_);

  const auto& implementations = component_->Implementations();
  ASSERT_EQ(implementations.size(), 3u);
  EXPECT_TRUE(implementations[0]->DataFileLinks().empty());
  ASSERT_EQ(implementations[1]->DataFileLinks().size(), 1u);
  EXPECT_EQ(implementations[1]->DataFileLinks()[0].EntityName, "SOIC8_3D");
  EXPECT_TRUE(implementations[2]->DataFileLinks().empty());
}

TEST_F(ApplyTo, WithoutSchematicEditorParametersCannotBeWritten) {
  SetHostClient({});
  TComponentImplementation plain("SI");
  plain.ApplyTo(*component_);
  TComponentImplementation withParameter("SI");
  withParameter.Parameters = {{"Type", "IBIS"}};
  EXPECT_THROW(withParameter.ApplyTo(*component_), EHostError);
  // What was written before the failure stays.
  EXPECT_EQ(component_->Implementations().size(), 2u);
}
