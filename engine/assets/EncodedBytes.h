#pragma once
// A picture's encoded bytes, shared between whoever decodes them: its texture
// (which decodes them again when its pixels are read after being dropped) and a
// decode or stream under way. The bytes are a buffer of their own or a piece of
// a bundle's archive, which the piece then keeps alive (a stored PNG entry need
// not be copied out of the archive held in memory).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace sw {

using EncodedBytes = std::shared_ptr<const std::span<const uint8_t>>;

// `piece` of memory that `owner` keeps: the owner lives as long as the piece is held.
inline EncodedBytes ShareBytes(std::shared_ptr<const void> owner, std::span<const uint8_t> piece) {
  struct Held {
    std::shared_ptr<const void> owner;
    std::span<const uint8_t> view;
  };
  auto held = std::make_shared<Held>(Held{std::move(owner), piece});
  return EncodedBytes(held, &held->view);
}

// Bytes of their own.
inline EncodedBytes OwnBytes(std::vector<uint8_t> bytes) {
  auto owned = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  return ShareBytes(owned, *owned);
}

}  // namespace sw
