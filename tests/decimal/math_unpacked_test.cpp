// The math functions against the step sequences they are defined by, run on the packed core
// one rounded operation at a time (the library's form before its chains moved to the unpacked
// working form). Every function must give the same status and the same number for random
// arguments over each one's range, for arguments at the reduction and domain boundaries, and for
// malformed bytes.
#include "decimal/math.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace decimal {
namespace steps {

constexpr std::uint64_t powerOfTen(int k) {
    std::uint64_t p = 1;
    while (k-- > 0) p *= 10;
    return p;
}

Decimal wellFormedSteps(const Decimal& x);
DecResult polynomialSteps(std::span<const Decimal> highestFirst, Decimal z);
ReducedArgument reduceSteps(Decimal x, const Decimal& c, const Decimal& high, const Decimal& low);

Decimal intSteps(Decimal x) {
    x = wellFormedSteps(x);
    if (isZero(x)) return kZero;
    const int e = exponentOf(x);
    // 1. Below 1 in magnitude: 0 or -1.
    if (e <= 0) return isNegative(x) ? kMinusOne : kZero;
    // 2. Fourteen integer digits or more: nothing to clear.
    if (e >= kDigits) return x;
    // 3. Clear the fraction digits; a negative number with a fraction goes one further down.
    const std::uint64_t m = mantissaOf(x);
    const std::uint64_t fraction = m % powerOfTen(kDigits - e);
    if (fraction == 0) return x;
    const Decimal truncated = packConstant(isNegative(x), m - fraction, e);
    if (!isNegative(x)) return truncated;
    // |x| < 10^13 here, so the step down is exact and cannot overflow.
    return addDecimal(truncated, kMinusOne).value;
}

Decimal fixSteps(Decimal x) {
    const Decimal floor = intSteps(absDecimal(x));
    return isNegative(x) ? negateDecimal(floor) : floor;
}

namespace {

// Runs a sequence of core operations and keeps the first failure; once one step has failed the
// remaining ones still run on unspecified values but their statuses no longer count, so a
// function can be written as its formula and checked once at the end (or before a branch).
class Steps {
public:
    Decimal add(Decimal a, Decimal b) { return take(addDecimal(a, b)); }
    Decimal sub(Decimal a, Decimal b) { return take(subtractDecimal(a, b)); }
    Decimal mul(Decimal a, Decimal b) { return take(multiplyDecimal(a, b)); }
    Decimal div(Decimal a, Decimal b) { return take(divideDecimal(a, b)); }
    Decimal poly(std::span<const Decimal> table, Decimal z) { return take(polynomialSteps(table, z)); }
    Decimal take(DecResult r) {
        if (m_status == DecStatus::Ok) m_status = r.status;
        return r.value;
    }
    void fail(DecStatus status) {
        if (m_status == DecStatus::Ok) m_status = status;
    }
    [[nodiscard]] bool ok() const { return m_status == DecStatus::Ok; }
    [[nodiscard]] DecStatus status() const { return m_status; }
    [[nodiscard]] DecResult result(Decimal value) const { return {ok() ? value : kZero, m_status}; }

private:
    DecStatus m_status = DecStatus::Ok;
};

constexpr Decimal kTwo = packConstant(false, 20000000000000, 1);

// The same mantissa with exponent e and the sign cleared.
Decimal withExponent(Decimal x, int e) {
    x.bytes[7] = static_cast<std::uint8_t>(e + kExponentBias);
    return x;
}

// An exponent below -7 (a zero counts as one) marks an argument small enough for f(t) = t.
bool belowTenToMinusEight(const Decimal& x) { return isZero(x) || exponentOf(x) < -7; }

Decimal withSign(Decimal x, bool negative) { return negative ? negateDecimal(x) : x; }

// SIN of a non-negative argument with the sign to give the result.
DecResult sineOfMagnitude(Decimal x, bool negative) {
    if (isZero(x)) return {kZero, DecStatus::Ok};
    const ReducedArgument red = reduceSteps(x, kPi, kPiHigh, kPiLow);
    if (red.status != DecStatus::Ok) return {kZero, red.status};
    if (red.n % 2 != 0) negative = !negative;
    const Decimal r = red.r;
    Steps s;
    Decimal sine = r;
    if (!belowTenToMinusEight(r)) {
        const Decimal z = s.mul(r, r);
        const Decimal rz = s.mul(r, z);
        sine = s.add(r, s.mul(rz, s.poly(kSinP, z)));
    }
    return s.result(withSign(sine, negative));
}

}  // namespace

Decimal wellFormedSteps(const Decimal& x) {
    if (isZero(x)) return kZero;
    bool clean = (x.bytes[0] >> 4) != 0;
    for (std::size_t i = 0; i < 7; ++i) {
        clean = clean && (x.bytes[i] >> 4) <= 9 && (x.bytes[i] & 0x0F) <= 9;
    }
    if (clean) return x;
    // Multiplying by one goes through the core's repair of stray nibbles and leading zeros and
    // cannot overflow: the repaired number is never larger than the bytes claim.
    const DecResult repaired = multiplyDecimal(x, kOne);
    return repaired.status == DecStatus::Ok ? repaired.value : kZero;
}

DecResult scaleSteps(Decimal x, int shift) {
    if (isZero(x)) return {kZero, DecStatus::Ok};
    const int e = exponentOf(x) + shift;
    if (e > kMaxExponent) return {kZero, DecStatus::Overflow};
    if (e < kMinExponent) return {kZero, DecStatus::Ok};
    x.bytes[7] = static_cast<std::uint8_t>((e + kExponentBias) | (x.bytes[7] & kSignBit));
    return {x, DecStatus::Ok};
}

DecResult polynomialSteps(std::span<const Decimal> highestFirst, Decimal z) {
    if (highestFirst.empty()) return {kZero, DecStatus::Ok};
    Steps s;
    Decimal result = highestFirst[0];
    for (std::size_t i = 1; i < highestFirst.size() && s.ok(); ++i) {
        result = s.add(s.mul(result, z), highestFirst[i]);
    }
    return s.result(result);
}

ReducedArgument reduceSteps(Decimal x, const Decimal& c, const Decimal& high, const Decimal& low) {
    Steps s;
    // 1. n = INT(x / C + 0.5): the nearest multiple, halves up.
    const Decimal n = intSteps(s.add(s.div(x, c), kHalf));
    if (!s.ok()) return {kZero, 0, s.status()};
    // 2. No multiple to take away.
    if (isZero(n)) return {x, 0, DecStatus::Ok};
    // 3. The multiple must be a 16-bit magnitude.
    const UnsignedResult magnitude = decimalToUnsigned(absDecimal(n));
    if (magnitude.status != DecStatus::Ok) return {kZero, 0, magnitude.status};
    const std::int32_t count = isNegative(n) ? -static_cast<std::int32_t>(magnitude.value) : magnitude.value;
    // Integer and fraction parts of x meet the high and low parts of n x C separately, so the
    // large terms cancel exactly before anything is rounded away.
    const Decimal whole = fixSteps(x);
    const Decimal fraction = s.sub(s.sub(x, whole), s.mul(n, low));
    const Decimal rest = s.sub(whole, s.mul(n, high));
    const Decimal r = s.add(fraction, rest);
    if (!s.ok()) return {kZero, 0, s.status()};
    return {r, count, DecStatus::Ok};
}

DecResult sqrSteps(Decimal x) {
    x = wellFormedSteps(x);
    // 1. Zero and the domain.
    if (isZero(x)) return {kZero, DecStatus::Ok};
    if (isNegative(x)) return {kZero, DecStatus::OutOfBounds};
    // 2. First guess from the mantissa; an odd exponent moves one digit into it.
    Steps s;
    const int e = exponentOf(x);
    Decimal m;
    Decimal y;
    int h;
    if (e % 2 == 0) {
        m = withExponent(x, 0);
        y = s.poly(kSqrtEvenTable, m);
        h = e / 2;
    } else {
        m = withExponent(x, -1);
        y = s.poly(kSqrtOddTable, m);
        h = (e + 1) / 2;
    }
    // 3. Newton's method until the correction vanishes, at most five rounds.
    for (int round = 0; round < 5 && s.ok(); ++round) {
        const Decimal t = s.sub(s.div(m, y), y);
        if (isZero(t)) break;
        y = s.add(y, s.mul(t, kHalf));
    }
    if (!s.ok()) return {kZero, s.status()};
    // 4. Half the exponent goes back on.
    return scaleSteps(y, h);
}

DecResult logSteps(Decimal x) {
    x = wellFormedSteps(x);
    // 1. The domain.
    if (isZero(x) || isNegative(x)) return {kZero, DecStatus::OutOfBounds};
    // 2. x = m x 10^k with m in [sqrt 0.1, sqrt 10).
    int k = exponentOf(x);
    Decimal m = withExponent(x, 0);
    if (compareDecimal(m, kSqrtTenth) == Ordering::Below) {
        // The decremented exponent must still be one a number can carry.
        if (k == kMinExponent) return {kZero, DecStatus::OutOfBounds};
        m = withExponent(m, 1);
        --k;
    }
    // 3. s = (m - 1) / (m + 1), the subtraction in two halves; z = s^2.
    Steps s;
    const Decimal sm = s.div(s.sub(s.sub(m, kHalf), kHalf), s.add(m, kOne));
    const Decimal z = s.mul(sm, sm);
    // 4. log10 m = s x (2 log10 e + (z x P(z)) / Q(z)).
    const Decimal ratio = s.div(s.mul(z, s.poly(kLogP, z)), s.poly(kLogQ, z));
    const Decimal logM = s.mul(sm, s.add(kTwoLog10E, ratio));
    // 5. The exponent is added by its sign.
    const Decimal kDecimal = unsignedToDecimal(static_cast<std::uint16_t>(k < 0 ? -k : k));
    const Decimal result = k < 0 ? s.sub(logM, kDecimal) : s.add(logM, kDecimal);
    return s.result(result);
}

DecResult lnSteps(Decimal x) {
    const DecResult common = logSteps(x);
    if (common.status != DecStatus::Ok) return common;
    return divideDecimal(common.value, kLog10E);
}

DecResult expSteps(Decimal x) {
    x = wellFormedSteps(x);
    // 1.-2. The trivial argument and the range.
    if (isZero(x)) return {kOne, DecStatus::Ok};
    if (compareDecimal(x, kExpLower) != Ordering::Above) return {kZero, DecStatus::Ok};
    if (compareDecimal(x, kExpUpper) == Ordering::Above) return {kZero, DecStatus::OutOfBounds};
    // 3. x = n x ln(10)/2 + r.
    const ReducedArgument red = reduceSteps(x, kHalfLn10, kHalfLn10High, kHalfLn10Low);
    if (red.status != DecStatus::Ok) return {kZero, red.status};
    const Decimal r = red.r;
    // 4. e^r = 2 x (0.5 + p / (Q(z) - p)) with p = r x P(z), z = r^2.
    Steps s;
    const Decimal z = s.mul(r, r);
    const Decimal p = s.mul(r, s.poly(kExpP, z));
    const Decimal q = s.sub(s.poly(kExpQ, z), p);
    Decimal result = s.mul(kTwo, s.add(kHalf, s.div(p, q)));
    // 5. 10^(n/2): sqrt 10 for an odd n, the rest on the exponent.
    if (red.n % 2 != 0) result = s.mul(result, kSqrtTen);
    if (!s.ok()) return {kZero, s.status()};
    const int halfN = red.n >= 0 ? red.n / 2 : -((1 - red.n) / 2);
    return scaleSteps(result, halfN);
}

DecResult sinSteps(Decimal x) {
    x = wellFormedSteps(x);
    return sineOfMagnitude(absDecimal(x), isNegative(x));
}

DecResult cosSteps(Decimal x) {
    x = wellFormedSteps(x);
    if (isZero(x)) return {kOne, DecStatus::Ok};
    const DecResult shifted = addDecimal(absDecimal(x), kPiHalf);
    if (shifted.status != DecStatus::Ok) return shifted;
    return sineOfMagnitude(shifted.value, false);
}

DecResult tanSteps(Decimal x) {
    const DecResult sine = sinSteps(x);
    if (sine.status != DecStatus::Ok) return sine;
    const DecResult cosine = cosSteps(x);
    if (cosine.status != DecStatus::Ok) return cosine;
    return divideDecimal(sine.value, cosine.value);
}

DecResult atnSteps(Decimal x) {
    x = wellFormedSteps(x);
    // 1. Sign apart; zero gives zero.
    const bool negative = isNegative(x);
    Decimal t = absDecimal(x);
    if (isZero(t)) return {kZero, DecStatus::Ok};
    Steps s;
    // 2. Arguments of 1 or more through atan x = pi/2 - atan(1/x).
    int region = 0;
    if (exponentOf(t) > 0) {
        region = 2;
        t = s.div(kOne, t);
    }
    // 3. Above tan 15 degrees, take 30 degrees off.
    if (compareDecimal(t, kTanPi12) == Ordering::Above) {
        t = s.div(s.sub(s.mul(t, kSqrt3), kOne), s.add(t, kSqrt3));
        ++region;
    }
    // 4. The rational approximation, or atan t = t for a tiny t.
    Decimal a = t;
    if (!belowTenToMinusEight(t)) {
        const Decimal z = s.mul(t, t);
        const Decimal ratio = s.div(s.mul(z, s.poly(kAtnP, z)), s.poly(kAtnQ, z));
        a = s.add(t, s.mul(t, ratio));
    }
    // 5. Back to the original region.
    if (region >= 2) a = negateDecimal(a);
    if (region == 1) a = s.add(a, kPiSixth);
    if (region == 2) a = s.add(a, kPiHalf);
    if (region == 3) a = s.add(a, kPiThird);
    // 6. The sign.
    return s.result(withSign(a, negative));
}

DecResult asnSteps(Decimal x) {
    x = wellFormedSteps(x);
    if (isZero(x)) return {kZero, DecStatus::Ok};
    Steps s;
    const Decimal t = s.sub(kOne, s.mul(x, x));
    if (!s.ok()) return {kZero, s.status()};
    if (isZero(t)) return {withSign(kPiHalf, isNegative(x)), DecStatus::Ok};
    // |x| > 1 leaves t negative, and SQR refuses it.
    const Decimal root = s.take(sqrSteps(t));
    const Decimal quotient = s.div(x, root);
    if (!s.ok()) return {kZero, s.status()};
    return atnSteps(quotient);
}

DecResult acsSteps(Decimal x) {
    const DecResult sine = asnSteps(x);
    if (sine.status != DecStatus::Ok) return sine;
    return subtractDecimal(kPiHalf, sine.value);
}

DecResult powerSteps(Decimal base, Decimal exponent) {
    base = wellFormedSteps(base);
    exponent = wellFormedSteps(exponent);
    // 1.-2. A zero exponent wins over a zero base.
    if (isZero(exponent)) return {kOne, DecStatus::Ok};
    if (isZero(base)) return {kZero, DecStatus::Ok};
    // 3. An integer exponent of at most four digits: square and multiply.
    const int e = exponentOf(exponent);
    if (e >= 1 && e <= 4 && compareDecimal(fixSteps(exponent), exponent) == Ordering::Equal) {
        const UnsignedResult count = decimalToUnsigned(absDecimal(exponent));
        if (count.status != DecStatus::Ok) return {kZero, count.status};
        Steps s;
        unsigned n = count.value;
        Decimal result = kOne;
        Decimal square = base;
        for (;;) {
            if (n & 1u) result = s.mul(result, square);
            n >>= 1;
            if (n == 0 || !s.ok()) break;
            square = s.mul(square, square);
        }
        if (isNegative(exponent)) result = s.div(kOne, result);
        return s.result(result);
    }
    // 4. Through the logarithm; a negative base is refused by LN.
    Steps s;
    const Decimal logBase = s.take(lnSteps(base));
    if (!s.ok()) return {kZero, s.status()};
    const Decimal product = s.mul(exponent, logBase);
    if (!s.ok()) return {kZero, s.status()};
    return expSteps(product);
}

}  // namespace steps

