/*
 * Turns typed UTF-8 into code page 437 key bytes. The decoder holds a sequence until its last byte
 * arrives, then searches the shared table for the character. Its state outlives each call, so one
 * decoder must see one input stream in order.
 */
#include "host/charset.h"

namespace host {

std::optional<std::uint8_t> cp437KeyFor(char32_t c) {
    if (c < 0x80) return std::nullopt;
    for (unsigned b = 0x80; b < 0x100; ++b)
        if (kCp437[b] == c) return static_cast<std::uint8_t>(b);
    return std::nullopt;
}

unsigned Utf8KeyDecoder::feed(std::uint8_t byte, std::array<std::uint8_t, 4>& out) {
    unsigned n = 0;
    if (m_scanCodeNext) {
        m_scanCodeNext = false;
        out[n++] = byte;
        return n;
    }
    if (m_count != 0 && (byte & 0xC0) == 0x80) {
        m_held[m_count++] = byte;
        if (m_count < m_needed) return 0;
        // The mask strips the lead byte's length bits: C3 A9 gives 0x03, then 0xE9, which the
        // table holds at 0x82.
        char32_t c = m_held[0] & (0x7F >> m_needed);
        for (unsigned k = 1; k < m_count; ++k) c = (c << 6) | (m_held[k] & 0x3F);
        m_count = 0;
        if (const auto key = cp437KeyFor(c)) out[n++] = *key;
        return n;
    }
    // Not a continuation: whatever was held was no character; it passes.
    for (unsigned k = 0; k < m_count; ++k) out[n++] = m_held[k];
    m_count = 0;
    const std::uint8_t needed = byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 && byte < 0xF0 ? 3 : byte >= 0xC2 && byte < 0xE0 ? 2 : 0;
    if (needed == 0) {
        m_scanCodeNext = byte == 0x00;
        out[n++] = byte;
        return n;
    }
    m_held[0] = byte;
    m_count = 1;
    m_needed = needed;
    return n;
}

}  // namespace host
