// The four arithmetic operations and comparison.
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

namespace {

// left + right, where right already carries the sign it is to be added with.
DecResult addSigned(Decimal left, Decimal right) {
    // 1.-3. A zero operand gives the other one back, unchanged and unrounded.
    if (right.bytes[7] == 0) return {left, DecStatus::Ok};
    if (left.bytes[7] == 0) return {right, DecStatus::Ok};

    // 4. Alignment: an exponent difference of 16 or more leaves the larger operand untouched.
    const int leftExp = left.bytes[7] & 0x7F;
    const int rightExp = right.bytes[7] & 0x7F;
    const int diff = leftExp - rightExp;
    if (diff >= 16) return {left, DecStatus::Ok};
    if (diff <= -16) return {right, DecStatus::Ok};

    std::uint64_t leftMantissa;
    std::uint64_t rightMantissa;
    if (!loadWellFormed(left, leftMantissa) | !loadWellFormed(right, rightMantissa)) [[unlikely]] {
        return addSigned(sanitized(left), sanitized(right));
    }
    std::uint64_t x = leftMantissa * 100;
    std::uint64_t y = rightMantissa * 100;
    int exponent = leftExp;
    if (diff > 0) {
        y = dividePow10(y, diff);
    } else if (diff < 0) {
        x = dividePow10(x, -diff);
        exponent = rightExp;
    }

    const std::uint8_t leftSign = left.bytes[7] & kSignBit;
    const std::uint8_t rightSign = right.bytes[7] & kSignBit;
    std::uint64_t sum;
    std::uint8_t sign;
    if (leftSign == rightSign) {
        // 5. A carry out of d1 shifts the window right by one digit, dropping d16.
        sum = x + y;
        sign = leftSign;
        if (sum >= kWindowEnd) {
            sum /= 10;
            if (++exponent > kBiasedMax) return {kZero, DecStatus::Overflow};
        }
    } else {
        // 6. The larger magnitude gives the sign; cancellation shifts zeros in from the right.
        if (x == y) return {kZero, DecStatus::Ok};
        if (x > y) {
            sum = x - y;
            sign = leftSign;
        } else {
            sum = y - x;
            sign = rightSign;
        }
        if (sum < kWindowLow) {
            const int shift = 16 - countDigits(sum);
            sum *= kPow10[static_cast<std::size_t>(shift)];
            exponent -= shift;
            if (exponent < kBiasedMin) return {kZero, DecStatus::Ok};
        }
    }
    // 7. Round on d15 and store.
    return roundAndPack(sum, exponent, sign);
}

}  // namespace

DecResult addDecimal(Decimal left, Decimal right) { return addSigned(left, right); }

DecResult subtractDecimal(Decimal left, Decimal right) { return addSigned(left, negateDecimal(right)); }

DecResult multiplyDecimal(Decimal left, Decimal right) {
    if (left.bytes[7] == 0 || right.bytes[7] == 0) return {kZero, DecStatus::Ok};
    std::uint64_t a;
    std::uint64_t b;
    if (!loadWellFormed(left, a) | !loadWellFormed(right, b)) [[unlikely]] {
        return multiplyDecimal(sanitized(left), sanitized(right));
    }
    const std::uint8_t sign = (left.bytes[7] ^ right.bytes[7]) & kSignBit;
    // Raw exponent sum, still biased once.
    int exponent = (left.bytes[7] & 0x7F) + (right.bytes[7] & 0x7F) - kExponentBias;

    // The exact 27- or 28-digit product in base 10^7 limbs, then as hi * 10^14 + lo.
    constexpr std::uint64_t kLimb = 10'000'000ULL;
    const std::uint64_t a1 = a / kLimb, a0 = a - a1 * kLimb;
    const std::uint64_t b1 = b / kLimb, b0 = b - b1 * kLimb;
    const std::uint64_t c0 = a0 * b0;
    const std::uint64_t c1 = a1 * b0 + a0 * b1;
    const std::uint64_t c2 = a1 * b1;
    const std::uint64_t c1High = c1 / kLimb;
    std::uint64_t lo = c0 + (c1 - c1High * kLimb) * kLimb;
    std::uint64_t hi = c2 + c1High;
    if (lo >= kMantissaEnd) {
        lo -= kMantissaEnd;
        ++hi;
    }
    // The window is the product's top 16 digits; a product below 10^27 (mantissa product below
    // 0.1) has one digit fewer and the exponent drops by one.
    std::uint64_t window;
    if (hi >= kMantissaLow) {
        window = hi * 100 + lo / 1'000'000'000'000ULL;
    } else {
        window = hi * 1000 + lo / 100'000'000'000ULL;
        --exponent;
    }
    if (exponent > kBiasedMax) return {kZero, DecStatus::Overflow};
    if (exponent < kBiasedMin) return {kZero, DecStatus::Ok};
    return roundAndPack(window, exponent, sign);
}

