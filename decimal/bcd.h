// decimal/bcd.h: the word-level kernels behind the inline arithmetic of decimal.h (included by
// decimal.h only, not a header of its own).
// A number is handled as one 64-bit word with its bytes loaded big-endian: d1 in bits 60-63 down
// to d14 in bits 8-11, the exponent byte in bits 0-7. With that byte cleared the word is the
// 16-digit window of addition, so addition and subtraction stay in packed BCD throughout, with
// carries settled for all sixteen digits at once. Multiplication and division go through binary
// and come back with a digit split that needs no chain of divisions.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace decimal {
namespace detail {

inline constexpr std::uint64_t kNibbleOnes = 0x1111111111111111ULL;
inline constexpr std::uint64_t kTopNibble = 0xF000000000000000ULL;
inline constexpr std::uint64_t kExponentByte = 0xFF;

[[nodiscard]] inline std::uint64_t wordOf(const Decimal& d) {
    std::uint64_t v;
    std::memcpy(&v, d.bytes.data(), 8);
    return __builtin_bswap64(v);
}

// The number with 14 BCD digits m (d1 in bits 52-55) and the given exponent byte.
[[nodiscard]] inline Decimal decimalOf(std::uint64_t m, std::uint64_t exponentByte) {
    const std::uint64_t w = __builtin_bswap64((m << 8) | exponentByte);
    Decimal d;
    std::memcpy(d.bytes.data(), &w, 8);
    return d;
}

// Bit 3 of every nibble above 9 (bit 3 together with bit 2 or bit 1).
[[nodiscard]] constexpr std::uint64_t strayNibbles(std::uint64_t v) {
    return v & ((v << 1) | (v << 2)) & 0x8888888888888888ULL;
}

// x + y for 16-digit packed BCD, every nibble of x 0-9, of y 0-9 except the lowest, which may
// be 10 (a carry folded in). Adding 6 to every digit of x makes a decimal carry a binary one;
// the digits that did not carry give their 6 back. The carry out of d1 goes to carryOut.
[[nodiscard]] inline std::uint64_t bcdAdd(std::uint64_t x, std::uint64_t y, std::uint64_t& carryOut) {
    const std::uint64_t biased = x + 0x6666666666666666ULL;  // cannot wrap
    std::uint64_t sum;
    carryOut = __builtin_add_overflow(biased, y, &sum) ? 1 : 0;
    // Bit 4i of carries is the carry out of nibble i.
    const std::uint64_t carries = ((biased ^ y ^ sum) >> 4) | (carryOut << 60);
    return sum - (~carries & kNibbleOnes) * 6;
}

// A 14-digit BCD mantissa plus up (0 or 1); a carry out of d1 shows as bit 56.
[[nodiscard]] inline std::uint64_t bcdIncrement(std::uint64_t m, std::uint64_t up) {
    const std::uint64_t biasedUp = 0x0066666666666666ULL + up;
    const std::uint64_t sum = m + biasedUp;
    const std::uint64_t carries = (m ^ biasedUp ^ sum) >> 4;
    return sum - (~carries & 0x0011111111111111ULL) * 6;
}

// Rounds a normalised 16-digit BCD window half away from zero on d15 and builds the number
// with the biased exponent (the rounding carry may still push it past +63).
[[nodiscard]] inline DecResult roundWindow(std::uint64_t window, int biasedExponent, std::uint64_t sign) {
    const std::uint64_t up = (((window >> 4) & 0xF) + 3) >> 3;  // d15 >= 5
    std::uint64_t m = bcdIncrement(window >> 8, up);
    const std::uint64_t carry = m >> 56;  // 99..9 became 100..0
    m >>= 4 * carry;
    biasedExponent += static_cast<int>(carry);
    if (biasedExponent > kMaxExponent + kExponentBias) [[unlikely]] return {kZero, DecStatus::Overflow};
    return {decimalOf(m, static_cast<std::uint64_t>(biasedExponent) | sign), DecStatus::Ok};
}

// The 14 digits of a BCD mantissa as binary d1..d6 (bits 32-63) and d7..d14 (bits 0-31), the
// split that falls on a byte boundary. A nibble above 9 counts with its binary weight and no
// lane can overflow into the next.
[[nodiscard]] inline std::uint64_t binaryHalves(std::uint64_t m) {
    // Each step turns a lane holding h x 2^n + l into h x 10^k + l by taking off h x (2^n - 10^k).
    m -= ((m >> 4) & 0x000F0F0F0F0F0F0FULL) * 6;
    m -= ((m >> 8) & 0x00FF00FF00FF00FFULL) * 156;
    return m - ((m >> 16) & 0x0000FFFF0000FFFFULL) * 55536;
}

// binaryHalves of two mantissas at once; with SSE2 both share one register, pmaddwd doing the
// last step (values below 10^4 suit its signed 16-bit lanes).
inline void binaryHalvesOfBoth(std::uint64_t x, std::uint64_t y, std::uint64_t& a, std::uint64_t& b) {
#if defined(__SSE2__)
    __m128i v = _mm_set_epi64x(static_cast<long long>(y), static_cast<long long>(x));
    const __m128i high = _mm_and_si128(_mm_srli_epi64(v, 4), _mm_set1_epi8(0x0F));
    v = _mm_sub_epi8(v, _mm_add_epi8(_mm_slli_epi16(high, 1), _mm_slli_epi16(high, 2)));
    // Hidden from the optimiser, which would spell the multiply out as five dependent shifts
    // and adds: more instructions than pmullw and a longer wait.
    __m128i by156 = _mm_set1_epi16(156);
    asm("" : "+x"(by156));
    v = _mm_sub_epi16(v, _mm_mullo_epi16(_mm_srli_epi16(v, 8), by156));
    v = _mm_madd_epi16(v, _mm_set1_epi32(0x27100001));  // low lane x 1 + high lane x 10000
    a = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
    b = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
#else
    a = binaryHalves(x);
    b = binaryHalves(y);
#endif
}

// The 14 digits of a BCD mantissa as one binary integer.
[[nodiscard]] inline std::uint64_t binaryOf(std::uint64_t m) {
    const std::uint64_t halves = binaryHalves(m);
    return (halves >> 32) * 100'000'000ULL + (halves & 0xFFFFFFFFULL);
}

// Packed BCD for 0..9999: four digits in 16 bits.
inline constexpr std::array<std::uint16_t, 10000> kBcdQuads = [] {
    std::array<std::uint16_t, 10000> t{};
    for (unsigned i = 0; i < 10000; ++i) {
        t[i] = static_cast<std::uint16_t>(((i / 1000) << 12) | ((i / 100 % 10) << 8) | ((i / 10 % 10) << 4) | (i % 10));
    }
    return t;
}();

// floor(x / Divisor) as the high half of one product and a shift: with M = ceil(2^Bits /
// Divisor) the result is exact while x (M Divisor - 2^Bits) < 2^Bits, which holds for every x
// below 2^Bits / Divisor. Each caller's Bits is chosen for its range of x.
template <std::uint64_t Divisor, int Bits>
[[nodiscard]] inline std::uint64_t quotientOf(std::uint64_t x) {
    using U128 = unsigned __int128;
    static_assert(Bits >= 64 && Bits < 128);
    constexpr U128 kMultiplier = ((U128{1} << Bits) + Divisor - 1) / Divisor;
    static_assert(kMultiplier >> 64 == 0);
    return static_cast<std::uint64_t>((static_cast<U128>(x) * static_cast<std::uint64_t>(kMultiplier)) >> Bits);
}

// Binary m < 10^14 as 14 packed BCD digits (d1 in bits 52-55), looked up as four quads. The
// quotients by 10^4, 10^8 and 10^12 all come from m at once (each exact for m < 2^50), so no
// quad waits on a chain of divisions.
[[nodiscard]] inline std::uint64_t bcdOf(std::uint64_t m) {
    const std::uint64_t u = quotientOf<10000, 64>(m);
    const auto v = static_cast<std::uint32_t>(quotientOf<100'000'000ULL, 80>(m));
    const auto w = static_cast<std::uint32_t>(quotientOf<1'000'000'000'000ULL, 96>(m));
    const auto q0 = static_cast<std::uint32_t>(m - u * 10000);
    const auto q1 = static_cast<std::uint32_t>(u) - v * 10000;
    const std::uint32_t q2 = v - w * 10000;
    return (static_cast<std::uint64_t>(kBcdQuads[w]) << 48) | (static_cast<std::uint64_t>(kBcdQuads[q2]) << 32) |
           (static_cast<std::uint64_t>(kBcdQuads[q1]) << 16) | kBcdQuads[q0];
}

// Out-of-line paths for malformed operands: they clean both and start again.
[[nodiscard]] DecResult addSanitized(Decimal left, Decimal right);
[[nodiscard]] DecResult multiplySanitized(Decimal left, Decimal right);
[[nodiscard]] DecResult divideSanitized(Decimal dividend, Decimal divisor);

// left + right with right's sign bit flipped by flip (0 or the sign bit), which a zero ignores:
// every case in turn. addSigned below takes the same cases in fewer steps and leaves this the
// zeros, exponent bits 0 and malformed digits.
[[gnu::noinline]] inline DecResult addByCases(Decimal left, Decimal right, std::uint8_t flip) {
    const std::uint64_t leftWord = wordOf(left);
    std::uint64_t rightWord = wordOf(right);
    std::uint64_t xTop = leftWord & kExponentByte;
    std::uint64_t yTop = rightWord & kExponentByte;
    // A zero operand gives the other one back, unchanged and unrounded. A right operand whose
    // exponent byte is the sign bit alone turns into zero when flipped.
    if (yTop == 0 || yTop == flip) return {left, DecStatus::Ok};
    right.bytes[7] ^= flip;
    rightWord ^= flip;
    yTop ^= flip;
    if (xTop == 0) return {right, DecStatus::Ok};
    // An exponent difference of 16 or more leaves the larger operand untouched.
    const int diff = static_cast<int>(xTop & 0x7F) - static_cast<int>(yTop & 0x7F);
    if (diff >= 16) return {left, DecStatus::Ok};
    if (diff <= -16) return {right, DecStatus::Ok};

    std::uint64_t x = leftWord & ~kExponentByte;
    std::uint64_t y = rightWord & ~kExponentByte;
    if (((strayNibbles(x) | strayNibbles(y)) != 0) | (std::min(x, y) <= ~kTopNibble)) [[unlikely]] {
        return addSanitized(left, right);
    }
    // x takes the operand with the larger exponent; y slides right, losing whatever passes d16.
    if (diff < 0) {
        std::swap(x, y);
        std::swap(xTop, yTop);
    }
    y >>= 4 * (diff < 0 ? -diff : diff);
    int exponent = static_cast<int>(xTop & 0x7F);
    const bool subtract = ((xTop ^ yTop) & kSignBit) != 0;
    // The larger magnitude gives the sign.
    if (x < y) {
        std::swap(x, y);
        std::swap(xTop, yTop);
    }
    if (subtract && x == y) return {kZero, DecStatus::Ok};
    // Subtraction adds the ten's complement, 10^16 - y, and drops the carry it always makes.
    std::uint64_t carry;
    std::uint64_t sum = bcdAdd(x, subtract ? 0x999999999999999AULL - y : y, carry);
    // A carry out of d1 shifts the window right by one digit, dropping d16.
    const std::uint64_t grow = subtract ? 0 : carry;
    sum = (sum >> (4 * grow)) | (grow << 60);
    exponent += static_cast<int>(grow);
    // Cancellation shifts zeros in from the right.
    const int shift = std::countl_zero(sum) >> 2;
    if (shift != 0) {
        sum <<= 4 * shift;
        exponent -= shift;
        if (exponent < kMinExponent + kExponentBias) return {kZero, DecStatus::Ok};
    }
    return roundWindow(sum, exponent, xTop & kSignBit);
}

// addByCases with the operands put in order of magnitude first, by one compare of the words
// turned so that the exponent bits lie above the digits (and the sign below them, which
// decides only between equal magnitudes): then one test finds a zero or an exponent byte of
// the sign alone (the smaller operand has exponent bits 0), one the operands 16 or more
// digits apart (the larger comes back unchanged, as addByCases returns it), and a difference
// needs no second exchange.
[[nodiscard]] inline DecResult addSigned(Decimal left, Decimal right, std::uint8_t flip) {
    std::uint64_t big = wordOf(left);
    std::uint64_t small = wordOf(right) ^ flip;
    if (std::rotr(big, 7) < std::rotr(small, 7)) std::swap(big, small);
    const std::uint64_t bigExponent = big & 0x7F;
    const std::uint64_t diff = bigExponent - (small & 0x7F);
    if (diff == bigExponent) [[unlikely]] return addByCases(left, right, flip);
    if (diff >= 16) return {decimalOf(big >> 8, big & kExponentByte), DecStatus::Ok};
    const std::uint64_t x = big & ~kExponentByte;
    std::uint64_t y = small & ~kExponentByte;
    if (((strayNibbles(x) | strayNibbles(y)) != 0) | (std::min(x, y) <= ~kTopNibble)) [[unlikely]] {
        return addByCases(left, right, flip);
    }
    y >>= 4 * diff;
    std::uint64_t carry;
    if (((big ^ small) & kSignBit) == 0) {
        std::uint64_t sum = bcdAdd(x, y, carry);
        // A carry out of d1 shifts the window right by one digit, dropping d16.
        sum = (sum >> (4 * carry)) | (carry << 60);
        return roundWindow(sum, static_cast<int>(bigExponent + carry), big & kSignBit);
    }
    if (x == y) return {kZero, DecStatus::Ok};
    // Subtraction adds the ten's complement, 10^16 - y, and drops the carry it always makes;
    // cancellation shifts zeros in from the right.
    std::uint64_t difference = bcdAdd(x, 0x999999999999999AULL - y, carry);
    const int shift = std::countl_zero(difference) >> 2;
    const int exponent = static_cast<int>(bigExponent) - shift;
    if (exponent < kMinExponent + kExponentBias) return {kZero, DecStatus::Ok};
    return roundWindow(difference << (4 * shift), exponent, big & kSignBit);
}

// What the operators' first path leaves: zeros, which programs add often (a total's first
// term), taken before anything else as addByCases takes them (a right operand whose exponent
// byte is the sign bit alone turns into zero when flipped); the rest by addSigned.
[[gnu::noinline]] inline DecResult addGeneral(Decimal left, Decimal right, std::uint8_t flip) {
    const std::uint8_t rightTop = right.bytes[7];
    if (rightTop == 0 || rightTop == flip) return {left, DecStatus::Ok};
    if (left.bytes[7] == 0) {
        right.bytes[7] = rightTop ^ flip;
        return {right, DecStatus::Ok};
    }
    return addSigned(left, right, flip);
}

// The sum of two well-formed 16-digit windows x and y (low byte of x clear), taken on their
// top fifteen digits: the sixteenth never reaches the rounding digit of a sum (x's is 0, so it
// cannot carry), and without it the carry out of d1 lands in the top nibble instead of past
// bit 63. Every nibble but the top one comes out 0-9; the top one is that carry.
[[nodiscard]] inline std::uint64_t bcdSumTop(std::uint64_t x, std::uint64_t y) {
    const std::uint64_t biased = (x >> 4) + 0x0666666666666666ULL;
    const std::uint64_t raw = biased + (y >> 4);
    // Bit 4i of carries is the carry out of nibble i.
    const std::uint64_t carries = (biased ^ (y >> 4) ^ raw) >> 4;
    return raw - (~carries & 0x0111111111111111ULL) * 6;
}

// x - y for 16-digit packed BCD with x >= y, every nibble 0-9: the binary difference, less 6 in
// each nibble that borrowed (it holds 16 too many, and 6..15 less 6 cannot borrow again).
[[nodiscard]] inline std::uint64_t bcdDifference(std::uint64_t x, std::uint64_t y) {
    const std::uint64_t raw = x - y;
    // Bit 4i of borrows is the borrow out of nibble i.
    const std::uint64_t borrows = (x ^ y ^ raw) >> 4;
    return raw - (borrows & 0x0111111111111111ULL) * 6;
}

// addSigned, with the commonest cases taken first: two well-formed numbers,
// exponents less than 16 apart, whose result does not round up to one more
// digit. The window's top fourteen digits, rounded on d15, are then the result,
// after the one-digit shift of a carry out of d1 (a sum) or the normalising
// shift (a difference); what the smaller operand loses past d16 it loses in
// addSigned too, which keeps no sticky digit. A counter and its step, a total
// and its term have the larger exponent on the left: one unsigned compare of
// the exponents' difference finds that, the other order costs a second one,
// and a zero (exponent bits 0 on the smaller side) goes to addGeneral. The
// branches follow what programs do (no carry out of d1, no cancellation) and
// cost little on random operands, where each is taken about half the time.
[[gnu::always_inline]] inline DecResult addCommonFirst(Decimal left, Decimal right, std::uint8_t flip) {
    // Well formed first, on the words in memory order (the nibble test does not care, the
    // exponent byte is the top one and d1 lies in bits 4-7).
    std::uint64_t l;
    std::uint64_t r;
    std::memcpy(&l, left.bytes.data(), 8);
    std::memcpy(&r, right.bytes.data(), 8);
    const std::uint64_t stray = (l & ((l << 1) | (l << 2))) | (r & ((r << 1) | (r << 2)));
    if (((stray & 0x0088888888888888ULL) != 0) | ((l & 0xF0) == 0) | ((r & 0xF0) == 0)) [[unlikely]] {
        return addGeneral(left, right, flip);
    }
    std::uint64_t big = __builtin_bswap64(l);
    std::uint64_t small = __builtin_bswap64(r) ^ flip;
    std::uint64_t apart = (big & 0x7F) - (small & 0x7F);
    if (apart >= 16) {
        apart = 0 - apart;
        if (apart >= 16) return addGeneral(left, right, flip);
        std::swap(big, small);
    }
    if ((small & 0x7F) == 0) return addGeneral(left, right, flip);
    std::uint64_t x = big & ~kExponentByte;
    std::uint64_t y = (small & ~kExponentByte) >> (4 * apart);
    std::uint64_t top = big & kExponentByte;
    std::uint64_t digits;  // d1..d14 and the rounding digit in nibbles 14..0
    if (((big ^ small) & kSignBit) == 0) {
        digits = bcdSumTop(x, y);
        if ((digits >> 60) != 0) {
            // A carry out of d1: one digit more, unless E = +63 already.
            if ((big & 0x7F) == 0x7F) [[unlikely]] return addGeneral(left, right, flip);
            digits >>= 4;
            ++top;
        }
    } else {
        // The larger magnitude gives the sign; only equal exponents can put it on the
        // smaller side.
        if (x < y) {
            std::swap(x, y);
            top = (top & 0x7F) | (small & kSignBit);
        }
        if (x == y) return {kZero, DecStatus::Ok};
        digits = bcdDifference(x, y);
        if ((digits >> 60) == 0) {
            // Cancellation: zeros shift in from the right.
            const auto shift = static_cast<unsigned>(std::countl_zero(digits)) & ~3u;
            top -= shift >> 2;
            // Below E = -63 the exponent bits wrap or reach 0.
            if ((top & 0x7F) - 1 >= (big & 0x7F)) [[unlikely]] return addGeneral(left, right, flip);
            digits <<= shift;
        }
        digits >>= 4;
    }
    if ((digits & 0xF) < 5) return {decimalOf(digits >> 4, top), DecStatus::Ok};
    // Half away from zero; 99..9 becoming 100..0 is left to the general kernel.
    const std::uint64_t m = bcdIncrement(digits >> 4, 1);
    if ((m >> 56) != 0) [[unlikely]] return addGeneral(left, right, flip);
    return {decimalOf(m, top), DecStatus::Ok};
}

// numerator / d for a quotient known to fit 64 bits: one hardware division
// where there is one (the quotients here are at most 10^14, so it cannot
// fault), instead of the library's 128-bit division.
[[nodiscard]] inline std::uint64_t divideNarrow(unsigned __int128 numerator, std::uint64_t d) {
#if defined(__x86_64__)
    std::uint64_t quotient;
    std::uint64_t remainder;
    asm("divq %[d]"
        : "=a"(quotient), "=d"(remainder)
        : [d] "rm"(d), "a"(static_cast<std::uint64_t>(numerator)), "d"(static_cast<std::uint64_t>(numerator >> 64))
        : "cc");
    (void)remainder;
    return quotient;
#else
    return static_cast<std::uint64_t>(numerator / d);
#endif
}

}  // namespace detail

