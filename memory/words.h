// memory/words.h: the 8086's little-endian words, low byte first, at a host
// pointer into the emulated memory. The one place that knows the byte order
// of a word in memory; everything else reads and writes words through here.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace memory {

[[nodiscard]] inline std::uint16_t loadWord(const std::uint8_t* p) {
    std::uint16_t w;
    std::memcpy(&w, p, 2);
    if constexpr (std::endian::native == std::endian::big) w = static_cast<std::uint16_t>(std::rotl(w, 8));
    return w;
}

inline void storeWord(std::uint8_t* p, std::uint16_t w) {
    if constexpr (std::endian::native == std::endian::big) w = static_cast<std::uint16_t>(std::rotl(w, 8));
    std::memcpy(p, &w, 2);
}

}  // namespace memory