namespace {

using testing::pack;
using testing::sameNumber;
using testing::show;

using Unary = DecResult (*)(Decimal);

struct FunctionCase {
    const char* name;
    Unary fast;
    Unary steps;
    int lowExponent;
    int highExponent;
    double negativeShare;
};

DecResult intFast(Decimal x) { return {intDecimal(x), DecStatus::Ok}; }
DecResult intReference(Decimal x) { return {steps::intSteps(x), DecStatus::Ok}; }
DecResult fixFast(Decimal x) { return {fixDecimal(x), DecStatus::Ok}; }
DecResult fixReference(Decimal x) { return {steps::fixSteps(x), DecStatus::Ok}; }

const FunctionCase kFunctions[] = {
    {"SQR", sqrDecimal, steps::sqrSteps, -63, 63, 0.1},     {"LOG", logDecimal, steps::logSteps, -63, 63, 0.05},
    {"LN", lnDecimal, steps::lnSteps, -63, 63, 0.05},        {"EXP", expDecimal, steps::expSteps, -20, 3, 0.5},
    {"SIN", sinDecimal, steps::sinSteps, -20, 6, 0.5},       {"COS", cosDecimal, steps::cosSteps, -20, 6, 0.5},
    {"TAN", tanDecimal, steps::tanSteps, -20, 6, 0.5},       {"ATN", atnDecimal, steps::atnSteps, -30, 30, 0.5},
    {"ASN", asnDecimal, steps::asnSteps, -20, 1, 0.5},       {"ACS", acsDecimal, steps::acsSteps, -20, 1, 0.5},
    {"INT", intFast, intReference, -5, 20, 0.5},             {"FIX", fixFast, fixReference, -5, 20, 0.5},
};

class ArgumentSource {
public:
    explicit ArgumentSource(std::uint64_t seed) : m_rng(seed) {}

