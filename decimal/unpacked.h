// decimal/unpacked.h: an unpacked working form for chains of operations (not a public header).
// The math library runs a dozen or more rounded operations per function; done on packed numbers,
// most of each step is the conversion between BCD and binary on the way in and out. Here a number
// is {sign, exponent, 14-digit mantissa as a binary integer}, and add, subtract, multiply, divide
// and compare give exactly the packed core's results on that form: the same 16-digit add window
// with the smaller operand truncated, the same shortcuts, normalisation, rounding on d15 with its
// carry, and the same statuses. A chain unpacks its inputs once and packs its result once.
//
// One oddity of the packed form is carried over on purpose: an exponent byte of 0x80 (sign set,
// exponent bits 0) is a nonzero number with E = -64. Negating it or clearing its sign gives a
// byte 7 of 0, a zero; an addition landing on E = -64 with a positive sign gives zero the same
// way. So an Unpacked with exponent -64 is always negative, and the operations below keep it so.
#pragma once

#include "decimal/decimal.h"
#include "decimal/digits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace decimal::detail {

struct Unpacked {
    std::uint64_t mantissa;  // d1..d14 as an integer in [10^13, 10^14); 0 for zero
    std::int32_t exponent;   // E, -64..63 (-64 only when negative); 0 for zero
    std::uint32_t negative;  // 0 or 1; 0 for zero
};

inline constexpr Unpacked kUnpackedZero{0, 0, 0};
inline constexpr std::int32_t kExponentFloor = kMinExponent - 1;  // the E = -64 of byte 0x80

[[nodiscard]] constexpr bool isZero(const Unpacked& x) { return x.mantissa == 0; }

// A well-formed packed number at compile time (the constant and coefficient tables).
[[nodiscard]] constexpr Unpacked unpackConstant(const Decimal& d) {
    if (d.bytes[7] == 0) return kUnpackedZero;
    std::uint64_t m = 0;
    for (int i = 1; i <= kDigits; ++i) m = m * 10 + static_cast<std::uint64_t>(digitAt(d, i));
    return {m, (d.bytes[7] & 0x7F) - kExponentBias, static_cast<std::uint32_t>(d.bytes[7] >> 7)};
}

template <std::size_t N>
[[nodiscard]] constexpr std::array<Unpacked, N> unpackTable(const std::array<Decimal, N>& table) {
    std::array<Unpacked, N> t{};
    for (std::size_t i = 0; i < N; ++i) t[i] = unpackConstant(table[i]);
    return t;
}

// True when d can be unpacked as it stands: a zero, or BCD digits with d1 != 0.
[[nodiscard]] inline bool unpackable(const Decimal& d) {
    const std::uint64_t w = wordOf(d);
    return (w & kExponentByte) == 0 || (strayNibbles(w >> 8) == 0 && (w >> 60) != 0);
}

// d must be unpackable.
[[nodiscard]] inline Unpacked unpack(const Decimal& d) {
    const std::uint64_t w = wordOf(d);
    const std::uint64_t top = w & kExponentByte;
    if (top == 0) return kUnpackedZero;
    return {binaryOf(w >> 8), static_cast<std::int32_t>(top & 0x7F) - kExponentBias, static_cast<std::uint32_t>(top >> 7)};
}

[[nodiscard]] inline Decimal pack(const Unpacked& x) {
    if (x.mantissa == 0) return kZero;
    return packDecimal(x.mantissa, static_cast<std::uint8_t>((x.exponent + kExponentBias) | (x.negative << 7)));
}

// Records the first failure of a chain and gives the zero a failed packed operation returns.
inline Unpacked failWith(DecStatus& status, DecStatus failure) {
    if (status == DecStatus::Ok) status = failure;
    return kUnpackedZero;
}

// negateDecimal: a zero stays zero, and so does the E = -64 number (its byte 7 becomes 0).
[[nodiscard]] constexpr Unpacked negateUnpacked(Unpacked x) {
    if (x.exponent == kExponentFloor) return kUnpackedZero;
    if (x.mantissa != 0) x.negative ^= 1;
    return x;
}

// Clearing the sign bit, with the same exception.
[[nodiscard]] constexpr Unpacked absUnpacked(Unpacked x) {
    if (x.exponent == kExponentFloor) return kUnpackedZero;
    x.negative = 0;
    return x;
}

