// The schematic editor's object model: new libraries, one document per
// path, deep copies, iteration, removal and identity checks.
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "DocsFixture.h"
#include "hostapp/documents/SchLibDocument.h"
#include "tests/support/TestSupport.h"

namespace {

// Fixture whose helpers give each test a library read from cSchLibText, its first component and a
// parameter that sits in no container yet.
class SchLibDocumentTest : public DocsTest {
 protected:
  // The file is written again before the library is asked for, so a library closed earlier comes
  // back with the values of cSchLibText rather than those of an earlier save;
  // EveryEditReachesTheNextSave closes its document after each round and relies on this.
  host::Ref<host::ISch_Lib> Source() {
    quortest::WriteFile(folder_ + "Src.SchLib", cSchLibText);
    return SchLib(folder_ + "Src.SchLib");
  }
  // at(0) throws std::out_of_range when the container holds no component, so a test stops there
  // instead of reading past the end.
  host::Ref<host::ISch_Component> First(host::ISch_Lib& lib) {
    return Children<host::ISch_Component>(lib, host::eSchComponent).at(0);
  }
  // The parameter comes from the server's factory for kind eParameter and belongs to no container
  // until a test adds it; a failing factory call is reported through EXPECT_EQ, but the function
  // still goes on to use the result.
  host::Ref<host::ISch_Parameter> NewParameter(const std::string& name, const std::string& text) {
    host::Ref<host::ISch_GraphicalObject> object;
    EXPECT_EQ(SchServer()->SchObjectFactory(host::eParameter, 0, object), host::S_Ok);
    auto parameter = object.As<host::ISch_Parameter>();
    parameter->SetName(name);
    parameter->SetText(text);
    return parameter;
  }
};

// A path with no file behind it yields a new library that holds one component, Component_1, and
// nothing is written to disk until a save.
TEST_F(SchLibDocumentTest, NewLibraryHoldsComponent1UntilSavedAndIsOnePerPath) {
  const std::string path = folder_ + "New.SchLib";
  auto lib = SchLib(path);
  ASSERT_TRUE(lib);
  const auto components = Children<host::ISch_Component>(*lib, host::eSchComponent);
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(NameOf(*components[0]), "Component_1");
  EXPECT_FALSE(quortest::FileExists(path));
  // The path is spelled through "./sub/.." but names the same file, and the server is expected to
  // hand back the very same library object, not a second one.
  EXPECT_EQ(SchLib(folder_ + "./sub/../New.SchLib"), lib);

  host::Ref<host::ISch_Document> byPath;
  ASSERT_EQ(SchServer()->GetSchDocumentByPath(path, byPath), host::S_Ok);
  EXPECT_EQ(byPath.As<host::ISch_Lib>(), lib);
  ASSERT_EQ(Open("SchLib", path)->Close(), host::S_Ok);
  // The result code is not checked here; the test only expects byPath to come back empty once the
  // document at that path is closed.
  SchServer()->GetSchDocumentByPath(path, byPath);
  EXPECT_FALSE(byPath);
}

// The source is renamed and then closed without a save; reopening through SchLib reads the file
// Source wrote, so the first component is named LM358 again.
TEST_F(SchLibDocumentTest, CloseDropsUnsavedChanges) {
  auto lib = Source();
  First(*lib)->SetLibReference("Renamed");
  Open("SchLib", folder_ + "Src.SchLib")->Close();
  EXPECT_EQ(NameOf(*First(*SchLib(folder_ + "Src.SchLib"))), "LM358");
}

TEST_F(SchLibDocumentTest, ReplicateIsAnIndependentDeepCopy) {
  auto source = First(*Source());
  host::Ref<host::ISch_Component> copy;
  ASSERT_EQ(source->Replicate(copy), host::S_Ok);
  auto target = SchLib(folder_ + "Target.SchLib");
  ASSERT_EQ(target->AddSchComponent(copy.Get()), host::S_Ok);
  // The copy already sits in target, so adding it a second time is refused with E_Fail.
  EXPECT_EQ(target->AddSchComponent(copy.Get()), host::E_Fail) << "an object sits in one container";

  // The copy is changed at every depth: pin description, pin parameter, component parameter,
  // implementation model and alias list.
  const auto copyPins = Children<host::ISch_Pin>(*copy, host::ePin);
  ASSERT_EQ(copyPins.size(), 2u);
  copyPins[1]->SetDescription("changed");
  Children<host::ISch_Parameter>(*copyPins[0], host::eParameter).at(0)->SetText("9");
  Children<host::ISch_Parameter>(*copy, host::eParameter).at(0)->SetText("other");
  Children<host::ISch_Implementation>(*copy, host::eImplementation).at(0)->SetModelName("SOT89");
  copy->AddAlias("X");

  // The source must still hold what cSchLibText gave it ("input", "0.3", "LM358", "SOT23" and one
  // alias), which shows that none of the copy's changes reached it.
  const auto pins = Children<host::ISch_Pin>(*source, host::ePin);
  std::string description;
  pins[1]->GetDescription(description);
  EXPECT_EQ(description, "input");
  EXPECT_EQ(TextOf(*Children<host::ISch_Parameter>(*pins[0], host::eParameter).at(0)), "0.3");
  EXPECT_EQ(TextOf(*Children<host::ISch_Parameter>(*source, host::eParameter).at(0)), "LM358");
  std::string model;
  Children<host::ISch_Implementation>(*source, host::eImplementation).at(0)->GetModelName(model);
  EXPECT_EQ(model, "SOT23");
  int aliases = 0;
  source->GetAliasCount(aliases);
  EXPECT_EQ(aliases, 1);

  // The copy carries the graphics and the data the editor does not know.
  ASSERT_EQ(Open("SchLib", folder_ + "Target.SchLib")->Save(), host::S_Ok);
  // Each check looks for the quoted word anywhere in the saved file, so it shows that the copy
  // kept that data but not where the data was written.
  const std::string saved = quortest::ReadFile(folder_ + "Target.SchLib");
  EXPECT_NE(saved.find("\"rectangle\""), std::string::npos);
  EXPECT_NE(saved.find("\"vendorData\""), std::string::npos);
  EXPECT_NE(saved.find("\"dataFileLinks\""), std::string::npos);
}

// Copies share their source's pins until one of them hands its pins out:
// a change on either side never reaches the other, and shared pins write
// the same text at every depth.
TEST_F(SchLibDocumentTest, CopiesSharingPinsStayApartAndSaveAlike) {
  // Both copies come from the same source, and no pin is fetched before the two Replicate calls.
  auto source = First(*Source());
  host::Ref<host::ISch_Component> first, second;
  ASSERT_EQ(source->Replicate(first), host::S_Ok);
  ASSERT_EQ(source->Replicate(second), host::S_Ok);
  auto target = SchLib(folder_ + "Target.SchLib");
  // Target is a new library and already holds Component_1, so after these two adds it saves 3
  // components: index 1 is first and index 2 is second.
  ASSERT_EQ(target->AddSchComponent(first.Get()), host::S_Ok);
  ASSERT_EQ(target->AddSchComponent(second.Get()), host::S_Ok);
  auto document = Open("SchLib", folder_ + "Target.SchLib");
  // Each call saves the document again and returns the file as it is now on disk.
  const auto savedText = [&] {
    EXPECT_EQ(document->Save(), host::S_Ok);
    return quortest::ReadFile(folder_ + "Target.SchLib");
  };
  const std::string saved = savedText();
  // Parsing the saved file and dumping it again must give the same text, so the pins that the
  // copies share are written with the indentation of library depth.
  EXPECT_EQ(saved, qh::DumpJson(qh::TJson::parse(saved)));
  // The same check for second written alone at the top level, where shared pins sit shallower; the
  // reference dynamic_cast throws std::bad_cast if the object is not a qh::TSchComponent.
  const std::string alone = qh::WriteJsonText([&](qh::TJsonWriter& out) {
    dynamic_cast<qh::TSchComponent&>(*second).Write(out);
  });
  EXPECT_EQ(alone, qh::DumpJson(qh::TJson::parse(alone)));

  // Takes the second pin (index 1); at throws if the component has fewer than two pins.
  const auto pin = [](host::ISch_Component& component) {
    return Children<host::ISch_Pin>(component, host::ePin).at(1);
  };
  const auto description = [](host::ISch_Pin& of) {
    std::string text;
    of.GetDescription(text);
    return text;
  };
  pin(*source)->SetDescription("source");
  pin(*second)->SetDescription("second");
  // first was never edited, so it keeps the description "input" from cSchLibText, even though
  // source and second both changed theirs.
  EXPECT_EQ(description(*pin(*first)), "input");
  EXPECT_EQ(description(*pin(*second)), "second");
  EXPECT_EQ(description(*pin(*source)), "source");
  // Saving after the edits: first's pins must match the first save exactly, and second's must
  // carry its own description.
  const qh::TJson components = qh::TJson::parse(savedText())["components"];
  ASSERT_EQ(components.size(), 3u);
  EXPECT_EQ(components[1]["pins"][1]["description"], "input");
  EXPECT_EQ(components[2]["pins"][1]["description"], "second");
  EXPECT_EQ(components[1]["pins"], qh::TJson::parse(saved)["components"][1]["pins"]);
}

// Once pins were handed out, a copy takes copies of them: each side's
// changes stay its own, at every depth, and the copy's children are the
// copy's (an iteration finds them).
TEST_F(SchLibDocumentTest, CopiesOfHandedOutPinsStayApart) {
  auto source = First(*Source());
  const auto pin = [](host::ISch_Component& component, int index) {
    return Children<host::ISch_Pin>(component, host::ePin).at(index);
  };
  const auto pinParameter = [&](host::ISch_Component& component) {
    return Children<host::ISch_Parameter>(*pin(component, 0), host::eParameter).at(0);
  };
  const auto description = [&](host::ISch_Component& component) {
    std::string text;
    pin(component, 1)->GetDescription(text);
    return text;
  };
  const auto designator = [](host::ISch_Component& component) {
    host::Ref<host::ISch_Parameter> parameter;
    component.GetDesignator(parameter);
    return parameter;
  };
  // Fetching a pin before Replicate hands the source's pins out, which is the case this test
  // covers; "before" is the value the copy must keep.
  pin(*source, 1)->SetDescription("before");
  host::Ref<host::ISch_Component> copy, copyOfCopy;
  ASSERT_EQ(source->Replicate(copy), host::S_Ok);
  pin(*source, 1)->SetDescription("source");
  pinParameter(*source)->SetText("1");
  designator(*source)->SetText("Q?");
  // Edits made on source after the copy was taken leave the copy at "before" and at the values
  // from cSchLibText ("0.3" and "U?").
  EXPECT_EQ(description(*copy), "before");
  EXPECT_EQ(TextOf(*pinParameter(*copy)), "0.3");
  EXPECT_EQ(TextOf(*designator(*copy)), "U?");

  // copy's pins were fetched just above, so copyOfCopy is taken from handed-out pins as well.
  ASSERT_EQ(copy->Replicate(copyOfCopy), host::S_Ok);
  pin(*copy, 1)->SetDescription("copy");
  pinParameter(*copy)->SetText("2");
  EXPECT_EQ(description(*copyOfCopy), "before");
  EXPECT_EQ(TextOf(*pinParameter(*copyOfCopy)), "0.3");
  EXPECT_EQ(description(*source), "source");
  EXPECT_EQ(TextOf(*pinParameter(*source)), "1");
  // A container removes only its own children: copy's pin is refused by copyOfCopy, copyOfCopy's
  // own pin is removed, and copy keeps both of its pins.
  EXPECT_EQ(copyOfCopy->RemoveSchObject(pin(*copy, 0).Get()), host::E_Fail);
  EXPECT_EQ(copyOfCopy->RemoveSchObject(pin(*copyOfCopy, 0).Get()), host::S_Ok);
  EXPECT_EQ(Children<host::ISch_Pin>(*copy, host::ePin).size(), 2u);
}

TEST_F(SchLibDocumentTest, IteratorsKeepToTheirKindAndSkipRemovedObjects) {
  auto lib = Source();
  auto component = First(*lib);
  // The counts come from cSchLibText's first component (2 parameters, 2 pins, 1 implementation); a
  // component holds no components, and iterating the library for parameters finds none, so it does
  // not reach the components' parameters.
  EXPECT_EQ(Children<host::ISch_Parameter>(*component, host::eParameter).size(), 2u);
  EXPECT_EQ(Children<host::ISch_Pin>(*component, host::ePin).size(), 2u);
  EXPECT_EQ(Children<host::ISch_Implementation>(*component, host::eImplementation).size(), 1u);
  EXPECT_TRUE(Children<host::ISch_Component>(*component, host::eSchComponent).empty());
  EXPECT_TRUE(Children<host::ISch_Parameter>(*lib, host::eParameter).empty());

  // Removing every object while walking, as a clean-up pass does.
  host::Ref<host::ISch_Iterator> it;
  component->SchIterator_Create(it);
  it->AddFilter_ObjectSet(host::MkSchSet(host::eParameter));
  host::Ref<host::ISch_GraphicalObject> object;
  int removed = 0;
  // Each object is removed while the iterator stands on it, and removed reaching 2 shows that the
  // walk still goes on past a removed object.
  for (it->FirstSchObject(object); object; it->NextSchObject(object)) {
    ASSERT_EQ(component->RemoveSchObject(object.Get()), host::S_Ok);
    ++removed;
  }
  EXPECT_EQ(removed, 2);
  EXPECT_TRUE(Children<host::ISch_Parameter>(*component, host::eParameter).empty());
  // The loop ends only when object is empty, so this passes a null pointer and expects E_Fail.
  EXPECT_EQ(component->RemoveSchObject(object.Get()), host::E_Fail);
  host::Ref<host::ISch_Iterator> other;
  lib->SchIterator_Create(other);
  // An iterator made by lib is refused by component; it is then destroyed on lib, and that result
  // is not checked.
  EXPECT_EQ(component->SchIterator_Destroy(other.Get()), host::E_Fail) << "destroyed on its own container";
  lib->SchIterator_Destroy(other.Get());
}

TEST_F(SchLibDocumentTest, RemovedComponentIsGoneFromTheSavedFile) {
  auto lib = Source();
  // cSchLibText holds two components, LM358 first and R second, so after the removal, the save,
  // the close and the reopen through SchLib only R is left.
  ASSERT_EQ(lib->RemoveSchComponent(First(*lib).Get()), host::S_Ok);
  ASSERT_EQ(Open("SchLib", folder_ + "Src.SchLib")->Save(), host::S_Ok);
  Open("SchLib", folder_ + "Src.SchLib")->Close();
  const auto components = Children<host::ISch_Component>(*SchLib(folder_ + "Src.SchLib"), host::eSchComponent);
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(NameOf(*components[0]), "R");
}

TEST_F(SchLibDocumentTest, ParametersJoinPinsImplementationsAndComponents) {
  auto component = First(*Source());
  auto pin = Children<host::ISch_Pin>(*component, host::ePin).at(1);
  auto parameter = NewParameter("Function", "Clock");
  // After it joins the pin, the same parameter is refused by the component with E_Fail.
  ASSERT_EQ(pin->AddSchObject(parameter.Get()), host::S_Ok);
  EXPECT_EQ(component->AddSchObject(parameter.Get()), host::E_Fail);
  host::Ref<host::ISch_Implementation> impl;
  // AddSchImplementation makes the new implementation and returns it through impl; with the one
  // from cSchLibText the component then holds 2.
  ASSERT_EQ(component->AddSchImplementation(impl), host::S_Ok);
  ASSERT_EQ(impl->AddSchObject(NewParameter("Kind", "General").Get()), host::S_Ok);
  ASSERT_EQ(impl->AddDataFileLink("M", "X.PCB3DLib", "PCB3DLib"), host::S_Ok);
  EXPECT_EQ(Children<host::ISch_Implementation>(*component, host::eImplementation).size(), 2u);
  EXPECT_EQ(TextOf(*Children<host::ISch_Parameter>(*pin, host::eParameter).at(0)), "Clock");
}

TEST_F(SchLibDocumentTest, ObjectsAnswerOnlyForTheirOwnInterfaces) {
  auto lib = Source();
  auto component = First(*lib);
  // As gives an empty reference for an interface the object does not answer to: a component is a
  // container but neither a library nor a pin, and a library is a server document
  // (EveryEditReachesTheNextSave saves through this) but not a PCB library.
  EXPECT_TRUE(component.As<host::ISch_BasicContainer>());
  EXPECT_FALSE(component.As<host::ISch_Lib>());
  EXPECT_FALSE(component.As<host::ISch_Pin>());
  EXPECT_FALSE(lib.As<host::IPCB_Library>());
  EXPECT_TRUE(lib.As<host::IServerDocument>());
  auto parameter = NewParameter("a", "b");
  EXPECT_FALSE(parameter.As<host::ISch_BasicContainer>());
  host::Ref<host::ISch_GraphicalObject> object;
  // The factory refuses an unknown kind (99) and leaves object empty.
  EXPECT_EQ(SchServer()->SchObjectFactory(99, 0, object), host::E_Fail);
  EXPECT_FALSE(object);
  host::Ref<host::ISch_Parameter> designator;
  component->GetDesignator(designator);
  EXPECT_EQ(TextOf(*designator), "U?");
}

TEST_F(SchLibDocumentTest, DuplicateComponentNamesAreReadAsTheyAre) {
  std::string text = cSchLibText;
  // The 11 characters replaced are exactly the found text `"name": "R"`, so both components end up
  // named LM358; if the text is missing, find gives npos and replace throws std::out_of_range.
  text.replace(text.find("\"name\": \"R\""), 11, "\"name\": \"LM358\"");
  quortest::WriteFile(folder_ + "Dup.SchLib", text);
  const auto components = Children<host::ISch_Component>(*SchLib(folder_ + "Dup.SchLib"), host::eSchComponent);
  ASSERT_EQ(components.size(), 2u);
  EXPECT_EQ(NameOf(*components[1]), "LM358");
}

}  // namespace

