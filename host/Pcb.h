#pragma once
// The PCB editor's programming interface ("PCB" server module): libraries,
// footprints, their primitives and 3D bodies, the library's board and
// iterators. Lengths are coordinates of 1/10000 mil.
#include <cstdint>
#include <string>

#include "host/Interface.h"

namespace host {

using TCoord = std::int32_t;

// The host's numbering of PCB object kinds.
constexpr int eArcObject = 1;
constexpr int ePadObject = 2;
constexpr int eTrackObject = 4;
constexpr int eTextObject = 5;
constexpr int eComponentObject = 9;
constexpr int eComponentBodyObject = 12;

// A set of PCB object kinds: bit k stands for kind k (32 bits).
using PcbObjectSet = std::uint32_t;
constexpr PcbObjectSet MkPcbSet(int kind) { return PcbObjectSet{1} << kind; }

// Any PCB object.
class IPCB_Primitive : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A40}"};
  virtual HResult GetObjectId(int& kind) = 0;
};

// Walks objects in their container's order, restricted to a set of kinds.
class IPCB_Iterator : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A41}"};
  virtual HResult AddFilter_ObjectSet(PcbObjectSet kinds) = 0;
  // Empty reference when there is no (further) object.
  virtual HResult FirstPCBObject(Ref<IPCB_Primitive>& object) = 0;
  virtual HResult NextPCBObject(Ref<IPCB_Primitive>& object) = 0;
};

// A 3D body of a footprint.
class IPCB_ComponentBody : public IPCB_Primitive {
 public:
  static constexpr Iid IID{"{1CFE316F-70BC-42E3-961E-456C8B03CAE0}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == IPCB_Primitive::IID || IPCB_Primitive::MatchesBase(iid);
  }
  virtual HResult GetIdentifier(std::string& identifier) = 0;
  virtual HResult GetOverallHeight(TCoord& height) = 0;
  virtual HResult SetOverallHeight(TCoord height) = 0;
  virtual HResult GetStandoffHeight(TCoord& height) = 0;
};

// A footprint of a PCB library.
class IPCB_LibComponent : public IPCB_Primitive {
 public:
  static constexpr Iid IID{"{D57A2339-B82E-43BE-9483-F34B8C928D15}"};
  static bool MatchesBase(const Iid& iid) {
    return iid == IPCB_Primitive::IID || IPCB_Primitive::MatchesBase(iid);
  }
  virtual HResult GetName(std::string& name) = 0;
  virtual HResult SetName(const std::string& name) = 0;
  virtual HResult GetDescription(std::string& description) = 0;
  virtual HResult SetDescription(const std::string& description) = 0;
  virtual HResult GetHeight(TCoord& height) = 0;
  virtual HResult SetHeight(TCoord height) = 0;
  // Iterator over the footprint's pads, bodies and other primitives;
  // destroy it on the same footprint.
  virtual HResult GroupIterator_Create(Ref<IPCB_Iterator>& iterator) = 0;
  virtual HResult GroupIterator_Destroy(IPCB_Iterator* iterator) = 0;
};

// The board behind a PCB library document.
class IPCB_Board : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A42}"};
  // An independent copy of a footprint of any open library, under the same
  // name, added to this board's library.
  virtual HResult CopyComponentToLibrary(IPCB_LibComponent* component) = 0;
  // A boolean state of the host's.
  virtual HResult GetChangedState(bool& state) = 0;
  virtual HResult SetChangedState(bool state) = 0;
  // The host's bookkeeping: drops its view of a footprint; redraws.
  virtual HResult ReleaseComponentView(IPCB_LibComponent* component) = 0;
  virtual HResult GraphicallyInvalidate() = 0;
};

// A PCB library: its iterator walks its footprints (kind set 512).
class IPCB_Library : public IInterface {
 public:
  static constexpr Iid IID{"{5473B29F-421B-4F73-AF00-53C80A8BA096}"};
  virtual HResult GetDocumentPath(std::string& path) = 0;
  virtual HResult LibraryIterator_Create(Ref<IPCB_Iterator>& iterator) = 0;
  virtual HResult LibraryIterator_Destroy(IPCB_Iterator* iterator) = 0;
  // The first footprint of that name (letter case ignored), or an empty
  // reference.
  virtual HResult GetComponentByName(const std::string& name, Ref<IPCB_LibComponent>& component) = 0;
  virtual HResult GetBoard(Ref<IPCB_Board>& board) = 0;
  // The host's bookkeeping after a copy into the library.
  virtual HResult RegisterComponent(IPCB_LibComponent* component) = 0;
  // The host's bookkeeping before a footprint is removed.
  virtual HResult DeRegisterComponent(Ref<IPCB_LibComponent>& component) = 0;
  // The footprint is gone from the library.
  virtual HResult RemoveComponent(IPCB_LibComponent* component) = 0;
  // The two footprint objects of the host's bookkeeping around the height
  // pass: a new scratch footprint and the current one.
  virtual HResult CreateScratchComponent(Ref<IPCB_LibComponent>& component) = 0;
  virtual HResult GetCurrentComponent(Ref<IPCB_LibComponent>& component) = 0;
  virtual HResult SetCurrentComponent(IPCB_LibComponent* component) = 0;
};

// The "PCB" server module's editor interface.
class IPCB_ServerInterface : public IInterface {
 public:
  static constexpr Iid IID{"{DE2AC306-06EC-4363-A78F-E6E8BBEF03E2}"};
  // The open PCB library of a path, or an empty reference.
  virtual HResult GetPCBLibraryByPath(const std::string& path, Ref<IPCB_Library>& library) = 0;
  // The PCB library last brought to view or opened, or an empty reference.
  virtual HResult GetCurrentPCBLibrary(Ref<IPCB_Library>& library) = 0;
  // The host's bookkeeping: lets go of a scratch footprint.
  virtual HResult DestroyPCBLibComp(Ref<IPCB_LibComponent>& component) = 0;
};

}  // namespace host
