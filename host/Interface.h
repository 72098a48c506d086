#pragma once
// Reference-counted interfaces with identity queries, the way the host's
// object model is built: every object answers QueryInterface for the
// identifiers of the interfaces it really implements and "no" for others.
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

#include "host/Status.h"

namespace host {

// An interface identifier, written as the host writes it: "{XXXXXXXX-...}".
struct Iid {
  std::string_view text;
  friend bool operator==(const Iid& a, const Iid& b) { return a.text == b.text; }
};

class IInterface {
 public:
  static constexpr Iid IID{"{00000000-0000-0000-C000-000000000046}"};
  // On success stores an added reference in *out; on a miss stores nullptr
  // and returns E_Fail.
  virtual HResult QueryInterface(const Iid& iid, void** out) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;
  // Interfaces derived from another identified interface override this so
  // that an object answers for the base's identifier too.
  static bool MatchesBase(const Iid&) { return false; }

 protected:
  virtual ~IInterface() = default;
};

// Owning reference to an interface: AddRef on copy, Release on drop.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Takes a new reference to p (p keeps its own).
  explicit Ref(T* p) : ptr_(p) {
    if (ptr_) ptr_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.ptr_) {}
  Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}
  ~Ref() { Reset(); }

  Ref& operator=(Ref other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  // Adopts a reference that was already added (as QueryInterface hands out).
  static Ref Adopt(T* p) {
    Ref r;
    r.ptr_ = p;
    return r;
  }

  void Reset() {
    if (ptr_) std::exchange(ptr_, nullptr)->Release();
  }
  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // For out-parameters of the raw form: releases the current reference.
  T** Put() {
    Reset();
    return &ptr_;
  }
  T* Detach() { return std::exchange(ptr_, nullptr); }

  template <class U>
  Ref<U> As() const {
    void* out = nullptr;
    if (!ptr_ || Failed(ptr_->QueryInterface(U::IID, &out)) || !out) return {};
    return Ref<U>::Adopt(static_cast<U*>(out));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_; }

 private:
  T* ptr_ = nullptr;
};

// Query an interface of a plain pointer ("taken as ISch_Lib").
template <class U, class T>
Ref<U> QueryAs(T* p) {
  return Ref<T>(p).template As<U>();
}

// Implementation helper: one reference count shared by all listed
// interfaces; the object deletes itself when the last reference goes.
// The first listed interface stands for the object's identity.
template <class... Interfaces>
class Object : public Interfaces... {
 public:
  HResult QueryInterface(const Iid& iid, void** out) override {
    *out = nullptr;
    if (iid == IInterface::IID) {
      *out = Identity();
    } else {
      *out = QueryOwn(iid);
      if (!*out) *out = QueryExtra(iid);
    }
    if (!*out) return E_Fail;
    AddRef();
    return S_Ok;
  }
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  std::uint32_t RefCount() const { return refs_; }

 protected:
  Object() = default;
  // A copy is a new object: it starts without references of its own.
  Object(const Object& other) : Interfaces(other)... {}
  Object& operator=(const Object&) = delete;
  ~Object() override = default;
  // Derived classes answer further identifiers here (for example the
  // interfaces of a base class they also implement).
  virtual void* QueryExtra(const Iid&) { return nullptr; }

 private:
  using FirstInterface = std::tuple_element_t<0, std::tuple<Interfaces...>>;
  void* Identity() { return static_cast<IInterface*>(static_cast<FirstInterface*>(this)); }

  void* QueryOwn(const Iid& iid) {
    void* found = nullptr;
    ((found = found ? found
                    : MatchesAny<Interfaces>(iid) ? static_cast<void*>(static_cast<Interfaces*>(this))
                                                  : nullptr),
     ...);
    return found;
  }
  // An interface matches its own identifier and those of its bases that
  // declare one (each interface lists them in Bases).
  template <class I>
  static bool MatchesAny(const Iid& iid) {
    return iid == I::IID || I::MatchesBase(iid);
  }

  std::uint32_t refs_ = 0;
};

template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace host
