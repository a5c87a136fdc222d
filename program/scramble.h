// program/scramble.h: the scrambling of program files.
// Owns:   the scrambling constants, shared by the writer (zbtok --scramble)
//         and the interpreter's loader, which must agree on every one.
// Offers: hasScrambleHeader(), readScrambleHeader(), writeScrambleHeader(),
//         stepScrambleState(), unscrambleBytes(), scrambleBytes().
// Header-only, so the tools link it without the interpreter core.
//
// A scrambled file starts with a 7-byte header, words low byte first:
//   0x00, marker (16 bits), count c (16 bits), seed (16 bits),
// and the first c bytes after the header are XORed with a key stream. The
// state word starts at the seed; before each byte it is stepped
// kScrambleStepsPerByte times and the byte is XORed with its low byte. One
// step: if (low byte AND kScrambleTapMask) has an even number of 1 bits, the
// state shifts right by one and its top bit is set; if odd, it shifts right
// with a 0 entering at the top.
//
// Constants: marker 0xD824 (recognised because 0xD824 XOR 0xC35A = 0x1B7E),
// tap mask 0x2D, 8 steps per byte. With the mask 0x2D every state except
// 0xFFFF lies on one cycle of 65535 states (0xFFFF maps to itself), so the key
// stream does not repeat within a file of at most 64 KB.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "memory/words.h"

namespace program {

inline constexpr std::uint16_t kScrambleMarkerXor = 0xC35A;
inline constexpr std::uint16_t kScrambleMarkerCheck = 0x1B7E;
inline constexpr std::uint16_t kScrambleMarker = kScrambleMarkerXor ^ kScrambleMarkerCheck;  // 0xD824
inline constexpr std::uint8_t kScrambleTapMask = 0x2D;
inline constexpr int kScrambleStepsPerByte = 8;
inline constexpr std::size_t kScrambleHeaderSize = 7;

struct ScrambleHeader {
    std::uint16_t count;  // bytes scrambled, counted from the end of the header
    std::uint16_t seed;
};

[[nodiscard]] constexpr std::uint16_t readWord(std::span<const std::uint8_t> bytes, std::size_t at) {
    return memory::loadWord(bytes.subspan(at, 2).data());
}

// A plain file starts with a record whose length byte is never 0; a first
// byte of 0 announces the header, which counts only if the marker matches.
[[nodiscard]] constexpr bool hasScrambleHeader(std::span<const std::uint8_t> file) {
    return file.size() >= kScrambleHeaderSize && file[0] == 0x00 &&
           static_cast<std::uint16_t>(readWord(file, 1) ^ kScrambleMarkerXor) == kScrambleMarkerCheck;
}

[[nodiscard]] constexpr std::optional<ScrambleHeader> readScrambleHeader(std::span<const std::uint8_t> file) {
    if (!hasScrambleHeader(file)) return std::nullopt;
    return ScrambleHeader{readWord(file, 3), readWord(file, 5)};
}

// Writes the 7 header bytes at the start of out (which must hold them).
constexpr void writeScrambleHeader(std::span<std::uint8_t> out, ScrambleHeader header) {
    auto put = [&out](std::size_t at, std::uint16_t w) { memory::storeWord(out.subspan(at, 2).data(), w); };
    out[0] = 0x00;
    put(1, kScrambleMarker);
    put(3, header.count);
    put(5, header.seed);
}

[[nodiscard]] constexpr std::uint16_t stepScrambleState(std::uint16_t state) {
    const unsigned taps = static_cast<unsigned>(state & kScrambleTapMask);
    const bool even = (std::popcount(taps) & 1) == 0;
    return static_cast<std::uint16_t>((state >> 1) | (even ? 0x8000u : 0u));
}

// XORs each byte with the key stream that starts at seed. The caller passes
// exactly the bytes to treat (the first c bytes after the header, or fewer
// if the file is shorter than its count claims).
constexpr void unscrambleBytes(std::span<std::uint8_t> bytes, std::uint16_t seed) {
    std::uint16_t state = seed;
    for (std::uint8_t& b : bytes) {
        for (int i = 0; i < kScrambleStepsPerByte; ++i) state = stepScrambleState(state);
        b = static_cast<std::uint8_t>(b ^ (state & 0xFF));
    }
}

// The key stream is an XOR, so scrambling is the same walk.
constexpr void scrambleBytes(std::span<std::uint8_t> bytes, std::uint16_t seed) { unscrambleBytes(bytes, seed); }

}  // namespace program