inline DecResult addDecimal(Decimal left, Decimal right) { return detail::addCommonFirst(left, right, 0); }

inline DecResult subtractDecimal(Decimal left, Decimal right) { return detail::addCommonFirst(left, right, kSignBit); }

// The interpreter's + and - operators: the same kernel, inlined into the evaluator's operator
// sites in optimised builds, where that saves the call and the operands' passing (BM4 -2.4 %).
// Unoptimised builds keep the call: there each inlined local has a stack slot of its own, and
// the evaluator's recursion would take more host stack a level than its deepest programs have.
#if defined(__OPTIMIZE__)
#define ZB_OPERATOR_KERNEL [[gnu::always_inline]] inline
#else
#define ZB_OPERATOR_KERNEL inline
#endif
ZB_OPERATOR_KERNEL DecResult addOperator(Decimal left, Decimal right) { return detail::addCommonFirst(left, right, 0); }
ZB_OPERATOR_KERNEL DecResult subtractOperator(Decimal left, Decimal right) {
    return detail::addCommonFirst(left, right, kSignBit);
}
#undef ZB_OPERATOR_KERNEL

inline DecResult multiplyDecimal(Decimal left, Decimal right) {
    using namespace detail;
    const std::uint64_t leftWord = wordOf(left);
    const std::uint64_t rightWord = wordOf(right);
    const std::uint64_t leftTop = leftWord & kExponentByte;
    const std::uint64_t rightTop = rightWord & kExponentByte;
    if (leftTop == 0 || rightTop == 0) return {kZero, DecStatus::Ok};
    const std::uint64_t x = leftWord >> 8;
    const std::uint64_t y = rightWord >> 8;
    if (((strayNibbles(x) | strayNibbles(y)) != 0) | (std::min(x, y) < (std::uint64_t{1} << 52))) [[unlikely]] {
        return multiplySanitized(left, right);
    }
    const std::uint64_t sign = (leftTop ^ rightTop) & kSignBit;
    // Raw exponent sum, still biased once.
    int exponent = static_cast<int>(leftTop & 0x7F) + static_cast<int>(rightTop & 0x7F) - kExponentBias;

    // The exact 27- or 28-digit product from limbs of 6 and 8 digits, as hi * 10^16 + lo with
    // lo below 2 x 10^16.
    constexpr std::uint64_t kLimb = 100'000'000ULL;
    constexpr std::uint64_t kHalfEnd = 100'000'000'000'000ULL;
    std::uint64_t a;
    std::uint64_t b;
    binaryHalvesOfBoth(x, y, a, b);
    const std::uint64_t a1 = a >> 32, a0 = a & 0xFFFFFFFFULL;
    const std::uint64_t b1 = b >> 32, b0 = b & 0xFFFFFFFFULL;
    const std::uint64_t middle = a1 * b0 + a0 * b1;
    const std::uint64_t middleHigh = middle / kLimb;
    const std::uint64_t lo = a0 * b0 + (middle - middleHigh * kLimb) * kLimb;
    const std::uint64_t hi = a1 * b1 + middleHigh;
    // Keep the top 14 digits rounded half away from zero; a product below 10^27 has one digit
    // fewer and the exponent drops by one.
    std::uint64_t m;
    if (hi + (lo >= 10'000'000'000'000'000ULL ? 1 : 0) >= 100'000'000'000ULL) {
        m = hi * 100 + (lo + 50'000'000'000'000ULL) / 100'000'000'000'000ULL;
    } else {
        m = hi * 1000 + (lo + 5'000'000'000'000ULL) / 10'000'000'000'000ULL;
        --exponent;
    }
    if (exponent > kMaxExponent + kExponentBias) return {kZero, DecStatus::Overflow};
    if (exponent < kMinExponent + kExponentBias) return {kZero, DecStatus::Ok};
    if (m == kHalfEnd) [[unlikely]] {
        m = 10'000'000'000'000ULL;
        if (++exponent > kMaxExponent + kExponentBias) return {kZero, DecStatus::Overflow};
    }
    return {decimalOf(bcdOf(m), static_cast<std::uint64_t>(exponent) | sign), DecStatus::Ok};
}

inline DecResult divideDecimal(Decimal dividend, Decimal divisor) {
    using namespace detail;
    const std::uint64_t leftWord = wordOf(dividend);
    const std::uint64_t rightWord = wordOf(divisor);
    const std::uint64_t leftTop = leftWord & kExponentByte;
    const std::uint64_t rightTop = rightWord & kExponentByte;
    if (rightTop == 0) return {kZero, DecStatus::DivisionByZero};
    if (leftTop == 0) return {kZero, DecStatus::Ok};
    const std::uint64_t x = leftWord >> 8;
    const std::uint64_t y = rightWord >> 8;
    if (((strayNibbles(x) | strayNibbles(y)) != 0) | (std::min(x, y) < (std::uint64_t{1} << 52))) [[unlikely]] {
        return divideSanitized(dividend, divisor);
    }
    const std::uint64_t sign = (leftTop ^ rightTop) & kSignBit;
    int exponent = static_cast<int>(leftTop & 0x7F) - static_cast<int>(rightTop & 0x7F) + kExponentBias;
    std::uint64_t a;
    std::uint64_t b;
    binaryHalvesOfBoth(x, y, a, b);
    a = (a >> 32) * 100'000'000ULL + (a & 0xFFFFFFFFULL);
    b = (b >> 32) * 100'000'000ULL + (b & 0xFFFFFFFFULL);
    // The quotient scaled to 14 digits and rounded half away from zero in one division:
    // floor(q + 1/2) = floor((2 a 10^k + b) / 2b).
    std::uint64_t scale = 100'000'000'000'000ULL;
    if (a >= b) {
        ++exponent;
        scale = 10'000'000'000'000ULL;
    }
    const unsigned __int128 numerator = static_cast<unsigned __int128>(2 * a) * scale + b;
    const std::uint64_t d = 2 * b;
    std::uint64_t m = detail::divideNarrow(numerator, d);
    if (exponent > kMaxExponent + kExponentBias) return {kZero, DecStatus::Overflow};
    if (exponent < kMinExponent + kExponentBias) return {kZero, DecStatus::Ok};
    if (m == 100'000'000'000'000ULL) [[unlikely]] {
        m = 10'000'000'000'000ULL;
        if (++exponent > kMaxExponent + kExponentBias) return {kZero, DecStatus::Overflow};
    }
    return {decimalOf(bcdOf(m), static_cast<std::uint64_t>(exponent) | sign), DecStatus::Ok};
}

namespace detail {

// d1..d7 of two mantissas, left's in the high 32-bit lane (bits 56-59 and 24-27 for d1), and
// whether both numbers are nonzero, well formed and that short: d8..d14 zero, d1 nonzero, no
// nibble above 9. Their product is then below 10^14 and exact.
[[nodiscard]] inline bool shortPair(std::uint64_t leftWord, std::uint64_t rightWord, std::uint64_t& pair) {
    pair = ((leftWord >> 4) & 0x0FFFFFFF00000000ULL) | (rightWord >> 36);
    return ((((leftWord | rightWord) & 0x0000000FFFFFFF00ULL) | strayNibbles(pair)) == 0) &&
           (std::min(leftWord, rightWord) >= (std::uint64_t{1} << 60)) &&
           ((leftWord & kExponentByte) * (rightWord & kExponentByte) != 0);
}

// Two 32-bit lanes of packed BCD, up to four digits (bits 0-15 of each) or, with wide, eight, as
// binary.
template <bool wide>
[[nodiscard]] inline std::uint64_t binaryLanes(std::uint64_t v) {
    v -= ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) * 6;
    v -= ((v >> 8) & 0x00FF00FF00FF00FFULL) * 156;
    if constexpr (wide) v -= ((v >> 16) & 0x0000FFFF0000FFFFULL) * 55536;
    return v;
}

// Binary q < 10^8 as 8 packed BCD digits.
[[nodiscard]] inline std::uint64_t bcdOfEight(std::uint32_t q) {
    const std::uint32_t high = q / 10000;
    return (static_cast<std::uint64_t>(kBcdQuads[high]) << 16) | kBcdQuads[q - high * 10000];
}

// A short path's 14 BCD digits and raw exponent as the result, false where the exponent left
// the range and the general kernel must settle overflow or underflow.
[[nodiscard]] inline bool shortResult(std::uint64_t m, int exponent, std::uint64_t leftWord, std::uint64_t rightWord,
                                      DecResult& result) {
    if ((exponent < kMinExponent + kExponentBias) | (exponent > kMaxExponent + kExponentBias)) return false;
    const std::uint64_t sign = (leftWord ^ rightWord) & kSignBit;
    result = {decimalOf(m, static_cast<std::uint64_t>(exponent) | sign), DecStatus::Ok};
    return true;
}

[[gnu::noinline]] inline DecResult multiplyGeneral(Decimal left, Decimal right) { return multiplyDecimal(left, right); }
[[gnu::noinline]] inline DecResult divideGeneral(Decimal dividend, Decimal divisor) {
    return divideDecimal(dividend, divisor);
}

// multiplyDecimal, with operands of at most seven digits first: a product of 13 or 14 digits
// that needs no rounding; of at most four digits, one of 7 or 8 digits that needs half the
// conversion back; of at most two (matrix entries, small factors), one of 3 or 4 digits, a
// single quad. A zero is answered here too.
[[nodiscard]] inline DecResult multiplyShortFirst(Decimal left, Decimal right) {
    const std::uint64_t leftWord = wordOf(left);
    const std::uint64_t rightWord = wordOf(right);
    std::uint64_t pair;
    if (shortPair(leftWord, rightWord, pair)) {
        int exponent = static_cast<int>(leftWord & 0x7F) + static_cast<int>(rightWord & 0x7F) - kExponentBias;
        std::uint64_t m;
        if (((leftWord | rightWord) & 0x00FFFFF000000000ULL) == 0) {
            // d3..d7 zero too: two digits each, a product of 3 or 4 digits, one quad.
            const std::uint64_t bytes = pair >> 20;  // d1 d2 at the bottom of each lane
            const std::uint64_t halves = bytes - ((bytes >> 4) & 0x0000000F0000000FULL) * 6;
            auto p = static_cast<std::uint32_t>((halves >> 32) * (halves & 0xFF));
            if (p < 1000) {
                p *= 10;
                --exponent;
            }
            m = static_cast<std::uint64_t>(kBcdQuads[p]) << 40;
        } else if (((leftWord | rightWord) & 0x0000FFF000000000ULL) == 0) {
            // d5..d7 zero too: d1..d4 slide to the bottom of each lane.
            const std::uint64_t halves = binaryLanes<false>(pair >> 12);
            auto p = static_cast<std::uint32_t>((halves >> 32) * (halves & 0xFFFF));
            if (p < 10'000'000U) {
                p *= 10;
                --exponent;
            }
            m = bcdOfEight(p) << 24;
        } else {
            const std::uint64_t halves = binaryLanes<true>(pair);
            std::uint64_t p = (halves >> 32) * (halves & 0xFFFFFFFFULL);
            if (p < 10'000'000'000'000ULL) {
                p *= 10;
                --exponent;
            }
            m = bcdOf(p);
        }
        if (DecResult result; shortResult(m, exponent, leftWord, rightWord, result)) return result;
    } else if (((leftWord & kExponentByte) == 0) | ((rightWord & kExponentByte) == 0)) {
        // A zero, whatever the other operand's bytes: the general kernel's first answer too.
        return {kZero, DecStatus::Ok};
    }
    return multiplyGeneral(left, right);
}

// divideDecimal, with operands of at most seven digits first. A quotient of at most eight
// digits is exact, found by a 64-bit division that leaves no remainder, and needs half the
// conversion back; any other takes the general kernel's one rounding division.
[[nodiscard]] inline DecResult divideShortFirst(Decimal dividend, Decimal divisor) {
    const std::uint64_t leftWord = wordOf(dividend);
    const std::uint64_t rightWord = wordOf(divisor);
    std::uint64_t pair;
    if (shortPair(leftWord, rightWord, pair)) {
        const std::uint64_t halves = binaryLanes<true>(pair);
        const std::uint64_t a = halves >> 32;
        const std::uint64_t b = halves & 0xFFFFFFFFULL;
        int exponent = static_cast<int>(leftWord & 0x7F) - static_cast<int>(rightWord & 0x7F) + kExponentBias;
        // a / b lies strictly between 0.1 and 10: q has 7 digits, or 8 from a >= b on.
        const std::uint64_t q = a * 10'000'000ULL / b;
        std::uint64_t m;
        if (q * b == a * 10'000'000ULL) {
            const bool eight = q >= 10'000'000ULL;
            exponent += eight;
            m = bcdOfEight(static_cast<std::uint32_t>(q)) << (eight ? 24 : 28);
        } else {
            std::uint64_t scale = 100'000'000'000'000ULL;
            if (a >= b) {
                ++exponent;
                scale = 10'000'000'000'000ULL;
            }
            // Below 10^14: reaching it would take a divisor of more than seven digits.
            m = bcdOf(divideNarrow(static_cast<unsigned __int128>(2 * a) * scale + b, 2 * b));
        }
        if (DecResult result; shortResult(m, exponent, leftWord, rightWord, result)) return result;
    }
    return divideGeneral(dividend, divisor);
}

}  // namespace detail

