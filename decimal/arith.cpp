// Building numbers from integers, and the cleaning of malformed operands behind the inline
// arithmetic of decimal/bcd.h.
//
// Addition and subtraction work in a 16-digit window (d1..d14 and the guard pair): the operand
// with the smaller exponent is shifted right inside the window and whatever falls off is lost,
// with no sticky digit. Multiplication and division produce the exact result rounded half away
// from zero to 14 digits. All of them round on d15 only.
#include "decimal/decimal.h"
#include "decimal/digits.h"

namespace decimal {

using namespace detail;

namespace detail {

Decimal sanitized(const Decimal& d) {
    if (d.bytes[7] == 0) return kZero;
    Decimal c = d;
    for (std::size_t i = 0; i < 7; ++i) {
        std::uint8_t hi = c.bytes[i] >> 4;
        std::uint8_t lo = c.bytes[i] & 0x0F;
        if (hi > 9) hi = 9;
        if (lo > 9) lo = 9;
        c.bytes[i] = static_cast<std::uint8_t>((hi << 4) | lo);
    }
    std::uint64_t m = loadMantissa(c);
    if (m == 0) return kZero;
    int biased = c.bytes[7] & 0x7F;
    while (m < kMantissaLow) {
        m *= 10;
        --biased;
    }
    if (biased < kBiasedMin) return kZero;
    return packDecimal(m, static_cast<std::uint8_t>(biased | (c.bytes[7] & kSignBit)));
}

}  // namespace detail

std::uint64_t mantissaOf(const Decimal& d) { return loadMantissa(d); }

DecResult makeDecimal(bool negative, std::uint64_t mantissa, int exponent) {
    if (mantissa == 0) return {kZero, DecStatus::Ok};
    const int digits = countDigits(mantissa);
    std::uint64_t window;
    if (digits <= 16) {
        window = mantissa * kPow10[static_cast<std::size_t>(16 - digits)];
    } else {
        // Digits past d16 cannot change a decision made on d15.
        window = mantissa / kPow10[static_cast<std::size_t>(digits - 16)];
    }
    const long long e = static_cast<long long>(exponent) + (digits - kDigits);
    if (e > kMaxExponent) return {kZero, DecStatus::Overflow};
    if (e < kMinExponent) return {kZero, DecStatus::Ok};
    return roundAndPack(window, static_cast<int>(e) + kExponentBias, negative ? kSignBit : 0);
}

Decimal decimalFromInteger(std::int64_t value) {
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // At most 19 digits: never overflows.
    return makeDecimal(negative, magnitude, kDigits).value;
}

namespace detail {

// Malformed operands, cleaned: the inline paths take them again and now pass.
DecResult addSanitized(Decimal left, Decimal right) { return addByCases(sanitized(left), sanitized(right), 0); }

DecResult multiplySanitized(Decimal left, Decimal right) {
    return multiplyDecimal(sanitized(left), sanitized(right));
}

DecResult divideSanitized(Decimal dividend, Decimal divisor) {
    return divideDecimal(sanitized(dividend), sanitized(divisor));
}

}  // namespace detail

}  // namespace decimal