// A library saved again writes what it holds then, whatever changed since
// its last save and through whichever object.
TEST_F(SchLibDocumentTest, EveryEditReachesTheNextSave) {
  using Lib = host::ISch_Lib;
  using Edit = std::function<void(Lib&)>;
  // Each helper looks its object up again in the library it is given, so every edit works on the
  // library of its own round.
  const auto component = [this](Lib& lib) { return First(lib); };
  const auto parameter = [this](Lib& lib) {
    return Children<host::ISch_Parameter>(*First(lib), host::eParameter).at(0);
  };
  const auto pin = [this](Lib& lib) { return Children<host::ISch_Pin>(*First(lib), host::ePin).at(0); };
  const auto impl = [this](Lib& lib) {
    return Children<host::ISch_Implementation>(*First(lib), host::eImplementation).at(0);
  };
  // Each entry pairs a label, shown through SCOPED_TRACE when a check fails, with one change made
  // through one kind of object; "alias removed" takes out LM358A, which cSchLibText's first
  // component carries.
  const std::vector<std::pair<const char*, Edit>> edits{
      {"parameter name", [&](Lib& lib) { parameter(lib)->SetName("Other"); }},
      {"parameter text", [&](Lib& lib) { parameter(lib)->SetText("Other"); }},
      {"parameter hidden", [&](Lib& lib) { parameter(lib)->SetIsHidden(true); }},
      {"parameter type", [&](Lib& lib) { parameter(lib)->SetParamType(2); }},
      {"parameter state", [&](Lib& lib) { parameter(lib)->SetState(1); }},
      {"designator",
       [&](Lib& lib) {
         host::Ref<host::ISch_Parameter> designator;
         component(lib)->GetDesignator(designator);
         designator->SetText("IC?");
       }},
      {"name", [&](Lib& lib) { component(lib)->SetLibReference("LM2904"); }},
      {"description", [&](Lib& lib) { component(lib)->SetComponentDescription("Other"); }},
      {"sheet part", [&](Lib& lib) { component(lib)->SetSheetPartFileName("X.SchDoc"); }},
      {"state", [&](Lib& lib) { component(lib)->SetState(2); }},
      {"alias added", [&](Lib& lib) { component(lib)->AddAlias("LM358B"); }},
      {"alias removed", [&](Lib& lib) { component(lib)->RemoveAlias("LM358A"); }},
      {"parameter added", [&](Lib& lib) { component(lib)->AddSchObject(NewParameter("N", "T").Get()); }},
      {"parameter removed", [&](Lib& lib) { component(lib)->RemoveSchObject(parameter(lib).Get()); }},
      {"implementation added",
       [&](Lib& lib) {
         host::Ref<host::ISch_Implementation> added;
         component(lib)->AddSchImplementation(added);
       }},
      {"pin description", [&](Lib& lib) { pin(lib)->SetDescription("Other"); }},
      {"pin parameter", [&](Lib& lib) { pin(lib)->AddSchObject(NewParameter("N", "T").Get()); }},
      {"model name", [&](Lib& lib) { impl(lib)->SetModelName("Other"); }},
      {"model type", [&](Lib& lib) { impl(lib)->SetModelType("SIM"); }},
      {"model description", [&](Lib& lib) { impl(lib)->SetDescription("Other"); }},
      {"model map", [&](Lib& lib) { impl(lib)->SetMapAsString("(1:2)"); }},
      {"model link", [&](Lib& lib) { impl(lib)->AddDataFileLink("M", "X.PCB3DLib", "PCB3DLib"); }},
      {"component removed", [&](Lib& lib) { lib.RemoveSchComponent(First(lib).Get()); }},
      {"component added",
       [&](Lib& lib) {
         host::Ref<host::ISch_Component> copy;
         // Index 1 is R; the copy is renamed to R2 before it is added, so the library then has two
         // components with different names.
         Children<host::ISch_Component>(lib, host::eSchComponent).at(1)->Replicate(copy);
         copy->SetLibReference("R2");
         lib.AddSchComponent(copy.Get());
       }},
  };
  const std::string path = folder_ + "Src.SchLib";
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    // Every round starts again from cSchLibText, so the edits do not pile up.
    auto lib = Source();
    auto document = lib.As<host::IServerDocument>();
    ASSERT_EQ(document->Save(), host::S_Ok);
    ASSERT_EQ(document->Save(), host::S_Ok);  // the second save writes what the first kept
    const std::string before = quortest::ReadFile(path);
    // The edit comes after two saves, so any text kept from an earlier save is already in place
    // when the change is made.
    edit(*lib);
    ASSERT_EQ(document->Save(), host::S_Ok);
    const std::string after = quortest::ReadFile(path);
    EXPECT_NE(after, before);
    // A full fresh write of the library's current state must match the file byte for byte, so the
    // save cannot have reused text from before the edit.
    qh::TJsonWriter fresh;
    dynamic_cast<qh::TSchLibDocument&>(*lib).Write(fresh);
    EXPECT_EQ(after, fresh.Finish());
    // Closing lets the next round's Source read the file instead of finding this library still
    // open.
    document->Close();
  }
}