// floor(x / 10^k) for x < 2^62 and 1 <= k <= 15 by the high half of one product and a shift:
// with S = 63 + floor(log2 10^k) and M = ceil(2^S / 10^k) < 2^64, the error M 10^k - 2^S is
// below 10^k and x below 2^S / 10^k, so x times it stays below 2^S and the floor is exact.
struct HighReciprocal {
    std::uint64_t multiplier;
    unsigned shift;  // S - 64
};
inline constexpr std::array<HighReciprocal, 16> kHighReciprocals = [] {
    std::array<HighReciprocal, 16> r{};
    for (int k = 1; k < 16; ++k) {
        const std::uint64_t divisor = kPow10[static_cast<std::size_t>(k)];
        int log2Floor = 0;
        while ((divisor >> (log2Floor + 1)) != 0) ++log2Floor;
        const U128 power = U128{1} << (63 + log2Floor);
        r[static_cast<std::size_t>(k)] = {static_cast<std::uint64_t>((power + divisor - 1) / divisor),
                                          static_cast<unsigned>(log2Floor - 1)};
    }
    return r;
}();

[[nodiscard]] inline std::uint64_t shiftOutDigits(std::uint64_t x, std::int32_t k) {
    const HighReciprocal& r = kHighReciprocals[static_cast<std::size_t>(k)];
    return static_cast<std::uint64_t>((static_cast<U128>(x) * r.multiplier) >> 64) >> r.shift;
}

// The 14-digit mantissa of a window rounded on its last `dropped` digits (2, or 3 after a carry
// out of d1), half away from zero: floor((w + 5 x 10^(dropped - 1)) / 10^dropped). Dropping d16
// first and then rounding on d15 gives the same, as the floor of the floor.
template <int Dropped>
[[nodiscard]] inline Unpacked roundUnpacked(std::uint64_t window, std::int32_t exponent, std::uint32_t negative,
                                            DecStatus& status) {
    constexpr std::uint64_t kUnit = Dropped == 2 ? 100 : 1000;
    std::uint64_t m = (window + kUnit / 2) / kUnit;
    if (m == kMantissaEnd) [[unlikely]] {
        m = kMantissaLow;
        ++exponent;
    }
    if (exponent > kMaxExponent) [[unlikely]] return failWith(status, DecStatus::Overflow);
    // Exponent bits 0 with a clear sign bit is a packed zero.
    if (exponent < kMinExponent && negative == 0) [[unlikely]] return kUnpackedZero;
    return {m, exponent, negative};
}

// For a difference in [1, 10^15) with a given count of leading zero bits: the smallest power of
// ten that can bring it into [10^15, 10^16), so at most one more digit is missing.
struct Normalizer {
    std::uint64_t scale;
    int shift;
};
inline constexpr std::array<Normalizer, 65> kNormalizers = [] {
    std::array<Normalizer, 65> t{};
    for (int zeros = 0; zeros < 64; ++zeros) {
        // The largest value with this bit length: it needs the fewest digits added.
        const std::uint64_t largest = zeros == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (64 - zeros)) - 1;
        int shift = 0;
        while (shift < 16 && largest / kPow10[static_cast<std::size_t>(16 - shift - 1)] == 0) ++shift;
        // largest x 10^shift reaches 10^15; the smallest value of the bit length may need one more.
        t[static_cast<std::size_t>(zeros)] = {kPow10[static_cast<std::size_t>(shift)], shift};
    }
    return t;
}();

// addUnpacked always inline, for a caller whose loop runs one operation per step (the
// evaluator's chains): the call and the status through memory cost it about a fifth.
[[nodiscard]] [[gnu::always_inline]] inline Unpacked addUnpackedInline(Unpacked a, Unpacked b, DecStatus& status) {
    if (b.mantissa == 0) return a;
    if (a.mantissa == 0) return b;
    std::int32_t diff = a.exponent - b.exponent;
    if (diff >= 16) return a;
    if (diff <= -16) return b;
    if (diff < 0) {
        std::swap(a, b);
        diff = -diff;
    }
    // a has the larger exponent; b slides right in the window and loses what passes d16.
    const std::uint64_t x = a.mantissa * 100;
    const std::uint64_t y = diff == 0 ? b.mantissa * 100 : shiftOutDigits(b.mantissa * 100, diff);
    std::int32_t exponent = a.exponent;
    if (a.negative == b.negative) {
        const std::uint64_t sum = x + y;
        // A carry out of d1 drops d16 and moves the exponent up.
        if (sum >= kWindowEnd) return roundUnpacked<3>(sum, exponent + 1, a.negative, status);
        return roundUnpacked<2>(sum, exponent, a.negative, status);
    }
    std::uint64_t difference;
    std::uint32_t negative;
    if (x > y) {
        difference = x - y;
        negative = a.negative;
    } else if (x < y) {
        difference = y - x;
        negative = b.negative;
    } else {
        return kUnpackedZero;
    }
    if (difference < kWindowLow) {
        // The bit length gives the shift to within one digit; one compare settles it.
        const Normalizer& n = kNormalizers[static_cast<std::size_t>(std::countl_zero(difference))];
        difference *= n.scale;
        int shift = n.shift;
        if (difference < kWindowLow) {
            difference *= 10;
            ++shift;
        }
        exponent -= shift;
        if (exponent < kMinExponent) return kUnpackedZero;
    }
    return roundUnpacked<2>(difference, exponent, negative, status);
}

