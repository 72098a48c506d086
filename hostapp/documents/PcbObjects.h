#pragma once
// The PCB editor's objects: footprints with their pads, 3D bodies and other
// primitives, made from and giving back the values of a .PcbLib file. A
// footprint owns its primitives; a footprint knows the library it belongs to.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Pcb.h"
#include "hostapp/documents/ChildSnapshot.h"
#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/formats/host/PcbLibWriter.h"

namespace qh {

using TPcbChild = TChild;
using TPcbEntries = TChildEntries<host::IPCB_Primitive>;
using TPcbChildSource = TChildSource<host::IPCB_Primitive, host::PcbObjectSet>;

class TPcbIterator final
    : public TChildIterator<TPcbIterator, host::IPCB_Iterator, host::IPCB_Primitive, host::PcbObjectSet> {
 public:
  using TChildIterator::TChildIterator;
  host::HResult AddFilter_ObjectSet(host::PcbObjectSet kinds) override { return Filter(kinds); }
  host::HResult FirstPCBObject(host::Ref<host::IPCB_Primitive>& object) override { return First(object); }
  host::HResult NextPCBObject(host::Ref<host::IPCB_Primitive>& object) override { return Next(object); }
};

// A pad or a drawn primitive: the plug-in never edits it, so it is kept as
// the values read, shared with copies.
class TPcbPrimitive final : public host::Object<host::IPCB_Primitive>, public TPcbChild {
 public:
  explicit TPcbPrimitive(std::shared_ptr<const TPcbPad> pad) : kind_(host::ePadObject), pad_(std::move(pad)) {}
  explicit TPcbPrimitive(std::shared_ptr<const TPcbDrawn> drawn);
  host::Ref<TPcbPrimitive> Copy() const { return host::MakeRef<TPcbPrimitive>(*this); }
  host::HResult GetObjectId(int& kind) override;
  const std::shared_ptr<const TPcbPad>& Pad() const { return pad_; }
  const std::shared_ptr<const TPcbDrawn>& Drawn() const { return drawn_; }

 private:
  int kind_;
  std::shared_ptr<const TPcbPad> pad_;      // pads only
  std::shared_ptr<const TPcbDrawn> drawn_;  // the others
};

class TPcbComponentBody final : public host::Object<host::IPCB_ComponentBody>, public TPcbChild {
 public:
  explicit TPcbComponentBody(TPcbBody values) : values_(std::move(values)) {}
  host::Ref<TPcbComponentBody> Copy() const { return host::MakeRef<TPcbComponentBody>(*this); }
  const TPcbBody& Values() const { return values_; }

  host::HResult GetObjectId(int& kind) override;
  host::HResult GetIdentifier(std::string& identifier) override;
  host::HResult GetOverallHeight(host::TCoord& height) override;
  host::HResult SetOverallHeight(host::TCoord height) override;
  host::HResult GetStandoffHeight(host::TCoord& height) override;

  host::TCoord Height() const { return values_.Height; }

 private:
  TPcbBody values_;
};

class TPcbLibComponent;

// Told when a footprint of a library changes its name.
class TPcbNameListener {
 public:
  virtual void Renamed(TPcbLibComponent& footprint, const std::string& oldName) = 0;

 protected:
  ~TPcbNameListener() = default;
};

class TPcbLibComponent final : public host::Object<host::IPCB_LibComponent>,
                               public TPcbChild,
                               public TPcbChildSource {
 public:
  explicit TPcbLibComponent(std::string name);
  // A new footprint of the values, belonging to no library.
  static host::Ref<TPcbLibComponent> FromValues(TPcbFootprint values);
  static host::Ref<TPcbLibComponent> FromJson(const TJsonReader& in) { return FromValues(ReadPcbFootprint(in)); }
  // What the footprint holds now; pads and drawn primitives are shared.
  TPcbFootprint Values() const;
  void Write(TJsonWriter& out) const { WritePcbFootprint(out, Values()); }
  TJson ToJson() const { return JsonOf(*this); }
  // An independent copy with all primitives, belonging to no library.
  host::Ref<TPcbLibComponent> Copy() const { return CopyWithOwnChildren(*this); }

  host::HResult GetObjectId(int& kind) override;
  host::HResult GetName(std::string& name) override;
  host::HResult SetName(const std::string& name) override;
  host::HResult GetDescription(std::string& description) override;
  host::HResult SetDescription(const std::string& description) override;
  host::HResult GetHeight(host::TCoord& height) override;
  host::HResult SetHeight(host::TCoord height) override;
  host::HResult GroupIterator_Create(host::Ref<host::IPCB_Iterator>& iterator) override;
  host::HResult GroupIterator_Destroy(host::IPCB_Iterator* iterator) override;

  TPcbEntries Entries(host::PcbObjectSet kinds) override;
  const void* Identity() const override { return this; }

  const std::string& Name() const { return name_; }
  const std::string& Description() const { return description_; }
  host::TCoord Height() const { return height_; }
  std::size_t PadCount() const { return pads_.size(); }
  // Position in its library's order, and who hears of renames.
  std::uint64_t Stamp() const { return stamp_; }
  void Join(TPcbNameListener* listener, std::uint64_t stamp);
  const std::vector<host::Ref<TPcbComponentBody>>& Bodies() const { return bodies_; }

 private:
  friend host::Ref<TPcbLibComponent> CopyWithOwnChildren<>(const TPcbLibComponent&);
  TPcbLibComponent(const TPcbLibComponent&) = default;
  void OwnCopiesOfChildren();

  std::string name_;
  std::string description_;
  host::TCoord height_ = 0;
  std::vector<host::Ref<TPcbPrimitive>> pads_;
  std::vector<host::Ref<TPcbComponentBody>> bodies_;
  std::vector<host::Ref<TPcbPrimitive>> primitives_;
  TJson extra_;  // unknown keys, kept for writing back; null when none
  TPcbNameListener* listener_ = nullptr;
  std::uint64_t stamp_ = 0;
};

}  // namespace qh
