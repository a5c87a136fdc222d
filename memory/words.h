// memory/words.h: the 8086's little-endian words, low byte first, at a host
// pointer into the emulated memory. The one place that knows the byte order
// of a word in memory; everything else reads and writes words through here.
#pragma once

#include <cstdint>

namespace memory {

[[nodiscard]] constexpr std::uint16_t loadWord(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr void storeWord(std::uint8_t* p, std::uint16_t w) {
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
}

// A word at a 16-bit offset into a 64 KB segment, which wraps inside the
// segment as the 8086's offsets did: a word at 0xFFFF has its high byte at 0.
[[nodiscard]] constexpr std::uint16_t loadSegmentWord(const std::uint8_t* segment, std::uint16_t offset) {
    return static_cast<std::uint16_t>(segment[offset] | (segment[static_cast<std::uint16_t>(offset + 1)] << 8));
}
constexpr void storeSegmentWord(std::uint8_t* segment, std::uint16_t offset, std::uint16_t w) {
    segment[offset] = static_cast<std::uint8_t>(w);
    segment[static_cast<std::uint16_t>(offset + 1)] = static_cast<std::uint8_t>(w >> 8);
}

}  // namespace memory
