// The numeric built-ins that are not transcendental: integer parts and digit rounding, which work
// on the mantissa digits directly; sign transfer and MOD; the MIN/MAX choice; POLY's evaluation;
// and the random-number generator.
#include <bit>

#include "decimal/math.h"
#include "decimal/unpacked.h"

namespace decimal {

namespace {

constexpr std::uint64_t kMantissaLow = 10'000'000'000'000ULL;   // 10^13
constexpr std::uint64_t kMantissaEnd = 100'000'000'000'000ULL;  // 10^14

constexpr std::uint64_t powerOfTen(int k) {
    std::uint64_t p = 1;
    while (k-- > 0) p *= 10;
    return p;
}

// The generator's mask and its number of shifts per result.
constexpr std::uint8_t kRandomMask = 0x4B;
constexpr int kRandomShifts = 19;

}  // namespace

namespace detail {

Decimal intByWorkingForm(Decimal x) { return pack(intUnpacked(unpack(wellFormedCopy(x)))); }

}  // namespace detail

namespace {

// The 14 digits of a well-formed nonzero word (exponent byte cleared off), or false for a zero
// or malformed bytes, which the general paths repair first.
bool wellFormedDigits(std::uint64_t word, std::uint64_t& digits) {
    digits = word >> 8;
    return ((word & detail::kExponentByte) != 0) & (detail::strayNibbles(digits) == 0) & ((digits >> 52) != 0);
}

// A well-formed whole number of 1 to 13 digits as a binary integer: the digits past the point
// are all zero, and the integer digits, moved down, are its BCD.
bool wholeNumber(const Decimal& d, std::uint64_t& value) {
    const std::uint64_t word = detail::wordOf(d);
    std::uint64_t digits;
    if (!wellFormedDigits(word, digits)) return false;
    const int e = static_cast<int>(word & 0x7F) - kExponentBias;
    if (e < 1 || e > kDigits - 1) return false;
    const int fraction = 4 * (kDigits - e);
    if ((digits & ((std::uint64_t{1} << fraction) - 1)) != 0) return false;
    value = detail::binaryOf(digits >> fraction);
    return true;
}

// A whole number's BCD (below 10^14) as its normalised Decimal: the leading zero nibbles give
// the shift that brings d1 to the top and the number of digits.
Decimal fromWholeBcd(std::uint64_t bcd) {
    if (bcd == 0) return kZero;
    const unsigned zeros = static_cast<unsigned>(std::countl_zero(bcd)) & ~3u;
    return detail::decimalOf((bcd << zeros) >> 8, kExponentBias + 16 - zeros / 4);
}

// The BCD of the magnitude of a whole number of one to eight digits with d1 != 0, or false:
// the digits past the point are zero and the eight-digit window above them holds the number.
// Counters, subscripts and the divisors of MOD nearly always are such numbers.
[[gnu::always_inline]] inline bool shortWholeDigits(std::uint64_t word, std::uint32_t& bcd) {
    const auto integerDigits = static_cast<unsigned>(word & 0x7F) - kExponentBias;
    if (integerDigits - 1 >= 8) return false;  // a zero or an exponent byte of 0x80 wraps too
    const std::uint64_t digits = word >> 8;
    const unsigned fraction = 4 * (kDigits - integerDigits);  // 24..52 bits
    if ((digits & ((std::uint64_t{1} << fraction) - 1)) != 0 || (digits >> 52) == 0) return false;
    bcd = static_cast<std::uint32_t>(digits >> fraction);
    return true;
}

}  // namespace

Decimal intDecimal(Decimal x) {
    const std::uint64_t word = detail::wordOf(x);
    std::uint64_t digits;
    if (!wellFormedDigits(word, digits)) return detail::intByWorkingForm(x);
    const std::uint64_t top = word & detail::kExponentByte;
    const int e = static_cast<int>(top & 0x7F) - kExponentBias;
    if (e >= kDigits) return x;
    const bool negative = (top & kSignBit) != 0;
    if (e <= 0) return negative ? kMinusOne : kZero;
    const int fraction = 4 * (kDigits - e);
    const std::uint64_t kept = digits & ~((std::uint64_t{1} << fraction) - 1);
    if (kept == digits) return x;
    if (!negative) return detail::decimalOf(kept, top);
    // Below a negative number lies its magnitude's whole part plus one; 99.5 carries to 100,
    // one digit more.
    std::uint64_t up = detail::bcdIncrement(kept >> fraction, 1) << fraction;
    const std::uint64_t carry = up >> 56;
    up >>= 4 * carry;
    return detail::decimalOf(up, top + carry);
}

Decimal fixDecimal(Decimal x) {
    const Decimal floor = intDecimal(absDecimal(x));
    return isNegative(x) ? negateDecimal(floor) : floor;
}

Decimal ceilDecimal(Decimal x) { return negateDecimal(intDecimal(negateDecimal(x))); }

Decimal fracDecimal(Decimal x) {
    x = wellFormedCopy(x);
    // x - INT(x) never leaves the range of x: no status can arise.
    return subtractDecimal(x, intDecimal(x)).value;
}

Decimal absDecimal(Decimal x) {
    x.bytes[7] &= static_cast<std::uint8_t>(~kSignBit);
    return x;
}

Decimal roundDecimal(Decimal x) {
    // x + 0.5 cannot overflow: from 10^16 on, the half is too small to be added at all.
    return intDecimal(addDecimal(x, kHalf).value);
}

DecResult roundDigits(Decimal x, std::uint16_t n) {
    // 1. Zero digits is no rounding at all.
    if (n == 0) return {kZero, DecStatus::OutOfBounds};
    x = wellFormedCopy(x);
    if (n >= kDigits || isZero(x)) return {x, DecStatus::Ok};
    // 2. Clear d(n+1)..d14; only d(n+1) decides, half up on the magnitude.
    const std::uint64_t m = mantissaOf(x);
    const std::uint64_t unit = powerOfTen(kDigits - n);
    const std::uint64_t firstDropped = (m / (unit / 10)) % 10;
    std::uint64_t kept = m - m % unit;
    int e = exponentOf(x);
    if (firstDropped >= 5) {
        kept += unit;
        if (kept == kMantissaEnd) {
            kept = kMantissaLow;
            if (++e > kMaxExponent) return {kZero, DecStatus::OutOfBounds};
        }
    }
    return {detail::pack({kept, e, isNegative(x) ? 1u : 0u}), DecStatus::Ok};
}

Decimal sgnDecimal(Decimal x) {
    if (isZero(x)) return kZero;
    return isNegative(x) ? kMinusOne : kOne;
}

Decimal sgnFunction(Decimal a, Decimal b) {
    if (isZero(b)) return kZero;
    b.bytes[7] = static_cast<std::uint8_t>((b.bytes[7] & ~kSignBit) | (a.bytes[7] & kSignBit));
    return b;
}

Decimal sgnOperator(Decimal a, Decimal b) { return sgnFunction(b, a); }

DecResult modDecimal(Decimal a, Decimal b) {
    // Whole numbers below 10^13: a / |b| then lies further from the next whole number than its
    // rounding to 14 digits can move it (at least 1 / |b| against half of a / |b| x 10^-13), so
    // the formula's floor is the exact one and its product and difference are exact too: the
    // floor remainder, which the integers give at once.
    // Both of one to eight digits: both converted at once, one 32-bit lane each.
    const std::uint64_t aWord = detail::wordOf(a);
    std::uint32_t aDigits;
    std::uint32_t bDigits;
    if (shortWholeDigits(aWord, aDigits) && shortWholeDigits(detail::wordOf(b), bDigits)) {
        const std::uint64_t pair = (std::uint64_t{aDigits} << 32) | bDigits;
        if (detail::strayNibbles(pair) == 0) {
            const std::uint64_t values = detail::binaryLanes<true>(pair);
            const auto divisorValue = static_cast<std::uint32_t>(values);
            std::uint32_t r = static_cast<std::uint32_t>(values >> 32) % divisorValue;
            if ((aWord & kSignBit) && r != 0) r = divisorValue - r;
            return {fromWholeBcd(detail::bcdOfEight(r)), DecStatus::Ok};
        }
    }
    std::uint64_t whole;
    std::uint64_t divisor;
    if (wholeNumber(a, whole) && wholeNumber(b, divisor)) {
        std::uint64_t r = whole % divisor;
        if (isNegative(a) && r != 0) r = divisor - r;
        return {fromWholeBcd(detail::bcdOf(r)), DecStatus::Ok};
    }
    return detail::modByQuotient(a, b);
}

namespace detail {

// Out of line, so that the whole-number path does not carry its frame.
[[gnu::noinline]] DecResult modByQuotient(Decimal a, Decimal b) {
    // 1. Only the magnitude of the divisor counts.
    b = absDecimal(b);
    // 2. q = INT(a / |b|).
    const DecResult quotient = divideDecimal(a, b);
    if (quotient.status != DecStatus::Ok) return quotient;
    const Decimal q = intDecimal(quotient.value);
    // 3. a - |b| x q.
    const DecResult product = multiplyDecimal(b, q);
    if (product.status != DecStatus::Ok) return product;
    return subtractDecimal(a, product.value);
}

}  // namespace detail

bool minReplaces(const Decimal& choice, const Decimal& candidate) {
    return compareDecimal(choice, candidate) == Ordering::Above;
}

bool maxReplaces(const Decimal& choice, const Decimal& candidate) {
    return compareDecimal(choice, candidate) == Ordering::Below;
}

namespace {

template <typename Replaces>
Choice choose(std::span<const Decimal> arguments, Replaces replaces) {
    if (arguments.empty()) return {kZero, 0};
    Choice choice{arguments[0], 1};
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (replaces(choice.value, arguments[i])) {
            choice.value = arguments[i];
            choice.position = static_cast<std::uint16_t>(i + 1);
        }
    }
    return choice;
}

}  // namespace