// The same results, for the interpreter's * and / operators, whose operands are mostly short:
// counters, small constants and their quotients.
inline DecResult multiplyOperator(Decimal left, Decimal right) { return detail::multiplyShortFirst(left, right); }
inline DecResult divideOperator(Decimal dividend, Decimal divisor) {
    return detail::divideShortFirst(dividend, divisor);
}

namespace detail {
// decimalToUnsigned for every number: zeros, fractions, five digits, the refusals, malformed
// bytes.
[[nodiscard]] UnsignedResult unsignedByCases(const Decimal& d);
}  // namespace detail

inline UnsignedResult decimalToUnsigned(const Decimal& d) {
    const unsigned integerDigits = static_cast<unsigned>(d.bytes[7]) - kExponentBias;  // a sign wraps above 4
    if (integerDigits - 1 < 4) {
        // d1..d4, of which the top integerDigits count, none above 9. A leading zero needs no
        // check: normalising it away keeps the whole part.
        std::uint32_t v = ((std::uint32_t{d.bytes[0]} << 8) | d.bytes[1]) >> (4 * (4 - integerDigits));
        if (detail::strayNibbles(v) == 0) {
            v -= ((v >> 4) & 0x0F0Fu) * 6u;  // two bytes of 0..99
            return {static_cast<std::uint16_t>(v - (v >> 8) * 156u), DecStatus::Ok};
        }
    }
    return detail::unsignedByCases(d);
}

inline Ordering compareDecimal(const Decimal& left, const Decimal& right) {
    // One signed key per number orders them all: exponent bits then mantissa digits for the
    // magnitude, complemented (-m - 1) for a negative number, so even a malformed negative with
    // exponent bits 0 stays below zero. A zero's key is 0 and its mantissa never counts.
    auto key = [](const Decimal& d) {
        const std::uint64_t w = std::rotr(detail::wordOf(d), 8);  // the exponent byte on top
        // The sign bit spread over the 63 bits below it complements a negative magnitude.
        const std::uint64_t k = w ^ (static_cast<std::uint64_t>(static_cast<std::int64_t>(w) >> 63) >> 1);
        // Only a zero, whose sign bit is clear, lies below the lowest exponent byte.
        const std::uint64_t zero = 0 - static_cast<std::uint64_t>(w < (std::uint64_t{1} << 56));
        return static_cast<std::int64_t>(k & ~zero);
    };
    const std::int64_t l = key(left);
    const std::int64_t r = key(right);
    return static_cast<Ordering>((l > r) - (l < r));
}

}  // namespace decimal
