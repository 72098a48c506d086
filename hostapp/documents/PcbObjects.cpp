/*
 * Builds the PCB editor's objects from file values and turns them back into values. Pads and drawn
 * primitives keep the values read behind shared pointers, and bodies hold their own values. A
 * footprint owns three child lists whose owner is the footprint itself, and it serves them to
 * group iterators. A footprint's copy gets its own child objects, and a rename is reported to
 * whichever library joined the footprint.
 */
#include "hostapp/documents/PcbObjects.h"

#include <type_traits>
#include <utility>

#include "common/Text.h"

namespace qh {

// Coordinates read from the file pass to the host unconverted.
static_assert(std::is_same_v<host::TCoord, TPcbCoord>, "a .PcbLib holds the host's coordinates");

namespace {

bool InSet(host::PcbObjectSet kinds, int kind) { return (kinds & host::MkPcbSet(kind)) != 0; }

// Kind names match regardless of case; any other kind gets 0.
int PrimitiveKind(std::string_view kind) {
  if (quor::SameText(kind, "line")) return host::eTrackObject;
  if (quor::SameText(kind, "arc")) return host::eArcObject;
  if (quor::SameText(kind, "text")) return host::eTextObject;
  return 0;
}

}  // namespace

// ---- Pads and primitives ----

TPcbPrimitive::TPcbPrimitive(std::shared_ptr<const TPcbDrawn> drawn)
    : kind_(PrimitiveKind(drawn->Kind)), drawn_(std::move(drawn)) {}

host::HResult TPcbPrimitive::GetObjectId(int& kind) {
  kind = kind_;
  return host::S_Ok;
}

// ---- 3D body ----

host::HResult TPcbComponentBody::GetObjectId(int& kind) {
  kind = host::eComponentBodyObject;
  return host::S_Ok;
}

host::HResult TPcbComponentBody::GetIdentifier(std::string& identifier) {
  identifier = values_.Identifier;
  return host::S_Ok;
}

host::HResult TPcbComponentBody::GetOverallHeight(host::TCoord& height) {
  height = values_.Height;
  return host::S_Ok;
}

// Only this body changes: copies hold their own values, and the footprint's Values picks up the
// new height.
host::HResult TPcbComponentBody::SetOverallHeight(host::TCoord height) {
  values_.Height = height;
  return host::S_Ok;
}

host::HResult TPcbComponentBody::GetStandoffHeight(host::TCoord& height) {
  height = values_.Standoff;
  return host::S_Ok;
}

// ---- Footprint ----

TPcbLibComponent::TPcbLibComponent(std::string name) : name_(std::move(name)) {}

host::Ref<TPcbLibComponent> TPcbLibComponent::FromValues(TPcbFootprint values) {
  auto fp = host::MakeRef<TPcbLibComponent>(std::move(values.Name));
  fp->description_ = std::move(values.Description);
  fp->height_ = values.Height;
  // Each child's owner is the footprint, so its group iterators yield them; no library listens and
  // the stamp stays 0 until one joins.
  fp->pads_ = MakeChildren<TPcbPrimitive>(std::move(values.Pads), fp.Get());
  fp->bodies_ = MakeChildren<TPcbComponentBody>(std::move(values.Bodies), fp.Get());
  fp->primitives_ = MakeChildren<TPcbPrimitive>(std::move(values.Primitives), fp.Get());
  fp->extra_ = std::move(values.Extra);
  return fp;
}

// Pads and drawn primitives keep sharing their values; the copy belongs to
// no library.
void TPcbLibComponent::OwnCopiesOfChildren() {
  // The compiler's copy still points at the source's child objects, which the source owns;
  // iterators need new ones owned here. Clearing the listener and stamp keeps renames of the copy
  // away from the source's library.
  pads_ = CopyChildren(pads_, this);
  bodies_ = CopyChildren(bodies_, this);
  primitives_ = CopyChildren(primitives_, this);
  listener_ = nullptr;
  stamp_ = 0;
}

TPcbFootprint TPcbLibComponent::Values() const {
  return {name_,
          description_,
          height_,
          ValuesOf(pads_, &TPcbPrimitive::Pad),
          ValuesOf(bodies_, &TPcbComponentBody::Values),
          ValuesOf(primitives_, &TPcbPrimitive::Drawn),
          extra_};
}

host::HResult TPcbLibComponent::GetObjectId(int& kind) {
  kind = host::eComponentObject;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::GetName(std::string& name) {
  name = name_;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::SetName(const std::string& name) {
  // The listener is told after name_ changes, and gets the old name to find the index entry.
  std::string old = std::exchange(name_, name);
  if (listener_) listener_->Renamed(*this, old);
  return host::S_Ok;
}

void TPcbLibComponent::Join(TPcbNameListener* listener, std::uint64_t stamp) {
  // A null listener with stamp 0 detaches the footprint.
  listener_ = listener;
  stamp_ = stamp;
}

host::HResult TPcbLibComponent::GetDescription(std::string& description) {
  description = description_;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::SetDescription(const std::string& description) {
  description_ = description;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::GetHeight(host::TCoord& height) {
  height = height_;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::SetHeight(host::TCoord height) {
  height_ = height;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::GroupIterator_Create(host::Ref<host::IPCB_Iterator>& iterator) {
  // The iterator keeps the footprint alive.
  return TPcbIterator::Create(iterator, static_cast<host::IPCB_LibComponent*>(this), *this);
}

host::HResult TPcbLibComponent::GroupIterator_Destroy(host::IPCB_Iterator* iterator) {
  return TPcbIterator::Destroy(iterator, *this);
}

TPcbEntries TPcbLibComponent::Entries(host::PcbObjectSet kinds) {
  // Entries come grouped, pads then bodies then primitives, however the file interleaved them: a
  // set of pads and lines gives every pad, then each line in order.
  TPcbEntries out;
  if (InSet(kinds, host::ePadObject)) AppendEntries(out, pads_);
  if (InSet(kinds, host::eComponentBodyObject)) AppendEntries(out, bodies_);
  for (const auto& p : primitives_) {
    int kind = 0;
    p->GetObjectId(kind);
    if (InSet(kinds, kind)) out.push_back({host::Ref<host::IPCB_Primitive>(p.Get()), p.Get()});
  }
  return out;
}

}  // namespace qh
