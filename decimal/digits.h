// decimal/digits.h: digit-level helpers shared by the decimal core's files (not a public header).
// Mantissas travel between packed BCD and binary integers: 14 digits fit a uint64, a working
// window of 16 digits (the 14 plus the guard pair) as well, and the exact product of two
// mantissas splits into two base-10^14 halves. Binary integers keep every step exact, so results
// are digit for digit those of BCD arithmetic, only faster.
#pragma once

#include "decimal/decimal.h"

#include <array>
#include <cstdint>

namespace decimal::detail {

using U128 = unsigned __int128;

inline constexpr std::array<std::uint64_t, 20> kPow10 = [] {
    std::array<std::uint64_t, 20> p{};
    std::uint64_t v = 1;
    for (auto& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

inline constexpr std::uint64_t kMantissaLow = 10'000'000'000'000ULL;    // 10^13: d1 != 0
inline constexpr std::uint64_t kMantissaEnd = 100'000'000'000'000ULL;   // 10^14
inline constexpr std::uint64_t kWindowLow = 1'000'000'000'000'000ULL;   // 10^15
inline constexpr std::uint64_t kWindowEnd = 10'000'000'000'000'000ULL;  // 10^16

// The exponent byte's low bits for E = +63 and E = -63.
inline constexpr int kBiasedMax = kMaxExponent + kExponentBias;
inline constexpr int kBiasedMin = kMinExponent + kExponentBias;

// Reads the 14 nibbles as d1..d14 (d1 most significant). A nibble above 9 counts with its binary
// weight, so a malformed mantissa shows up as a value outside [10^13, 10^14).
inline std::uint64_t loadMantissa(const Decimal& d) { return binaryOf(wordOf(d) >> 8); }

inline bool wellFormed(std::uint64_t mantissa) { return mantissa - kMantissaLow < kMantissaEnd - kMantissaLow; }

// True when some mantissa nibble is above 9.
inline bool hasStrayNibble(const Decimal& d) { return strayNibbles(wordOf(d) >> 8) != 0; }

// The mantissa of a nonzero number, or false when its bytes are malformed (a stray nibble or
// d1 = 0) and the caller must take the sanitized path.
inline bool loadWellFormed(const Decimal& d, std::uint64_t& mantissa) {
    mantissa = loadMantissa(d);
    return wellFormed(mantissa) && !hasStrayNibble(d);
}

// Stores mantissa (below 10^14) as d1..d14 and the exponent byte.
inline Decimal packDecimal(std::uint64_t mantissa, std::uint8_t exponentByte) {
    return decimalOf(bcdOf(mantissa), exponentByte);
}

// Number of decimal digits of v > 0.
inline int countDigits(std::uint64_t v) {
    const int bits = 64 - __builtin_clzll(v);
    const int t = (bits * 1233) >> 12;
    return t + (v >= kPow10[static_cast<std::size_t>(t)] ? 1 : 0);
}

// floor(x / 10^k) for x < 2^54 and 0 <= k <= 15 by a multiply and a shift. With
// M = ceil(2^s / 10^k) and s = 54 + ceil(log2 10^k), the error M * 10^k - 2^s is below 10^k, so
// x times that error stays below 2^s and the floor is exact.
struct Reciprocal {
    std::uint64_t multiplier;
    int shift;
};
inline constexpr std::array<Reciprocal, 16> kReciprocals = [] {
    std::array<Reciprocal, 16> r{};
    for (int k = 0; k < 16; ++k) {
        const std::uint64_t divisor = kPow10[static_cast<std::size_t>(k)];
        int log2Ceil = 0;
        while ((std::uint64_t{1} << log2Ceil) < divisor) ++log2Ceil;
        const int shift = 54 + log2Ceil;
        const U128 power = U128{1} << shift;
        r[static_cast<std::size_t>(k)] = {static_cast<std::uint64_t>((power + divisor - 1) / divisor), shift};
    }
    return r;
}();

inline std::uint64_t dividePow10(std::uint64_t x, int k) {
    const Reciprocal& r = kReciprocals[static_cast<std::size_t>(k)];
    return static_cast<std::uint64_t>((static_cast<U128>(x) * r.multiplier) >> r.shift);
}

// A copy in which every stray nibble reads as 9 and a leading zero digit is normalised away
// (a mantissa of only zeros, or one shifted below E = -63, becomes zero). Only malformed bytes
// from memory or files take this path; well-formed numbers never do.
Decimal sanitized(const Decimal& d);

// formatNumber without its shortcut for the common formats: every kind and flag, digit by digit.
DecStatus formatNumberGeneral(const Decimal& number, NumberFormat& format, NumberText& out);

// Rounds a 16-digit window value in [10^15, 10^16) half away from zero to 14 digits and packs
// it with the biased exponent (1..127 expected; the rounding carry may push it past 127).
inline DecResult roundAndPack(std::uint64_t window, int biasedExponent, std::uint8_t sign) {
    std::uint64_t m = window / 100;
    m += (window - m * 100 >= 50) ? 1 : 0;
    if (m == kMantissaEnd) [[unlikely]] {
        m = kMantissaLow;
        ++biasedExponent;
    }
    if (biasedExponent > kBiasedMax) return {kZero, DecStatus::Overflow};
    return {packDecimal(m, static_cast<std::uint8_t>(biasedExponent | sign)), DecStatus::Ok};
}

}  // namespace decimal::detail
