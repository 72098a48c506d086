#pragma once
// The schematic editor's programming interface ("SCH" server module):
// libraries, components, parameters, pins, implementations, iterators and
// the object factory. Texts are UTF-8.
#include <cstdint>
#include <string>

#include "host/Interface.h"

namespace host {

// The host's numbering of schematic object kinds.
constexpr int eSchComponent = 24;
constexpr int eParameter = 25;
constexpr int ePin = 35;
constexpr int eImplementation = 44;

// A set of schematic object kinds: bit k stands for kind k.
using SchObjectSet = std::uint64_t;
constexpr SchObjectSet MkSchSet(int kind) { return SchObjectSet{1} << kind; }

// Iterator depth: only the container's direct children.
constexpr int eIterateFirstLevel = 0;

class ISch_Iterator;
class IComponentPainterView;

// Every schematic object: it knows its kind.
class ISch_GraphicalObject : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A30}"};
  virtual HResult GetObjectId(int& kind) = 0;
};

// An object that holds other objects and hands out iterators over them.
class ISch_BasicContainer : public ISch_GraphicalObject {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A31}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == ISch_GraphicalObject::IID || ISch_GraphicalObject::MatchesBase(iid);
  }
  // A new iterator over the container's objects; destroy it on the same
  // container.
  virtual HResult SchIterator_Create(Ref<ISch_Iterator>& iterator) = 0;
  virtual HResult SchIterator_Destroy(ISch_Iterator* iterator) = 0;
  // The object becomes a child of this container (fails for an object that
  // already belongs to a container or that this container cannot hold).
  virtual HResult AddSchObject(ISch_GraphicalObject* object) = 0;
  // The object is gone from the container; fails when it is not a child.
  virtual HResult RemoveSchObject(ISch_GraphicalObject* object) = 0;
};

// Walks the objects of one container, in the container's order, restricted
// to a set of kinds. The iterator sees the children present when First is
// called; objects removed meanwhile are skipped.
class ISch_Iterator : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A32}"};
  // The iterator's one numeric option (eIterateFirstLevel = 0).
  virtual HResult SetState_IterationDepth(int depth) = 0;
  virtual HResult AddFilter_ObjectSet(SchObjectSet kinds) = 0;
  // Empty reference when there is no (further) object.
  virtual HResult FirstSchObject(Ref<ISch_GraphicalObject>& object) = 0;
  virtual HResult NextSchObject(Ref<ISch_GraphicalObject>& object) = 0;
};

// A parameter, also the component's designator and comment text objects.
class ISch_Parameter : public ISch_GraphicalObject {
 public:
  static constexpr Iid IID{"{5E1BEDDF-C4C8-46C1-BDB6-650C64262579}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == ISch_GraphicalObject::IID || ISch_GraphicalObject::MatchesBase(iid);
  }
  virtual HResult GetName(std::string& name) = 0;
  virtual HResult SetName(const std::string& name) = 0;
  virtual HResult GetText(std::string& text) = 0;
  virtual HResult SetText(const std::string& text) = 0;
  virtual HResult GetIsHidden(bool& hidden) = 0;
  virtual HResult SetIsHidden(bool hidden) = 0;
  // Value type: 0 text, 1 boolean, 2 integer, 3 float.
  virtual HResult GetParamType(int& type) = 0;
  virtual HResult SetParamType(int type) = 0;
  // A further numeric property of the host's (written as 0).
  virtual HResult GetState(int& state) = 0;
  virtual HResult SetState(int state) = 0;
};

// A pin: holds parameter objects.
class ISch_Pin : public ISch_BasicContainer {
 public:
  static constexpr Iid IID{"{DB134758-FAE5-4C17-AD5B-A76E88DE4985}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == ISch_BasicContainer::IID || ISch_BasicContainer::MatchesBase(iid);
  }
  virtual HResult GetDesignator(std::string& designator) = 0;
  virtual HResult GetName(std::string& name) = 0;
  virtual HResult GetDescription(std::string& description) = 0;
  virtual HResult SetDescription(const std::string& description) = 0;
};

