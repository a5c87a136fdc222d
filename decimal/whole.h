// decimal/whole.h: whole numbers of up to 13 digits as binary integers.
// Counters, subscripts, character codes and the operands of MOD are nearly always whole and
// short. On binary integers their sums, differences, products and remainders are exact, and so
// are the packed operators' results for the same operands while they need no rounding: a
// caller that holds such operands computes in binary and packs each result with wholeDecimal,
// and gets the packed operators' bytes, as long as every value stays below kWholeLimit.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "decimal/decimal.h"

namespace decimal {

// Below 10^13 every sum, difference and product that stays below it is exact in 14 digits, and
// MOD's quotient lies too far from the next whole number for its rounding to reach it, so
// modDecimal's remainder is the exact one too.
inline constexpr std::int64_t kWholeLimit = 10'000'000'000'000LL;
// What wholeOf gives for bytes that are not such a number.
inline constexpr std::int64_t kNotWhole = INT64_MIN;

[[nodiscard]] constexpr bool withinWhole(std::int64_t value) {
    return static_cast<std::uint64_t>(value + (kWholeLimit - 1)) < static_cast<std::uint64_t>(2 * kWholeLimit - 1);
}

namespace detail {

// wholeOf for any bytes: zero, five digits and more, and the refusals.
[[nodiscard]] inline std::int64_t wholeOfAny(const Decimal& d) {
    const std::uint64_t word = wordOf(d);
    if (word == 0) return 0;
    const auto integerDigits = static_cast<unsigned>(word & 0x7F) - kExponentBias;
    if (integerDigits - 1 >= kDigits - 1) return kNotWhole;   // a zero exponent byte wraps too
    const std::uint64_t digits = word >> 8;
    const unsigned fraction = 4 * (kDigits - integerDigits);
    const std::uint64_t integer = digits >> fraction;
    if (((digits & ((std::uint64_t{1} << fraction) - 1)) | strayNibbles(integer)) != 0 || (digits >> 52) == 0)
        return kNotWhole;
    const auto value = static_cast<std::int64_t>(binaryOf(integer));
    return (word & kSignBit) != 0 ? -value : value;
}

// The bytes of 0..999 as the packed operators give them, as one word each (loaded as the bytes
// lie): the conversion back of the commonest results, character codes and small counters.
inline constexpr std::uint64_t kSmallWholes = 1000;
inline constexpr std::array<std::uint64_t, kSmallWholes> kSmallWholeWords = [] {
    std::array<std::uint64_t, kSmallWholes> t{};
    for (unsigned v = 1; v < kSmallWholes; ++v) {
        const unsigned digits = v >= 100 ? 3 : v >= 10 ? 2 : 1;
        const unsigned bcd = ((v / 100) << 8) | ((v / 10 % 10) << 4) | (v % 10);
        const unsigned top = bcd << (4 * (4 - digits));   // d1..d4 in 16 bits
        t[v] = (top >> 8) | ((top & 0xFF) << 8) | (std::uint64_t{kExponentBias + digits} << 56);
    }
    return t;
}();

}  // namespace detail

// The value of bytes that hold a well-formed whole number below kWholeLimit (d1 != 0, no
// nibble above 9, no digit past the point) or the zero of eight zero bytes; kNotWhole for any
// other bytes, fractions, malformed digits and a zero with digits left in its mantissa
// included, which the packed operators read in their own ways.
[[nodiscard]] [[gnu::always_inline]] inline std::int64_t wholeOf(const Decimal& d) {
    std::uint64_t raw;   // bytes[0] lowest
    std::memcpy(&raw, d.bytes.data(), 8);
    const auto integerDigits = static_cast<unsigned>((raw >> 56) & 0x7F) - kExponentBias;
    if (integerDigits - 1 < 4 && (raw & 0x00FFFFFFFFFF0000ULL) == 0) [[likely]] {
        // One to four digits, all in the first two bytes: d1 nonzero, those past the point zero,
        // none above 9; then two byte lanes of 0..99 and one sum.
        const auto top = static_cast<std::uint32_t>(((raw & 0xFF) << 8) | ((raw >> 8) & 0xFF));
        const unsigned fraction = 4 * (4 - integerDigits);
        std::uint32_t v = top >> fraction;
        if ((top & ((1u << fraction) - 1)) != 0 || top < 0x1000 || detail::strayNibbles(v) != 0) [[unlikely]]
            return kNotWhole;
        v -= ((v >> 4) & 0x0F0Fu) * 6u;
        const auto value = static_cast<std::int64_t>(v - (v >> 8) * 156u);
        return (raw >> 63) != 0 ? -value : value;
    }
    return detail::wholeOfAny(d);
}

// A whole number of magnitude below kWholeLimit as the packed operators give it: normalised,
// zero as eight zero bytes.
[[nodiscard]] [[gnu::always_inline]] inline Decimal wholeDecimal(std::int64_t value) {
    const std::uint64_t sign = value < 0 ? std::uint64_t{kSignBit} << 56 : 0;
    const auto magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
    Decimal d;
    if (magnitude < detail::kSmallWholes) [[likely]] {
        // Zero's word is zero, and so is its sign.
        const std::uint64_t word = detail::kSmallWholeWords[magnitude] | sign;
        std::memcpy(d.bytes.data(), &word, 8);
        return d;
    }
    std::uint64_t bcd;
    if (magnitude < 100'000'000) {
        const std::uint64_t high = detail::quotientOf<10'000, 64>(magnitude);
        bcd = (std::uint64_t{detail::kBcdQuads[high]} << 16) | detail::kBcdQuads[magnitude - high * 10'000];
    } else {
        bcd = detail::bcdOf(magnitude);
    }
    const unsigned zeros = static_cast<unsigned>(std::countl_zero(bcd)) & ~3u;
    return detail::decimalOf((bcd << zeros) >> 8, (kExponentBias + 16 - zeros / 4) | (sign >> 56));
}

// a MOD b as modDecimal gives it, for whole a and b != 0 below kWholeLimit: the remainder of
// the floor division by |b|, never negative.
[[nodiscard]] [[gnu::always_inline]] inline std::int64_t wholeMod(std::int64_t a, std::int64_t b) {
    const auto divisor = static_cast<std::uint64_t>(b < 0 ? -b : b);
    const auto magnitude = static_cast<std::uint64_t>(a < 0 ? -a : a);
    // The narrow division where both fit, which the processor takes several times faster.
    std::uint64_t r = (magnitude | divisor) >> 32 == 0
                          ? static_cast<std::uint32_t>(magnitude) % static_cast<std::uint32_t>(divisor)
                          : magnitude % divisor;
    if (a < 0 && r != 0) r = divisor - r;
    return static_cast<std::int64_t>(r);
}

}  // namespace decimal