[[nodiscard]] inline Unpacked addUnpacked(Unpacked a, Unpacked b, DecStatus& status) {
    return addUnpackedInline(a, b, status);
}

[[nodiscard]] inline Unpacked subtractUnpacked(Unpacked a, Unpacked b, DecStatus& status) {
    return addUnpacked(a, negateUnpacked(b), status);
}

// Overflow and underflow are judged on the exponent before the rounding carry, as the core does.
[[nodiscard]] inline Unpacked finishProduct(std::uint64_t m, std::int32_t exponent, std::uint32_t negative,
                                            DecStatus& status) {
    if (exponent > kMaxExponent) return failWith(status, DecStatus::Overflow);
    if (exponent < kMinExponent) return kUnpackedZero;
    if (m == kMantissaEnd) [[unlikely]] {
        m = kMantissaLow;
        if (++exponent > kMaxExponent) return failWith(status, DecStatus::Overflow);
    }
    return {m, exponent, negative};
}

// floor(p / 10^13) for the exact product p < 10^28 < 2^94 of two mantissas, and the remainder.
// The top 64 bits t = p >> 30 times M = floor(2^107 / 10^13) give an estimate that is never
// above the floor and at most one below it (the dropped bits and M's own truncation cost less
// than 2.3 x 10^-4); the remainder, exact in 64 bits, corrects it.
struct ProductSplit {
    std::uint64_t high;       // floor(p / 10^13), below 10^15
    std::uint64_t remainder;  // p - high x 10^13
};

[[nodiscard]] inline ProductSplit splitProduct(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kUnit = kMantissaLow;  // 10^13
    constexpr auto kReciprocal = static_cast<std::uint64_t>((U128{1} << 107) / kUnit);
    const U128 p = static_cast<U128>(a) * b;
    const auto top = static_cast<std::uint64_t>(p >> 30);
    std::uint64_t high = static_cast<std::uint64_t>((static_cast<U128>(top) * kReciprocal) >> 64) >> 13;
    std::uint64_t remainder = static_cast<std::uint64_t>(p) - high * kUnit;
    const bool under = remainder >= kUnit;
    high += under ? 1 : 0;
    remainder -= under ? kUnit : 0;
    return {high, remainder};
}

[[nodiscard]] inline Unpacked multiplyUnpacked(const Unpacked& a, const Unpacked& b, DecStatus& status) {
    if (a.mantissa == 0 || b.mantissa == 0) return kUnpackedZero;
    const ProductSplit split = splitProduct(a.mantissa, b.mantissa);
    // A 28-digit product (high of 15 digits) rounds on the last digit of high; a 27-digit one
    // keeps all of high and rounds on the first digit of the remainder, one exponent lower.
    const bool longProduct = split.high >= kMantissaEnd;
    const std::uint64_t rounded28 = (split.high + 5) / 10;
    const std::uint64_t rounded27 = split.high + (split.remainder >= kMantissaLow / 2 ? 1 : 0);
    const std::uint64_t m = longProduct ? rounded28 : rounded27;
    const std::int32_t exponent = a.exponent + b.exponent - (longProduct ? 0 : 1);
    return finishProduct(m, exponent, a.negative ^ b.negative, status);
}

[[nodiscard]] inline Unpacked divideUnpacked(const Unpacked& a, const Unpacked& b, DecStatus& status) {
    if (b.mantissa == 0) return failWith(status, DecStatus::DivisionByZero);
    if (a.mantissa == 0) return kUnpackedZero;
    std::int32_t exponent = a.exponent - b.exponent;
    std::uint64_t scale = kMantissaEnd;
    if (a.mantissa >= b.mantissa) {
        ++exponent;
        scale = kMantissaLow;
    }
    // floor(q + 1/2) = floor((2 a 10^k + b) / 2b), at most 10^14.
    const U128 numerator = static_cast<U128>(2 * a.mantissa) * scale + b.mantissa;
    const std::uint64_t d = 2 * b.mantissa;
    const std::uint64_t m = divideNarrow(numerator, d);
    return finishProduct(m, exponent, a.negative ^ b.negative, status);
}