    std::uint64_t mantissa() {
        std::uint64_t m = 10'000'000'000'000ULL + m_rng() % 90'000'000'000'000ULL;
        // A fifth with trailing zeros: short numbers such as integers and exact constants.
        if (m_rng() % 5 == 0) {
            std::uint64_t unit = 1;
            for (std::uint64_t j = m_rng() % 13; j > 0; --j) unit *= 10;
            m -= m % unit;
        }
        return m;
    }

    Decimal number(int lowExponent, int highExponent, double negativeShare) {
        const int span = highExponent - lowExponent + 1;
        const int e = lowExponent + static_cast<int>(m_rng() % static_cast<std::uint64_t>(span));
        return pack(unit() < negativeShare, mantissa(), e);
    }

    // Any eight bytes: stray nibbles, d1 = 0, exponent bits 0 with and without the sign.
    Decimal bytes() {
        Decimal d;
        const std::uint64_t w = m_rng();
        for (std::size_t i = 0; i < 8; ++i) d.bytes[i] = static_cast<std::uint8_t>(w >> (8 * i));
        if (m_rng() % 4 == 0) d.bytes[7] = static_cast<std::uint8_t>(m_rng() % 2 ? 0x80 : 0x00);
        if (m_rng() % 4 == 0) d.bytes[7] = static_cast<std::uint8_t>((d.bytes[7] & 0x80) | (60 + m_rng() % 10));
        return d;
    }

