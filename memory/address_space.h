// memory/address_space.h: the emulated 1 MB address space of the 8086.
// Everything a program can see through PEEK, VARPTR or a file record lives
// here: the data segment with the run-time stack, the variables, the program
// text and the file buffers. Addresses are linear (segment * 16 + offset) and
// wrap at 1 MB as the 8086's did, so no address can leave the array.
#pragma once

#include <cstdint>
#include <cstring>

#include "memory/zeroed.h"

namespace memory {

inline constexpr std::uint32_t kAddressSpaceSize = 1u << 20;
inline constexpr std::uint32_t kAddressMask = kAddressSpaceSize - 1;

[[nodiscard]] constexpr std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
    return ((static_cast<std::uint32_t>(segment) << 4) + offset) & kAddressMask;
}

class AddressSpace {
public:
    AddressSpace() : m_bytes(kAddressSpaceSize) {}

    [[nodiscard]] std::uint8_t u8(std::uint32_t address) const { return m_bytes[address & kAddressMask]; }
    void setU8(std::uint32_t address, std::uint8_t value) { m_bytes[address & kAddressMask] = value; }

    // n bytes from address on into out, each byte address wrapping at 1 MB;
    // one host copy when the run does not pass the end (always, inside a block).
    void read(std::uint32_t address, std::uint8_t* out, std::uint32_t n) const {
        address &= kAddressMask;
        if (address + n <= kAddressSpaceSize) {
            std::memcpy(out, &m_bytes[address], n);
            return;
        }
        for (std::uint32_t i = 0; i < n; ++i) out[i] = u8(address + i);
    }
    void write(std::uint32_t address, const std::uint8_t* in, std::uint32_t n) {
        address &= kAddressMask;
        if (address + n <= kAddressSpaceSize) {
            std::memcpy(&m_bytes[address], in, n);
            return;
        }
        for (std::uint32_t i = 0; i < n; ++i) setU8(address + i, in[i]);
    }

    // Block copy with memmove semantics; each byte address wraps at 1 MB.
    void move(std::uint32_t to, std::uint32_t from, std::uint32_t count) {
        to &= kAddressMask;
        from &= kAddressMask;
        if (to + count <= kAddressSpaceSize && from + count <= kAddressSpaceSize) {
            std::memmove(&m_bytes[to], &m_bytes[from], count);
            return;
        }
        if (to < from) {
            for (std::uint32_t i = 0; i < count; ++i) setU8(to + i, u8(from + i));
        } else {
            for (std::uint32_t i = count; i-- > 0;) setU8(to + i, u8(from + i));
        }
    }

    // A host pointer for hot loops inside one block. Blocks lie below the top
    // of memory, at most 960 KB, so a block's segment plus any 16-bit offset
    // stays inside the array.
    [[nodiscard]] std::uint8_t* data(std::uint32_t address) { return &m_bytes[address & kAddressMask]; }
    [[nodiscard]] const std::uint8_t* data(std::uint32_t address) const { return &m_bytes[address & kAddressMask]; }

private:
    ZeroedArray<std::uint8_t> m_bytes;
};

}  // namespace memory
