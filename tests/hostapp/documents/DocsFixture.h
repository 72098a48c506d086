#pragma once
// A fresh standalone host, its editors, and small library files.
#include <gtest/gtest.h>

#include <string>

#include "host/Host.h"
#include "hostapp/server/Host.h"

class DocsTest : public testing::Test {
 protected:
  void SetUp() override;

  qh::THostClient& Client() { return qh::TheHost().Client(); }
  host::Ref<host::IServerDocument> Open(const std::string& kind, const std::string& path);
  host::Ref<host::ISch_Lib> SchLib(const std::string& path);
  host::Ref<host::IPCB_Library> PcbLib(const std::string& path);
  host::Ref<host::ISch_ServerInterface> SchServer();
  host::Ref<host::IPCB_ServerInterface> PcbServer();

  std::string folder_;
};

// Typed children of a schematic container, in order.
template <class I>
std::vector<host::Ref<I>> Children(host::ISch_BasicContainer& container, int kind) {
  host::Ref<host::ISch_Iterator> it;
  EXPECT_EQ(container.SchIterator_Create(it), host::S_Ok);
  it->SetState_IterationDepth(host::eIterateFirstLevel);
  it->AddFilter_ObjectSet(host::MkSchSet(kind));
  std::vector<host::Ref<I>> out;
  host::Ref<host::ISch_GraphicalObject> object;
  for (it->FirstSchObject(object); object; it->NextSchObject(object))
    if (auto typed = object.As<I>()) out.push_back(typed);
  EXPECT_EQ(container.SchIterator_Destroy(it.Get()), host::S_Ok);
  return out;
}

std::vector<host::Ref<host::IPCB_LibComponent>> Footprints(host::IPCB_Library& library);
std::vector<host::Ref<host::IPCB_ComponentBody>> Bodies(host::IPCB_LibComponent& footprint);

std::string NameOf(host::ISch_Component& component);
std::string NameOf(host::IPCB_LibComponent& footprint);
std::string TextOf(host::ISch_Parameter& parameter);

// A schematic library file: LM358 (alias LM358A) with two parameters, two
// pins (one with a parameter), one implementation with a parameter and a
// data-file link, one graphic; then R.
extern const char* const cSchLibText;
// A PCB library file: SOT23 (three pads, two bodies, a line) and R0603.
extern const char* const cPcbLibText;
