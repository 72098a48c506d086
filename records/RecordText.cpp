/*
 * Keeps one text in 16 bytes. A text of up to cInPlace bytes sits in room_ with a closing zero,
 * and tag_ holds its length. A longer text goes into a heap block whose address and 32-bit length
 * are packed into room_, with tag_ set to cOnHeap. Moves hand over those bytes and leave the
 * source empty, and copies go through assign.
 */
#include "records/RecordText.h"

#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace quor {

// The heap block's address and its 32-bit length must both fit in room_, which takes 8 + 4 = 12
// bytes on a 64-bit build.
static_assert(sizeof(char*) + sizeof(std::uint32_t) <= 15);

TRecordText::TRecordText(TRecordText&& other) noexcept {
  std::memcpy(room_, other.room_, sizeof room_);
  tag_ = other.tag_;
  // Left empty, the source's destructor cannot free a block that this object now owns.
  other.tag_ = 0;
  other.room_[0] = '\0';
}

TRecordText& TRecordText::operator=(const TRecordText& other) {
  assign(other.view());
  return *this;
}

TRecordText& TRecordText::operator=(TRecordText&& other) noexcept {
  // Without this check, Release would free the block and the copy would then take its dangling
  // address.
  if (this == &other) return *this;
  Release();
  std::memcpy(room_, other.room_, sizeof room_);
  tag_ = other.tag_;
  other.tag_ = 0;
  other.room_[0] = '\0';
  return *this;
}

// The old heap block goes only after text is copied, and text kept in place
// may overlap its new place.
void TRecordText::assign(std::string_view text) {
  // The old block is freed only at the end, because text may point into it, as with pop_back on a
  // long text.
  char* old = tag_ == cOnHeap ? HeapBlock() : nullptr;
  if (text.size() <= cInPlace) {
    // An empty view may carry no address at all.
    if (!text.empty()) std::memmove(room_, text.data(), text.size());
    room_[text.size()] = '\0';
    tag_ = static_cast<std::uint8_t>(text.size());
  } else {
    // The heap length is kept in 32 bits at cSizeAt.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("Text too long for a record");
    const auto size = static_cast<std::uint32_t>(text.size());
    char* block = new char[size + 1];
    std::memcpy(block, text.data(), size);
    block[size] = '\0';
    std::memcpy(room_, &block, sizeof block);
    std::memcpy(room_ + cSizeAt, &size, sizeof size);
    tag_ = cOnHeap;
  }
  // When the old text was in place, old is nullptr and this does nothing.
  delete[] old;
}

void TRecordText::Release() {
  if (tag_ == cOnHeap) delete[] HeapBlock();
  tag_ = 0;
  room_[0] = '\0';
}

std::ostream& operator<<(std::ostream& out, const TRecordText& text) { return out << text.view(); }

}  // namespace quor
