#pragma once
// A checked reference to a board block: a slot and the slot's generation, so a reference
// to a block that went back to the pool reads as gone instead of naming its next use.
#include <cstdint>

namespace tf {

struct BlockRef {
  int slot = -1;
  std::uint32_t gen = 0;
  bool operator==(const BlockRef&) const = default;
  bool isNone() const { return slot < 0; }
};

}  // namespace tf