namespace {

// floor(numerator / divisor) where the quotient is known to fit 64 bits.
inline std::uint64_t divideWide(U128 numerator, std::uint64_t divisor) {
#if defined(__x86_64__)
    std::uint64_t quotient;
    std::uint64_t remainder;
    const auto low = static_cast<std::uint64_t>(numerator);
    const auto high = static_cast<std::uint64_t>(numerator >> 64);
    asm("divq %[d]" : "=a"(quotient), "=d"(remainder) : [d] "rm"(divisor), "a"(low), "d"(high) : "cc");
    (void)remainder;
    return quotient;
#else
    return static_cast<std::uint64_t>(numerator / divisor);
#endif
}

}  // namespace

DecResult divideDecimal(Decimal dividend, Decimal divisor) {
    if (divisor.bytes[7] == 0) return {kZero, DecStatus::DivisionByZero};
    if (dividend.bytes[7] == 0) return {kZero, DecStatus::Ok};
    std::uint64_t a;
    std::uint64_t b;
    if (!loadWellFormed(dividend, a) | !loadWellFormed(divisor, b)) [[unlikely]] {
        return divideDecimal(sanitized(dividend), sanitized(divisor));
    }
    const std::uint8_t sign = (dividend.bytes[7] ^ divisor.bytes[7]) & kSignBit;
    // Q = E(left) - E(right) (+1 when the dividend's mantissa is not below the divisor's).
    int exponent = (dividend.bytes[7] & 0x7F) - (divisor.bytes[7] & 0x7F) + kExponentBias;
    // 15 significant quotient digits: the 15th decides the rounding, the rest cannot matter.
    std::uint64_t q15;
    if (a >= b) {
        ++exponent;
        q15 = divideWide(static_cast<U128>(a) * kPow10[14], b);
    } else {
        q15 = divideWide(static_cast<U128>(a) * kPow10[15], b);
    }
    if (exponent > kBiasedMax) return {kZero, DecStatus::Overflow};
    if (exponent < kBiasedMin) return {kZero, DecStatus::Ok};
    // q15 * 10 is the 16-digit window with d16 = 0.
    return roundAndPack(q15 * 10, exponent, sign);
}

Ordering compareDecimal(const Decimal& left, const Decimal& right) {
    // One signed key per number orders them all: the magnitude key is exponent byte then the
    // mantissa bytes, as compared bytewise; zero's key is 0 whatever its mantissa holds, and a
    // negative key is shifted down by one so even a malformed negative with exponent bits 0
    // stays below zero.
    auto key = [](const Decimal& d) -> std::int64_t {
        std::uint64_t raw;
        std::memcpy(&raw, d.bytes.data(), 8);
        raw = __builtin_bswap64(raw);  // bytes[0] on top
        const std::uint8_t top = d.bytes[7];
        if (top == 0) return 0;
        const std::uint64_t magnitude = (static_cast<std::uint64_t>(top & 0x7F) << 56) | (raw >> 8);
        const auto m = static_cast<std::int64_t>(magnitude);
        return (top & kSignBit) ? -m - 1 : m;
    };
    const std::int64_t l = key(left);
    const std::int64_t r = key(right);
    return l < r ? Ordering::Below : (l > r ? Ordering::Above : Ordering::Equal);
}

}  // namespace decimal
