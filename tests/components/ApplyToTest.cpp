// Model links written into the standalone host's schematic components.
#include <gtest/gtest.h>

#include "hostapp/server/Host.h"
#include "hostapp/documents/SchObjects.h"
#include "records/models/ComponentImplementation.h"
#include "shell/HostServices.h"
#include "tests/support/HostFixture.h"

using namespace quor;

namespace {

// Each test gets a fresh schematic component named LM358 from the standalone host's documents.
// SetHostClient comes from HostFixture.
class ApplyTo : public quortest::HostFixture {
 protected:
  host::Ref<qh::TSchComponent> component_ = host::MakeRef<qh::TSchComponent>("LM358");
};

// One parameter as read back from an implementation. Type and State stay -1 when the getter does
// not set them.
struct TWritten {
  std::string Name, Text;
  int Type, State;
  friend bool operator==(const TWritten&, const TWritten&) = default;
};

// Reads back every parameter of an implementation in order, so a test can compare what ApplyTo
// wrote with one expected list.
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

// Calls a string getter through a member pointer and checks that it returned S_Ok. A failing
// getter therefore shows up as a test failure, not just as an empty string.
std::string Get(qh::TSchImplementation& implementation,
                host::HResult (qh::TSchImplementation::*getter)(std::string&)) {
  std::string text;
  EXPECT_EQ((implementation.*getter)(text), host::S_Ok);
  return text;
}

// A component whose new implementations come with a map and a parameter of
// their own, as a host may hand them out.
class TPrefilledComponent final : public host::Object<host::ISch_Component> {
 public:
  // The implementation handed out by the last AddSchImplementation call; each call replaces it.
  host::Ref<qh::TSchImplementation> Added;

  // Every new implementation already carries the map (9:9) and a parameter named Preset. A test
  // can then see which of the two ApplyTo keeps and which it replaces.
  host::HResult AddSchImplementation(host::Ref<host::ISch_Implementation>& implementation) override {
    Added = host::MakeRef<qh::TSchImplementation>();
    Added->SetMapAsString("(9:9)");
    auto preset = host::MakeRef<qh::TSchParameter>("preset", false);
    preset->SetName("Preset");
    Added->AddSchObject(preset.Get());
    implementation = Added;
    return host::S_Ok;
  }
  // Reports itself as a schematic component. Every other member below just returns E_Fail.
  host::HResult GetObjectId(int& kind) override {
    kind = host::eSchComponent;
    return host::S_Ok;
  }
  host::HResult SchIterator_Create(host::Ref<host::ISch_Iterator>&) override { return host::E_Fail; }
  host::HResult SchIterator_Destroy(host::ISch_Iterator*) override { return host::E_Fail; }
  host::HResult AddSchObject(host::ISch_GraphicalObject*) override { return host::E_Fail; }
  host::HResult RemoveSchObject(host::ISch_GraphicalObject*) override { return host::E_Fail; }
  host::HResult Replicate(host::Ref<host::ISch_Component>&) override { return host::E_Fail; }
  host::HResult GetLibReference(std::string&) override { return host::E_Fail; }
  host::HResult SetLibReference(const std::string&) override { return host::E_Fail; }
  host::HResult GetAliasCount(int&) override { return host::E_Fail; }
  host::HResult GetAlias(int, std::string&) override { return host::E_Fail; }
  host::HResult AddAlias(const std::string&) override { return host::E_Fail; }
  host::HResult RemoveAlias(const std::string&) override { return host::E_Fail; }
  host::HResult GetComponentDescription(std::string&) override { return host::E_Fail; }
  host::HResult SetComponentDescription(const std::string&) override { return host::E_Fail; }
  host::HResult GetSheetPartFileName(std::string&) override { return host::E_Fail; }
  host::HResult SetSheetPartFileName(const std::string&) override { return host::E_Fail; }
  host::HResult GetDesignator(host::Ref<host::ISch_Parameter>&) override { return host::E_Fail; }
  host::HResult GetComment(host::Ref<host::ISch_Parameter>&) override { return host::E_Fail; }
  host::HResult GetState(int&) override { return host::E_Fail; }
  host::HResult SetState(int) override { return host::E_Fail; }
};

}  // namespace

// With no MapText, the preset map (9:9) stays, but the Preset parameter is replaced by the link's
// own Type=IBIS, with type 0 and state 0. Once MapText is set, the next application writes (1:1)
// over the preset map.
TEST_F(ApplyTo, ReplacesTheParametersOfANewImplementationAndKeepsItsMapWhenItHasNone) {
  const auto component = host::MakeRef<TPrefilledComponent>();
  TComponentImplementation link("SI");
  link.Parameters = {{"Type", "IBIS"}};
  link.ApplyTo(*component);
  EXPECT_EQ(Get(*component->Added, &qh::TSchImplementation::GetMapAsString), "(9:9)");
  EXPECT_EQ(ParametersOf(*component->Added), (std::vector<TWritten>{{"Type", "IBIS", 0, 0}}));

  link.MapText = "(1:1)";
  link.ApplyTo(*component);
  EXPECT_EQ(Get(*component->Added, &qh::TSchImplementation::GetMapAsString), "(1:1)");
}

// Implementations appear in the order they were applied. One with no model name or description
// gets the placeholders ModelName and ModelDescription, an empty map, and no parameters or data
// file links. Parameters keep their order, and the Boolean TypeCode comes back as type 1 while the
// default comes back as 0.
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

// The call goes through a TComponentImplementation reference, yet the 3D data file link is still
// written. The entity is the model name, the location is the data file, and the kind is the model
// type.
TEST_F(ApplyTo, A3dLinkAppliedThroughTheBaseLinksItsDataFile) {
  TPcb3dImplementation pcb3d("PCB3DLib");
  pcb3d.ModelName = "SOIC8_3D";
  pcb3d.DataFile = "TI.PCB3DLib";
  const TComponentImplementation& base = pcb3d;
  base.ApplyTo(*component_);

  ASSERT_EQ(component_->Implementations().size(), 1u);
  const auto& links = component_->Implementations()[0]->DataFileLinks();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].EntityName, "SOIC8_3D");
  EXPECT_EQ(links[0].Location, "TI.PCB3DLib");
  EXPECT_EQ(links[0].FileKind, "PCB3DLib");
}

// Three implementations result: the footprint, the older one, and the one the 3D link adds itself.
// The data file link goes to the older one, whose model type "pcb3dlib" matches "PCB3DLib"
// regardless of case. The footprint and the newly added one get no link.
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

// With the host client cleared, an implementation without parameters still applies, but one with a
// parameter throws EHostError. Two implementations remain, so the failing one had already been
// added before the throw.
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
