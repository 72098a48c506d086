#pragma once
// One text field of a record in 16 bytes: texts of up to 14 bytes live in
// place, longer ones in one heap block. A std::string takes twice the room,
// and a record holds sixty such fields, most of them empty or short, for the
// whole run. Reads go through std::string_view.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace quor {

class TRecordText {
 public:
  TRecordText() = default;
  TRecordText(std::string_view text) { assign(text); }
  TRecordText(const char* text) : TRecordText(std::string_view(text)) {}
  TRecordText(const std::string& text) : TRecordText(std::string_view(text)) {}
  TRecordText(const TRecordText& other) : TRecordText(other.view()) {}
  TRecordText(TRecordText&& other) noexcept;
  TRecordText& operator=(const TRecordText& other);
  TRecordText& operator=(TRecordText&& other) noexcept;
  ~TRecordText() { Release(); }

  bool empty() const { return tag_ == 0; }
  // Read for every field a run looks at: kept inline.
  std::size_t size() const { return tag_ == cOnHeap ? HeapSize() : tag_; }
  const char* data() const { return tag_ == cOnHeap ? HeapBlock() : room_; }
  const char* c_str() const { return data(); }
  char back() const { return data()[size() - 1]; }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }

  // text may be a view of this text itself.
  void assign(std::string_view text);
  void clear() { assign({}); }
  void pop_back() { assign(view().substr(0, size() - 1)); }

  friend bool operator==(const TRecordText& a, std::string_view b) { return a.view() == b; }
  friend std::string operator+(const TRecordText& a, std::string_view b) {
    return std::string(a.view()).append(b);
  }
  friend std::string operator+(std::string a, const TRecordText& b) {
    a.append(b.view());
    return a;
  }
  friend std::string operator+(const char* a, const TRecordText& b) { return std::string(a).append(b.view()); }

 private:
  // Texts up to this length stay in place, with their closing zero.
  static constexpr std::size_t cInPlace = 14;
  // tag_ of a text kept in a heap block; otherwise tag_ is the length.
  static constexpr std::uint8_t cOnHeap = 0xFF;
  // Where a heap block's length sits, after its address.
  static constexpr std::size_t cSizeAt = sizeof(char*);

  void Release();
  char* HeapBlock() const {
    char* block = nullptr;
    std::memcpy(&block, room_, sizeof block);
    return block;
  }
  std::size_t HeapSize() const {
    std::uint32_t size = 0;
    std::memcpy(&size, room_ + cSizeAt, sizeof size);
    return size;
  }

  // In place: the bytes and a closing zero. On the heap: the block's
  // address, then its length.
  char room_[15] = {};
  std::uint8_t tag_ = 0;
};

static_assert(sizeof(TRecordText) == 16);

std::ostream& operator<<(std::ostream& out, const TRecordText& text);

}  // namespace quor
