#pragma once
// A fixed-size array that takes no room until something is written to it.
// Most records leave their numbered groups (notes, parameters, further
// models) empty, and every record lives for the whole run.
#include <array>
#include <cstddef>
#include <memory>
#include <span>

namespace quor {

template <typename T, std::size_t N>
class TLazyArray {
 public:
  using TArray = std::array<T, N>;

  TLazyArray() = default;
  TLazyArray(const TLazyArray& other) : items_(other.items_ ? std::make_unique<TArray>(*other.items_) : nullptr) {}
  TLazyArray(TLazyArray&&) noexcept = default;
  TLazyArray& operator=(const TLazyArray& other) {
    if (this != &other) items_ = other.items_ ? std::make_unique<TArray>(*other.items_) : nullptr;
    return *this;
  }
  TLazyArray& operator=(TLazyArray&&) noexcept = default;
  TLazyArray& operator=(const TArray& items) {
    Written() = items;
    return *this;
  }

  static constexpr std::size_t size() { return N; }

  // Reads of an array nothing was written to see default values.
  const T& operator[](std::size_t i) const { return Items()[i]; }
  const T* begin() const { return Items().data(); }
  const T* end() const { return Items().data() + N; }
  operator std::span<const T>() const { return Items(); }

  // Writable access takes the array's room.
  T& operator[](std::size_t i) { return Written()[i]; }
  T* begin() { return Written().data(); }
  T* end() { return Written().data() + N; }

  // Writes one element; a value equal to the default leaves an untouched
  // array without room.
  template <typename V>
  void Set(std::size_t i, const V& value) {
    if (items_ || value != T()) Written()[i] = value;
  }

  friend bool operator==(const TLazyArray& a, const TLazyArray& b) { return a.Items() == b.Items(); }

 private:
  const TArray& Items() const {
    static const TArray defaults{};
    return items_ ? *items_ : defaults;
  }
  TArray& Written() {
    if (!items_) items_ = std::make_unique<TArray>();
    return *items_;
  }

  std::unique_ptr<TArray> items_;
};

}  // namespace quor
