// Conversions between Decimal and the machine integers that statements need: unsigned 16-bit,
// the signed 16-bit range -32767..32767 and unsigned 24-bit longs. Every conversion from Decimal
// truncates toward zero.
#include "decimal/decimal.h"
#include "decimal/digits.h"

namespace decimal {

using namespace detail;

namespace {

// The integer part d1..dE of a nonzero, non-negative number with 1 <= E <= 14.
std::uint64_t integerPart(const Decimal& d, int exponent) {
    std::uint64_t m;
    if (!loadWellFormed(d, m)) [[unlikely]] {
        const Decimal clean = sanitized(d);
        if (clean.bytes[7] == 0) return 0;
        m = loadMantissa(clean);
        exponent = exponentOf(clean);
        if (exponent <= 0) return 0;
    }
    return m / kPow10[static_cast<std::size_t>(kDigits - exponent)];
}

// 0 .. 2^32 - 1 exactly.
Decimal fromMachineInteger(std::uint32_t value) {
    if (value == 0) return kZero;
    const int digits = countDigits(value);
    const std::uint64_t m = value * kPow10[static_cast<std::size_t>(kDigits - digits)];
    return packDecimal(m, static_cast<std::uint8_t>(digits + kExponentBias));
}

}  // namespace

UnsignedResult detail::unsignedByCases(const Decimal& d) {
    const std::uint8_t top = d.bytes[7];
    if (top == 0) return {0, DecStatus::Ok};
    if (top & kSignBit) return {0, DecStatus::OutOfBounds};
    const int exponent = exponentOf(d);
    if (exponent <= 0) return {0, DecStatus::Ok};
    if (exponent >= 6) return {0, DecStatus::OutOfBounds};
    const std::uint64_t value = integerPart(d, exponent);
    if (value > 0xFFFF) return {0, DecStatus::OutOfBounds};
    return {static_cast<std::uint16_t>(value), DecStatus::Ok};
}

SignedResult decimalToSigned(const Decimal& d) {
    Decimal magnitude = d;
    magnitude.bytes[7] &= static_cast<std::uint8_t>(~kSignBit);
    const UnsignedResult u = decimalToUnsigned(magnitude);
    if (u.status != DecStatus::Ok || u.value >= 32768) return {0, DecStatus::OutOfBounds};
    const int value = isNegative(d) ? -static_cast<int>(u.value) : static_cast<int>(u.value);
    return {static_cast<std::int16_t>(value), DecStatus::Ok};
}

LongResult decimalToLong(const Decimal& d) {
    const std::uint8_t top = d.bytes[7];
    // Non-negative with E <= 4 goes the 16-bit way; E >= 9 or any negative number is refused.
    if (top < 0x45) {
        const UnsignedResult u = decimalToUnsigned(d);
        return {u.value, u.status};
    }
    if (top > 0x48) return {0, DecStatus::OutOfBounds};
    const std::uint64_t value = integerPart(d, exponentOf(d));
    if (value >= kLongLimit) return {0, DecStatus::OutOfBounds};
    return {static_cast<std::uint32_t>(value), DecStatus::Ok};
}

Decimal unsignedToDecimal(std::uint16_t value) { return fromMachineInteger(value); }

Decimal longToDecimal(std::uint32_t value) { return fromMachineInteger(value); }

}  // namespace decimal