// A model link of a component: holds parameter objects.
class ISch_Implementation : public ISch_BasicContainer {
 public:
  static constexpr Iid IID{"{D9FAC7C2-2E26-4C33-BA7F-9A4184D70F17}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == ISch_BasicContainer::IID || ISch_BasicContainer::MatchesBase(iid);
  }
  virtual HResult GetModelName(std::string& name) = 0;
  virtual HResult SetModelName(const std::string& name) = 0;
  virtual HResult GetModelType(std::string& type) = 0;
  virtual HResult SetModelType(const std::string& type) = 0;
  virtual HResult GetDescription(std::string& description) = 0;
  virtual HResult SetDescription(const std::string& description) = 0;
  virtual HResult GetMapAsString(std::string& map) = 0;
  virtual HResult SetMapAsString(const std::string& map) = 0;
  // The model is looked for in that file.
  virtual HResult AddDataFileLink(const std::string& entityName, const std::string& location,
                                  const std::string& fileKind) = 0;
  virtual HResult GetDataFileLinkCount(int& count) = 0;
  virtual HResult GetDataFileLink(int index, std::string& entityName, std::string& location,
                                  std::string& fileKind) = 0;
};

// A library component (symbol): graphics, pins, parameters, implementations.
class ISch_Component : public ISch_BasicContainer {
 public:
  static constexpr Iid IID{"{176E4210-AE60-445E-9BF2-A57815DC9EAF}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == ISch_BasicContainer::IID || ISch_BasicContainer::MatchesBase(iid);
  }
  // An independent deep copy (graphics, pins, parameters, implementations)
  // that belongs to no library yet.
  virtual HResult Replicate(Ref<ISch_Component>& copy) = 0;
  // The library reference under which the component is listed.
  virtual HResult GetLibReference(std::string& name) = 0;
  virtual HResult SetLibReference(const std::string& name) = 0;
  virtual HResult GetAliasCount(int& count) = 0;
  virtual HResult GetAlias(int index, std::string& alias) = 0;
  virtual HResult AddAlias(const std::string& alias) = 0;
  virtual HResult RemoveAlias(const std::string& alias) = 0;
  virtual HResult GetComponentDescription(std::string& description) = 0;
  virtual HResult SetComponentDescription(const std::string& description) = 0;
  virtual HResult GetSheetPartFileName(std::string& fileName) = 0;
  virtual HResult SetSheetPartFileName(const std::string& fileName) = 0;
  // The two built-in text objects.
  virtual HResult GetDesignator(Ref<ISch_Parameter>& designator) = 0;
  virtual HResult GetComment(Ref<ISch_Parameter>& comment) = 0;
  // A further numeric property of the host's (written as 0).
  virtual HResult GetState(int& state) = 0;
  virtual HResult SetState(int state) = 0;
  // A new, empty implementation, already added to the component.
  virtual HResult AddSchImplementation(Ref<ISch_Implementation>& implementation) = 0;
};

// A schematic document as SchServer hands it out by path.
class ISch_Document : public ISch_BasicContainer {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A33}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == ISch_BasicContainer::IID || ISch_BasicContainer::MatchesBase(iid);
  }
  virtual HResult GetDocumentPath(std::string& path) = 0;
};

// A schematic library: its iterator walks its components (kind 24).
class ISch_Lib : public ISch_Document {
 public:
  static constexpr Iid IID{"{E20CA9EE-7306-4739-91A1-677BD59C2F04}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == ISch_Document::IID || ISch_Document::MatchesBase(iid);
  }
  virtual HResult AddSchComponent(ISch_Component* component) = 0;
  virtual HResult RemoveSchComponent(ISch_Component* component) = 0;
  // The host's housekeeping around taking a copy of one of its components.
  virtual HResult PreProcess() = 0;
  virtual HResult PostProcess() = 0;
};

// The "SCH" server module's editor interface.
class ISch_ServerInterface : public IInterface {
 public:
  static constexpr Iid IID{"{3E4C887F-1547-445E-A912-A85213A54D37}"};
  // A new, free-standing object of a kind (creation mode 0); fails for a
  // kind the factory cannot make.
  virtual HResult SchObjectFactory(int kind, int creationMode, Ref<ISch_GraphicalObject>& object) = 0;
  // The open schematic document of a path, or an empty reference.
  virtual HResult GetSchDocumentByPath(const std::string& path, Ref<ISch_Document>& document) = 0;
  // A new painter view of library components (IComponentPainterView,
  // host/Forms.h); fails when the host has no windows.
  virtual HResult CreateComponentPainterView(Ref<IComponentPainterView>& view) = 0;
};

}  // namespace host
