#pragma once
// What the schematic and PCB object models share: an object belongs to at
// most one container, and an iterator walks a snapshot of a container's
// children taken at its first step, skipping those that left it meanwhile.
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/Interface.h"

namespace qh {

class TChild {
 public:
  TChild() = default;
  // A copy belongs to no container until one adopts it.
  TChild(const TChild&) {}
  TChild& operator=(const TChild&) = delete;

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

// One child made of each item, owned by owner.
template <class T, class Items, class Make>
std::vector<host::Ref<T>> ChildrenOf(Items& items, const void* owner, Make make) {
  std::vector<host::Ref<T>> out;
  out.reserve(items.size());
  for (auto& item : items) {
    out.push_back(make(item));
    out.back()->SetOwner(owner);
  }
  return out;
}

template <class T, class Value>
std::vector<host::Ref<T>> MakeChildren(std::vector<Value> values, const void* owner) {
  return ChildrenOf<T>(values, owner, [](Value& value) { return host::MakeRef<T>(std::move(value)); });
}

// A copy made by the compiler shares its source's children; this gives it
// copies of its own.
template <class T>
std::vector<host::Ref<T>> CopyChildren(const std::vector<host::Ref<T>>& children, const void* owner) {
  return ChildrenOf<T>(children, owner, [](const host::Ref<T>& child) { return child->Copy(); });
}

// What get gives of each child, in order.
template <class T, class Get>
auto ValuesOf(const std::vector<host::Ref<T>>& children, Get get) {
  std::vector<std::decay_t<std::invoke_result_t<Get, const T&>>> out;
  out.reserve(children.size());
  for (const auto& child : children) out.push_back(std::invoke(get, *child));
  return out;
}

// The compiler's copy of source, which shares source's children, given
// copies of its own. A T whose copy constructor is private for that reason
// befriends this.
template <class T>
host::Ref<T> CopyWithOwnChildren(const T& source) {
  host::Ref<T> copy(new T(source));
  copy->OwnCopiesOfChildren();
  return copy;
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

// An iterator over the children of one container, which it keeps alive.
// Self adds the editor's names for the steps.
template <class Self, class IteratorInterface, class Interface, class KindSet>
class TChildIterator : public host::Object<IteratorInterface> {
 public:
  using Source = TChildSource<Interface, KindSet>;

  TChildIterator(host::Ref<host::IInterface> keepAlive, Source& source)
      : keepAlive_(std::move(keepAlive)), walk_(source) {}

  static host::HResult Create(host::Ref<IteratorInterface>& iterator, host::IInterface* container, Source& source) {
    iterator = host::MakeRef<Self>(host::Ref<host::IInterface>(container), source);
    return host::S_Ok;
  }
  // Fails for an iterator that source did not make.
  static host::HResult Destroy(IteratorInterface* iterator, const Source& source) {
    auto* own = dynamic_cast<Self*>(iterator);
    return own && own->walk_.Container() == source.Identity() ? host::S_Ok : host::E_Fail;
  }

 protected:
  host::HResult Filter(KindSet kinds) {
    walk_.SetKinds(kinds);
    return host::S_Ok;
  }
  host::HResult First(host::Ref<Interface>& object) {
    walk_.First(object);
    return host::S_Ok;
  }
  host::HResult Next(host::Ref<Interface>& object) {
    walk_.Next(object);
    return host::S_Ok;
  }

 private:
  host::Ref<host::IInterface> keepAlive_;
  TSnapshotWalk<Interface, KindSet> walk_;
};

}  // namespace qh
