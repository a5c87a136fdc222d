// expr/sum_memo.h: X + 1, X + 2 ... as a counter climbs (K = K + 1): the addition of a small
// whole literal to the number the same addition gave last, done on the bytes as they lie.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

#include "core/expr_state.h"
#include "decimal/decimal.h"

namespace expr {

// The units digit's place in a positive well-formed number (no stray nibble, d1 not 0) of
// exponent 1 to 14, as a one there among the bytes as they lie; 0 for any other number.
[[nodiscard]] inline std::uint64_t unitsDigitUnit(std::uint64_t word) {
    using namespace decimal::detail;
    const auto exponent = static_cast<unsigned>(word & kExponentByte) - (decimal::kExponentBias + 1);
    if (exponent > 13) return 0;
    const std::uint64_t digits = word & ~kExponentByte;
    if ((strayNibbles(digits) != 0) | ((digits >> 60) == 0)) return 0;
    return __builtin_bswap64(std::uint64_t{1} << (60 - 4 * exponent));   // d1 at bits 60-63
}

// The sum's bytes where the memo's addition applies to these bytes, a units digit that takes
// the literal without a carry: exactly what the addition gives then, for the digits below and
// above it stay and the exponent with them.
[[gnu::always_inline]] inline bool memoSum(SumMemo& memo, std::uint64_t left, std::uint64_t literal,
                                           std::uint64_t& sum) {
    if ((left != memo.sum) | (literal != memo.literal) | ((left & memo.digitMask) > memo.most)) [[unlikely]]
        return false;
    sum = left + memo.add;
    memo.sum = sum;
    return true;
}

// After the addition of a literal to left gave sum, where the memo did not apply: keeps it
// where the literal is a whole 1 to 9, the sum has a units digit the next such addition can
// take the literal into, and left was a sum given before (by the memo, or the last one it
// missed): a counter, not I + 3 over a counter that something else moves.
inline void rememberSum(SumMemo& memo, const decimal::Decimal& left, const decimal::Decimal& sum,
                        const decimal::Decimal& literal) {
    using namespace decimal::detail;
    std::uint64_t before = 0;
    std::memcpy(&before, left.bytes.data(), 8);
    const bool counting = (before == memo.sum) | (before == memo.missed);
    std::memcpy(&memo.missed, sum.bytes.data(), 8);
    if (!counting) return;
    const std::uint64_t l = wordOf(literal);
    const std::uint64_t digit = l >> 60;
    if ((l & ~kTopNibble) != decimal::kExponentBias + 1u || digit == 0 || digit > 9) return;
    const std::uint64_t unit = unitsDigitUnit(wordOf(sum));
    if (unit == 0) return;
    std::memcpy(&memo.sum, sum.bytes.data(), 8);
    std::memcpy(&memo.literal, literal.bytes.data(), 8);
    memo.add = digit * unit;
    memo.digitMask = 15 * unit;
    memo.most = (9 - digit) * unit;
}

}  // namespace expr
