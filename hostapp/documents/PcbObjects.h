#pragma once
// The PCB editor's objects: footprints with their pads, 3D bodies and other
// primitives, read from and written to their JSON form. A footprint owns
// its primitives; a footprint knows the library it belongs to.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/Pcb.h"
#include "hostapp/documents/ChildSnapshot.h"
#include "hostapp/formats/Json.h"
#include "hostapp/formats/JsonWriter.h"

namespace qh {

using TPcbChild = TChild;
using TPcbEntries = TChildEntries<host::IPCB_Primitive>;
using TPcbChildSource = TChildSource<host::IPCB_Primitive, host::PcbObjectSet>;

class TPcbIterator final : public host::Object<host::IPCB_Iterator> {
 public:
  TPcbIterator(host::Ref<host::IInterface> keepAlive, TPcbChildSource& source);
  host::HResult AddFilter_ObjectSet(host::PcbObjectSet kinds) override;
  host::HResult FirstPCBObject(host::Ref<host::IPCB_Primitive>& object) override;
  host::HResult NextPCBObject(host::Ref<host::IPCB_Primitive>& object) override;
  const void* Container() const { return walk_.Container(); }

 private:
  host::Ref<host::IInterface> keepAlive_;
  TSnapshotWalk<host::IPCB_Primitive, host::PcbObjectSet> walk_;
};

// A field every record of a kind has: its key and its default, a text or
// (Text null) a whole number.
struct TPcbField {
  const char* Key;
  const char* Text;
  long long Number = 0;
};

// The record of a pad or a drawn primitive: the fields of its kind first, in
// their order, each read with the type of its default (missing: the
// default), then the keys no reader knows, as they are. Kept compact rather
// than as a JSON tree: a library holds thousands of pads, and short texts
// share one string that needs no memory of its own.
class TPcbRecord {
 public:
  static constexpr std::size_t cMaxFields = 8;
  // fields: a static table, kept by reference.
  template <std::size_t N>
  TPcbRecord(const TJsonReader& in, const TPcbField (&fields)[N]) : fields_(fields) {
    static_assert(N <= cMaxFields);
    Read(in);
  }
  std::string_view Text(std::size_t field) const;
  void Write(TJsonWriter& out) const;

 private:
  void Read(const TJsonReader& in);

  std::span<const TPcbField> fields_;
  // Per field its number, or for a text the end of it in texts_.
  std::array<long long, cMaxFields> values_{};
  std::string texts_;
  TJson extra_;  // null when none
};

// A 3D body as plain values.
struct TPcbBodyValues {
  std::string Identifier;
  host::TCoord Height = 0;
  host::TCoord Standoff = 0;
  TJson Extra;  // null when none
};

// A pad or a drawn primitive as plain values: its kind and its record.
struct TPcbPrimitiveValues {
  int Kind = 0;
  std::shared_ptr<const TPcbRecord> Record;
};

// A pad or a drawn primitive: the plug-in never edits it, so it is kept as
// its record.
class TPcbPrimitive final : public host::Object<host::IPCB_Primitive>, public TPcbChild {
 public:
  TPcbPrimitive(int kind, std::shared_ptr<const TPcbRecord> record) : kind_(kind), record_(std::move(record)) {}
  static host::Ref<TPcbPrimitive> PadFromJson(const TJsonReader& in);
  static host::Ref<TPcbPrimitive> FromJson(const TJsonReader& in);
  host::HResult GetObjectId(int& kind) override;
  void Write(TJsonWriter& out) const { record_->Write(out); }
  // Copies share the record, which no one changes.
  host::Ref<TPcbPrimitive> Copy() const { return host::MakeRef<TPcbPrimitive>(kind_, record_); }
  TPcbPrimitiveValues Values() const { return {kind_, record_}; }

 private:
  int kind_;
  std::shared_ptr<const TPcbRecord> record_;
};

class TPcbComponentBody final : public host::Object<host::IPCB_ComponentBody>, public TPcbChild {
 public:
  static host::Ref<TPcbComponentBody> FromJson(const TJsonReader& in);
  static host::Ref<TPcbComponentBody> FromValues(const TPcbBodyValues& values);
  void Write(TJsonWriter& out) const;
  host::Ref<TPcbComponentBody> Copy() const { return FromValues(Values()); }
  TPcbBodyValues Values() const { return {identifier_, height_, standoff_, extra_}; }

  host::HResult GetObjectId(int& kind) override;
  host::HResult GetIdentifier(std::string& identifier) override;
  host::HResult GetOverallHeight(host::TCoord& height) override;
  host::HResult SetOverallHeight(host::TCoord height) override;
  host::HResult GetStandoffHeight(host::TCoord& height) override;

  host::TCoord Height() const { return height_; }

 private:
  std::string identifier_;
  host::TCoord height_ = 0;
  host::TCoord standoff_ = 0;
  TJson extra_;  // unknown keys, kept for writing back; null when none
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
  friend class TPcbFootprintValues;

 public:
  explicit TPcbLibComponent(std::string name);
  static host::Ref<TPcbLibComponent> FromJson(const TJsonReader& in);
  void Write(TJsonWriter& out) const;
  TJson ToJson() const { return JsonOf(*this); }
  // An independent copy with all primitives, belonging to no library.
  host::Ref<TPcbLibComponent> Copy() const;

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

// Footprints as plain values, held in a few arrays: what a saved library
// keeps of them, to make them again without a parse. Pads and primitives
// share their records with the footprints they were taken from.
class TPcbFootprintValues {
 public:
  void Reserve(std::size_t footprints) { heads_.reserve(footprints); }
  void Add(const TPcbLibComponent& footprint);
  std::size_t Size() const { return heads_.size(); }
  // A new footprint, belonging to no library.
  host::Ref<TPcbLibComponent> Make(std::size_t index) const;

 private:
  // A footprint's own fields, and where its children end in the arrays.
  struct THead {
    std::string Name;
    std::string Description;
    host::TCoord Height = 0;
    TJson Extra;
    std::size_t PadsEnd = 0;
    std::size_t BodiesEnd = 0;
    std::size_t PrimitivesEnd = 0;
  };

  std::vector<THead> heads_;
  std::vector<TPcbPrimitiveValues> pads_;
  std::vector<TPcbBodyValues> bodies_;
  std::vector<TPcbPrimitiveValues> primitives_;
};

}  // namespace qh