Choice chooseMin(std::span<const Decimal> arguments) { return choose(arguments, minReplaces); }

Choice chooseMax(std::span<const Decimal> arguments) { return choose(arguments, maxReplaces); }

DecResult polyOverElements(std::span<const std::uint8_t> elements, Decimal x) {
    const std::size_t count = elements.size() / 8;
    if (count == 0) return {kZero, DecStatus::Ok};
    auto element = [&](std::size_t i) { return fromBytes(elements.subspan(i * 8).first<8>()); };
    // Horner from the highest coefficient, the last record, down to c0.
    Decimal result = element(count - 1);
    for (std::size_t i = count - 1; i-- > 0;) {
        const DecResult product = multiplyDecimal(result, x);
        if (product.status != DecStatus::Ok) return product;
        const DecResult sum = addDecimal(product.value, element(i));
        if (sum.status != DecStatus::Ok) return sum;
        result = sum.value;
    }
    return {result, DecStatus::Ok};
}

DecStatus seedRandom(RandomState& state, Decimal x) {
    const DecResult scaled = multiplyDecimal(x, kTwoTo24);
    if (scaled.status != DecStatus::Ok) return scaled.status;
    const LongResult v = decimalToLong(scaled.value);
    if (v.status != DecStatus::Ok) return v.status;
    state.s0 = static_cast<std::uint8_t>(v.value >> 8);
    state.s1 = static_cast<std::uint8_t>(v.value >> 16);
    state.s2 = static_cast<std::uint8_t>(v.value);
    return DecStatus::Ok;
}

