#pragma once
// What the schematic and PCB object models share: an object belongs to at
// most one container, and an iterator walks a snapshot of a container's
// children taken at its first step, skipping those that left it meanwhile.
#include <cstddef>
#include <vector>

#include "host/Interface.h"

namespace qh {

class TChild {
 public:
  const void* Owner() const { return owner_; }
  void SetOwner(const void* owner) { owner_ = owner; }

 private:
  const void* owner_ = nullptr;
};

// One entry of a snapshot: the object as its editor's interface, and its
// membership.
template <class Interface>
struct TChildEntry {
  host::Ref<Interface> Object;
  const TChild* Child;
};

template <class Interface>
using TChildEntries = std::vector<TChildEntry<Interface>>;

template <class Interface, class T>
void AppendEntries(TChildEntries<Interface>& out, const std::vector<host::Ref<T>>& children) {
  for (const auto& child : children) out.push_back({host::Ref<Interface>(child.Get()), child.Get()});
}

// Children of a container, in its order, filtered by a set of kinds.
template <class Interface, class KindSet>
class TChildSource {
 public:
  virtual TChildEntries<Interface> Entries(KindSet kinds) = 0;
  virtual const void* Identity() const = 0;

 protected:
  ~TChildSource() = default;
};

template <class Interface, class KindSet>
class TSnapshotWalk {
 public:
  explicit TSnapshotWalk(TChildSource<Interface, KindSet>& source) : source_(source) {}

  void SetKinds(KindSet kinds) { kinds_ = kinds; }
  void First(host::Ref<Interface>& object) {
    snapshot_ = source_.Entries(kinds_);
    next_ = 0;
    Next(object);
  }
  void Next(host::Ref<Interface>& object) {
    object.Reset();
    while (next_ < snapshot_.size()) {
      const auto& entry = snapshot_[next_++];
      if (entry.Child->Owner() == source_.Identity()) {
        object = entry.Object;
        return;
      }
    }
  }
  const void* Container() const { return source_.Identity(); }

 private:
  TChildSource<Interface, KindSet>& source_;
  KindSet kinds_ = ~KindSet{0};
  TChildEntries<Interface> snapshot_;
  std::size_t next_ = 0;
};

}  // namespace qh
