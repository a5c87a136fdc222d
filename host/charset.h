// host/charset.h: code page 437 on a UTF-8 terminal.
// Owns:   the one table of the characters the DOS console showed for each
//         byte; both directions are derived from it.
// Offers: Charset (the --charset choice), the UTF-8 form of a byte the
//         console writes, and a decoder from typed UTF-8 to key bytes.
// Bytes the console obeys instead of drawing (NUL, BEL, BS, TAB, LF, FF, CR,
// ESC) keep their meaning; every other byte of 0x01-0x1F and 0x7F-0xFF is
// drawn as its glyph.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace host {

enum class Charset : std::uint8_t {
    Auto,    // code page 437 when standard output is a terminal, else raw
    Cp437,   // console bytes shown as UTF-8, typed UTF-8 as bytes
    Raw,     // bytes pass unchanged both ways
};

// The character each byte stands for, as a Unicode code point.
inline constexpr std::array<char32_t, 256> kCp437 = [] {
    std::array<char32_t, 256> t{};
    for (char32_t c = 0; c < 0x80; ++c) t[c] = c;
    constexpr char32_t low[32] = {
        0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
        0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    constexpr char32_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
        0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
        0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
        0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    for (int i = 0; i < 32; ++i) t[i] = low[i];
    for (int i = 0; i < 128; ++i) t[0x80 + i] = high[i];
    t[0x7F] = 0x2302;
    return t;
}();

// The bytes the console obeys rather than draws.
[[nodiscard]] constexpr bool consoleObeys(std::uint8_t b) {
    return b == 0x00 || b == 0x07 || b == 0x08 || b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x1B;
}

// What the terminal is sent for one console byte: the UTF-8 form of its
// glyph, or the byte itself where the console obeys it or it is ASCII.
struct Utf8Form {
    std::uint8_t length = 0;
    std::array<std::uint8_t, 3> bytes{};
};
inline constexpr std::array<Utf8Form, 256> kCp437Utf8 = [] {
    std::array<Utf8Form, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const char32_t c = consoleObeys(static_cast<std::uint8_t>(b)) ? char32_t(b) : kCp437[b];
        Utf8Form& f = t[b];
        if (c < 0x80) {
            f = {1, {static_cast<std::uint8_t>(c), 0, 0}};
        } else if (c < 0x800) {
            f = {2, {static_cast<std::uint8_t>(0xC0 | (c >> 6)), static_cast<std::uint8_t>(0x80 | (c & 0x3F)), 0}};
        } else {
            f = {3, {static_cast<std::uint8_t>(0xE0 | (c >> 12)), static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)),
                     static_cast<std::uint8_t>(0x80 | (c & 0x3F))}};
        }
    }
    return t;
}();

// The byte 0x80-0xFF that stands for a typed character, if any. Glyphs of
// the low bytes are not keys: those bytes are Ctrl keys to a program.
[[nodiscard]] std::optional<std::uint8_t> cp437KeyFor(char32_t c);

// Typed UTF-8 in, key bytes out. A character with a code page 437 form
// gives that byte, one without gives nothing; a byte that does not belong
// to a well-formed sequence passes unchanged, as do the bytes held before it.
// An extended key (0, then its scan code) passes whole.
class Utf8KeyDecoder {
public:
    // Feeds one typed byte; the keys it completes are appended to out
    // (at most 4), their count returned.
    unsigned feed(std::uint8_t byte, std::array<std::uint8_t, 4>& out);

private:
    std::array<std::uint8_t, 4> m_held{};
    std::uint8_t m_count = 0;   // bytes held
    std::uint8_t m_needed = 0;  // of the sequence, lead byte included
    bool m_scanCodeNext = false;
};

}  // namespace host