void mixRandom(RandomState& state, const RandomMix& mix) {
    auto rotateRight3 = [](std::uint16_t w) { return static_cast<std::uint16_t>((w >> 3) | (w << 13)); };
    std::uint16_t w = static_cast<std::uint16_t>((state.s1 << 8) | state.s0);
    w = rotateRight3(static_cast<std::uint16_t>(w ^ mix.textOffset));
    w = rotateRight3(static_cast<std::uint16_t>(w ^ mix.argumentOffset));
    w = static_cast<std::uint16_t>(w ^ mix.variablesTop);
    state.s0 = static_cast<std::uint8_t>(w);
    state.s1 = static_cast<std::uint8_t>(w >> 8);
}

Decimal nextRandom(RandomState& state) {
    // Loaded as s1 s0 s2 from the top, stored as s2 s1 s0: the bytes change roles every call.
    std::uint32_t r = (static_cast<std::uint32_t>(state.s1) << 16) | (static_cast<std::uint32_t>(state.s0) << 8) | state.s2;
    for (int i = 0; i < kRandomShifts; ++i) {
        r ^= kRandomMask;
        const std::uint32_t feedback = (__builtin_popcount(r & 0xFF) % 2 == 0) ? 1u : 0u;
        r = (r >> 1) | (feedback << 23);
    }
    state.s0 = static_cast<std::uint8_t>(r);
    state.s1 = static_cast<std::uint8_t>(r >> 8);
    state.s2 = static_cast<std::uint8_t>(r >> 16);
    // r < 2^24 and the divisor is not zero: the quotient is always Ok.
    return divideDecimal(longToDecimal(r), kTwoTo24).value;
}

DecResult rndDecimal(RandomState& state, Decimal x, const RandomMix& mix) {
    if (!isZero(x)) {
        if (isNegative(x)) {
            mixRandom(state, mix);
        } else if (const DecStatus status = seedRandom(state, x); status != DecStatus::Ok) {
            return {kZero, status};
        }
    }
    return {nextRandom(state), DecStatus::Ok};
}

}  // namespace decimal