    // A number next to x: the last digit moved by up to three units either way.
    Decimal near(const Decimal& x) {
        if (isZero(x)) return x;
        const std::uint64_t m = mantissaOf(x) + (m_rng() % 7) - 3;
        if (m < 10'000'000'000'000ULL || m >= 100'000'000'000'000ULL) return x;
        return pack(isNegative(x), m, exponentOf(x));
    }

    double unit() { return static_cast<double>(m_rng() % 1000000) / 1e6; }
    std::uint64_t next() { return m_rng(); }

private:
    std::mt19937_64 m_rng;
};

std::string statusText(DecStatus s) { return std::to_string(static_cast<int>(s)); }

// Counts and reports the first few disagreements of one function on one argument.
struct Comparison {
    int bad = 0;
    void check(const char* name, const DecResult& fast, const DecResult& reference, const std::string& argument) {
        const bool same = fast.status == reference.status && (fast.status != DecStatus::Ok || sameNumber(fast.value, reference.value));
        if (!same && ++bad <= 10) {
            ADD_FAILURE() << name << "(" << argument << "): " << show(fast.value) << " status " << statusText(fast.status)
                          << ", steps give " << show(reference.value) << " status " << statusText(reference.status);
        }
    }
};

TEST(MathUnpacked, RandomArgumentsGiveTheStepSequencesResults) {
    ArgumentSource source(11);
    Comparison c;
    for (const FunctionCase& f : kFunctions) {
        for (int i = 0; i < 20000; ++i) {
            Decimal x = source.number(f.lowExponent, f.highExponent, f.negativeShare);
            if ((f.name[0] == 'A' && f.name[1] != 'T') && i % 3 != 0 && exponentOf(x) > 0) x = pack(isNegative(x), mantissaOf(x), 0);
            c.check(f.name, f.fast(x), f.steps(x), show(x));
        }
    }
    EXPECT_EQ(c.bad, 0);
}

TEST(MathUnpacked, MalformedBytesGiveTheStepSequencesResults) {
    ArgumentSource source(12);
    Comparison c;
    for (const FunctionCase& f : kFunctions) {
        for (int i = 0; i < 5000; ++i) {
            const Decimal x = source.bytes();
            c.check(f.name, f.fast(x), f.steps(x), show(x));
        }
    }
    for (int i = 0; i < 5000; ++i) {
        const Decimal x = source.bytes();
        const Decimal y = i % 2 ? source.bytes() : decimalFromInteger(static_cast<std::int64_t>(source.next() % 41) - 20);
        c.check("power", powerDecimal(x, y), steps::powerSteps(x, y), show(x) + " ^ " + show(y));
    }
    EXPECT_EQ(c.bad, 0);
}

// Arguments where a reduction changes its multiple, a branch changes side or a domain ends.
TEST(MathUnpacked, BoundaryArgumentsGiveTheStepSequencesResults) {
    ArgumentSource source(13);
    Comparison c;
    auto all = [&](const Decimal& x) {
        for (const FunctionCase& f : kFunctions) c.check(f.name, f.fast(x), f.steps(x), show(x));
    };
    // BM8's arguments.
    for (std::int64_t k = 1; k <= 2000; ++k) all(decimalFromInteger(k));
    // Half multiples of pi and of ln 10 / 2, where n = INT(x / C + 0.5) steps.
    for (std::int64_t n = 1; n < 3000; n += 7) {
        for (const Decimal& constant : {kPi, kHalfLn10, kPiHalf}) {
            const DecResult half = multiplyDecimal(decimalFromInteger(2 * n + 1), multiplyDecimal(constant, kHalf).value);
            const DecResult whole = multiplyDecimal(decimalFromInteger(n), constant);
            for (const DecResult& r : {half, whole}) {
                all(r.value);
                all(source.near(r.value));
                all(negateDecimal(source.near(r.value)));
            }
        }
    }
    // Ends of the domains and of the branches.
    const Decimal edges[] = {kExpUpper, kExpLower, kTanPi12, kSqrtTenth, kOne, kMinusOne, kHalf, kPi, kPiHalf,
                             pack(false, 20588000000000, 6), pack(false, 31622776601684, -63), pack(false, 99999999999999, 63),
                             pack(false, 10000000000000, -63), pack(false, 99999999999999, 0), pack(false, 10000000000000, -7),
                             pack(false, 99999999999999, -8)};
    for (const Decimal& e : edges) {
        for (int i = 0; i < 40; ++i) {
            const Decimal x = source.near(e);
            all(x);
            all(negateDecimal(x));
        }
    }
    // Byte 7 = 0x80 over clean digits: a negative number with exponent bits 0.
    for (int i = 0; i < 200; ++i) {
        Decimal x = source.number(0, 0, 0.0);
        x.bytes[7] = 0x80;
        all(x);
        for (std::int64_t n : {-2, -1, 1, 2, 3}) {
            const Decimal y = decimalFromInteger(n);
            c.check("power", powerDecimal(x, y), steps::powerSteps(x, y), show(x) + " ^ " + show(y));
        }
        const Decimal y = source.number(-2, 1, 0.5);
        c.check("power", powerDecimal(y, x), steps::powerSteps(y, x), show(y) + " ^ " + show(x));
    }
    EXPECT_EQ(c.bad, 0);
}

TEST(MathUnpacked, PowersGiveTheStepSequencesResults) {
    ArgumentSource source(14);
    Comparison c;
    for (int i = 0; i < 20000; ++i) {
        const Decimal x = source.number(-5, 5, 0.3);
        Decimal y;
        switch (i % 4) {
        case 0: y = decimalFromInteger(static_cast<std::int64_t>(source.next() % 121) - 60); break;
        case 1: y = decimalFromInteger(static_cast<std::int64_t>(source.next() % 19999) - 9999); break;
        case 2: y = source.number(-3, 2, 0.5); break;
        default: y = source.near(decimalFromInteger(static_cast<std::int64_t>(source.next() % 20) - 10)); break;
        }
        c.check("power", powerDecimal(x, y), steps::powerSteps(x, y), show(x) + " ^ " + show(y));
    }
    // Squares of any digits and exponents, short and long mantissas alike.
    for (int i = 0; i < 20000; ++i) {
        const Decimal x = (i % 2 == 0) ? source.number(-63, 63, 0.5) : source.near(decimalFromInteger(i % 5000));
        c.check("power", powerDecimal(x, decimalFromInteger(2)), steps::powerSteps(x, decimalFromInteger(2)), show(x));
    }
    // Every square of BM8, and the bases whose squares overflow or vanish.
    for (std::int64_t k = -1000; k <= 1000; ++k) {
        const Decimal x = decimalFromInteger(k);
        c.check("power", powerDecimal(x, decimalFromInteger(2)), steps::powerSteps(x, decimalFromInteger(2)), show(x));
    }
    for (int e : {-63, -40, -32, -31, 31, 32, 40, 63}) {
        const Decimal x = source.number(e, e, 0.5);
        for (std::int64_t n : {-3, -2, -1, 1, 2, 3, 9999}) {
            c.check("power", powerDecimal(x, decimalFromInteger(n)), steps::powerSteps(x, decimalFromInteger(n)), show(x));
        }
    }
    EXPECT_EQ(c.bad, 0);
}

TEST(MathUnpacked, SmallIntegerExponentsWithOneNibbleChanged) {
    // Integer exponents of one to five digits with one nibble of the digits set to any value: a
    // stray nibble among the integer or the fraction digits, a leading zero, a fraction digit
    // that makes it no integer, or another integer. Each must take the path its repaired value
    // calls for.
    ArgumentSource source(16);
    Comparison c;
    for (int i = 0; i < 40000; ++i) {
        const auto n = static_cast<std::int64_t>(source.next() % 19999) - 9999;
        Decimal y = decimalFromInteger(n == 0 ? 7 : (i % 5 == 0 ? n * 10 + 3 : n));
        const std::size_t nibble = source.next() % 14;
        const auto value = static_cast<std::uint8_t>(source.next() % 16);
        std::uint8_t& pair = y.bytes[nibble / 2];
        pair = static_cast<std::uint8_t>(nibble % 2 == 0 ? (pair & 0x0F) | (value << 4) : (pair & 0xF0) | value);
        const Decimal x = i % 3 == 0 ? source.bytes() : source.number(-3, 3, 0.3);
        c.check("power", powerDecimal(x, y), steps::powerSteps(x, y), show(x) + " ^ " + show(y));
    }
    EXPECT_EQ(c.bad, 0);
}

TEST(MathUnpacked, PolynomialAndReductionGiveTheStepSequencesResults) {
    ArgumentSource source(15);
    Comparison c;
    for (int i = 0; i < 20000; ++i) {
        const Decimal z = i % 10 == 0 ? source.bytes() : source.number(-10, 10, 0.5);
        std::array<Decimal, 5> table;
        for (Decimal& t : table) t = i % 7 == 0 ? source.bytes() : source.number(-12, 12, 0.5);
        const std::size_t size = static_cast<std::size_t>(i % 6);
        const std::span<const Decimal> coefficients(table.data(), size);
        c.check("polynomial", evaluatePolynomial(coefficients, z), steps::polynomialSteps(coefficients, z), show(z));
    }
    for (int i = 0; i < 20000; ++i) {
        const Decimal x = source.number(-3, 6, 0.5);
        const ReducedArgument fast = reduceArgument(x, kPi, kPiHigh, kPiLow);
        const ReducedArgument reference = steps::reduceSteps(x, kPi, kPiHigh, kPiLow);
        c.check("reduce", {fast.r, fast.status}, {reference.r, reference.status}, show(x));
        if (fast.status == DecStatus::Ok && fast.n != reference.n) c.check("reduce n", {kOne, DecStatus::Ok}, {kZero, DecStatus::Ok}, show(x));
    }
    EXPECT_EQ(c.bad, 0);
}

}  // namespace
}  // namespace decimal