// compareDecimal's order: one signed key per number, the exponent above the mantissa.
[[nodiscard]] constexpr std::int64_t orderKey(const Unpacked& x) {
    if (x.mantissa == 0) return 0;
    const auto magnitude = static_cast<std::int64_t>((static_cast<std::uint64_t>(x.exponent + kExponentBias) << 47) | x.mantissa);
    return x.negative ? -magnitude : magnitude;
}

[[nodiscard]] constexpr Ordering compareUnpacked(const Unpacked& a, const Unpacked& b) {
    const std::int64_t l = orderKey(a);
    const std::int64_t r = orderKey(b);
    return static_cast<Ordering>((l > r) - (l < r));
}

inline constexpr Unpacked kUnpackedMinusOne = unpackConstant(kMinusOne);

// INT: the floor. Stepping a negative number down is an exact addition of -1.
[[nodiscard]] inline Unpacked intUnpacked(const Unpacked& x) {
    if (x.mantissa == 0) return kUnpackedZero;
    if (x.exponent <= 0) return x.negative ? kUnpackedMinusOne : kUnpackedZero;
    if (x.exponent >= kDigits) return x;
    const int fractionDigits = kDigits - x.exponent;
    const std::uint64_t kept = dividePow10(x.mantissa, fractionDigits) * kPow10[static_cast<std::size_t>(fractionDigits)];
    if (kept == x.mantissa) return x;
    const Unpacked truncated{kept, x.exponent, x.negative};
    if (!x.negative) return truncated;
    DecStatus never = DecStatus::Ok;
    return addUnpacked(truncated, kUnpackedMinusOne, never);
}

// FIX: toward zero, INT of the magnitude with the sign put back.
[[nodiscard]] inline Unpacked fixUnpacked(const Unpacked& x) {
    const Unpacked floor = intUnpacked(absUnpacked(x));
    return x.negative ? negateUnpacked(floor) : floor;
}

// unsignedToDecimal.
[[nodiscard]] inline Unpacked unpackedFromUnsigned(std::uint32_t value) {
    if (value == 0) return kUnpackedZero;
    const int digits = countDigits(value);
    return {value * kPow10[static_cast<std::size_t>(kDigits - digits)], digits, 0};
}

// x x 10^shift on the exponent alone: past 63 Overflow, below -63 zero.
[[nodiscard]] inline Unpacked scaleUnpacked(Unpacked x, std::int32_t shift, DecStatus& status) {
    if (x.mantissa == 0) return x;
    x.exponent += shift;
    if (x.exponent > kMaxExponent) return failWith(status, DecStatus::Overflow);
    if (x.exponent < kMinExponent) return kUnpackedZero;
    return x;
}

// A chain of operations that keeps its first failure. Later steps still run, on the zeros
// failed steps return, but their statuses no longer count; a function can be written as its
// formula and checked once at the end or before a branch.
class Chain {
public:
    Unpacked add(const Unpacked& a, const Unpacked& b) { return addUnpacked(a, b, m_status); }
    Unpacked sub(const Unpacked& a, const Unpacked& b) { return subtractUnpacked(a, b, m_status); }
    Unpacked mul(const Unpacked& a, const Unpacked& b) { return multiplyUnpacked(a, b, m_status); }
    Unpacked div(const Unpacked& a, const Unpacked& b) { return divideUnpacked(a, b, m_status); }
    Unpacked scale(const Unpacked& x, std::int32_t shift) { return scaleUnpacked(x, shift, m_status); }
    Unpacked fail(DecStatus failure) { return failWith(m_status, failure); }
    // Horner's rule: c0, then result x z + ci for each further coefficient.
    template <std::size_t N>
    Unpacked poly(const std::array<Unpacked, N>& highestFirst, const Unpacked& z) {
        Unpacked result = highestFirst[0];
        for (std::size_t i = 1; i < N; ++i) result = add(mul(result, z), highestFirst[i]);
        return result;
    }
    // The same for a table whose c0 is 1: one times z is z itself, exactly, for any z that an
    // operation produced (only the E = -64 of byte 0x80 would differ, and no product has it).
    template <std::size_t N>
    Unpacked polyMonic(const std::array<Unpacked, N>& highestFirst, const Unpacked& z) {
        Unpacked result = add(z, highestFirst[1]);
        for (std::size_t i = 2; i < N; ++i) result = add(mul(result, z), highestFirst[i]);
        return result;
    }
    [[nodiscard]] bool ok() const { return m_status == DecStatus::Ok; }
    [[nodiscard]] DecStatus status() const { return m_status; }
    [[nodiscard]] DecResult result(const Unpacked& value) const { return {ok() ? pack(value) : kZero, m_status}; }

private:
    DecStatus m_status = DecStatus::Ok;
};

}  // namespace decimal::detail
