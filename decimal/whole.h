// decimal/whole.h: whole numbers of up to 13 digits as binary integers.
// Counters, subscripts, character codes and the operands of MOD are nearly always whole and
// short. On binary integers their sums, differences, products and remainders are exact, and so
// are the packed operators' results for the same operands while they need no rounding: a
// caller that holds such operands computes in binary and packs each result with wholeDecimal,
// and gets the packed operators' bytes, as long as every value stays below kWholeLimit.
#pragma once

#include <bit>
#include <cstdint>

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

// The value of bytes that hold a well-formed whole number below kWholeLimit (d1 != 0, no
// nibble above 9, no digit past the point) or the zero of eight zero bytes; kNotWhole for any
// other bytes, fractions, malformed digits and a zero with digits left in its mantissa
// included, which the packed operators read in their own ways.
[[nodiscard]] [[gnu::always_inline]] inline std::int64_t wholeOf(const Decimal& d) {
    const std::uint64_t word = detail::wordOf(d);
    if (word == 0) return 0;
    const auto integerDigits = static_cast<unsigned>(word & 0x7F) - kExponentBias;
    if (integerDigits - 1 >= kDigits - 1) [[unlikely]]   // a zero exponent byte wraps too
        return kNotWhole;
    const std::uint64_t digits = word >> 8;
    const unsigned fraction = 4 * (kDigits - integerDigits);
    const std::uint64_t integer = digits >> fraction;
    if (((digits & ((std::uint64_t{1} << fraction) - 1)) | detail::strayNibbles(integer)) != 0 || (digits >> 52) == 0)
        [[unlikely]]
        return kNotWhole;
    std::uint64_t magnitude;
    if (integerDigits <= 4) [[likely]] {
        // Four digits at most: two byte lanes of 0..99, then one sum.
        auto v = static_cast<std::uint32_t>(integer);
        v -= ((v >> 4) & 0x0F0Fu) * 6u;
        magnitude = v - (v >> 8) * 156u;
    } else {
        magnitude = detail::binaryOf(integer);
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return (word & kSignBit) != 0 ? -value : value;
}

// A whole number of magnitude below kWholeLimit as the packed operators give it: normalised,
// zero as eight zero bytes.
[[nodiscard]] [[gnu::always_inline]] inline Decimal wholeDecimal(std::int64_t value) {
    if (value == 0) return kZero;
    const std::uint64_t sign = value < 0 ? kSignBit : 0;
    const auto magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
    std::uint64_t bcd;
    if (magnitude < 10'000) [[likely]] {
        bcd = detail::kBcdQuads[magnitude];
    } else if (magnitude < 100'000'000) {
        const std::uint64_t high = detail::quotientOf<10'000, 64>(magnitude);
        bcd = (std::uint64_t{detail::kBcdQuads[high]} << 16) | detail::kBcdQuads[magnitude - high * 10'000];
    } else {
        bcd = detail::bcdOf(magnitude);
    }
    const unsigned zeros = static_cast<unsigned>(std::countl_zero(bcd)) & ~3u;
    return detail::decimalOf((bcd << zeros) >> 8, (kExponentBias + 16 - zeros / 4) | sign);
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
