// The transcendental functions and the power operator. Each is a fixed sequence of the core's
// rounded operations: the order of the steps, the grouping of every product and quotient and the
// exact stored constants all show in the last digit, so none of it may be "simplified".
#include "decimal/math.h"

namespace decimal {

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
    Decimal poly(std::span<const Decimal> table, Decimal z) { return take(evaluatePolynomial(table, z)); }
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
constexpr Decimal kTen = packConstant(false, 10000000000000, 2);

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
    const ReducedArgument red = reduceArgument(x, kPi, kPiHigh, kPiLow);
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

Decimal wellFormedCopy(const Decimal& x) {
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

DecResult scaleByPowerOfTen(Decimal x, int shift) {
    if (isZero(x)) return {kZero, DecStatus::Ok};
    const int e = exponentOf(x) + shift;
    if (e > kMaxExponent) return {kZero, DecStatus::Overflow};
    if (e < kMinExponent) return {kZero, DecStatus::Ok};
    x.bytes[7] = static_cast<std::uint8_t>((e + kExponentBias) | (x.bytes[7] & kSignBit));
    return {x, DecStatus::Ok};
}

DecResult evaluatePolynomial(std::span<const Decimal> highestFirst, Decimal z) {
    if (highestFirst.empty()) return {kZero, DecStatus::Ok};
    Steps s;
    Decimal result = highestFirst[0];
    for (std::size_t i = 1; i < highestFirst.size() && s.ok(); ++i) {
        result = s.add(s.mul(result, z), highestFirst[i]);
    }
    return s.result(result);
}

ReducedArgument reduceArgument(Decimal x, const Decimal& c, const Decimal& high, const Decimal& low) {
    Steps s;
    // 1. n = INT(x / C + 0.5): the nearest multiple, halves up.
    const Decimal n = intDecimal(s.add(s.div(x, c), kHalf));
    if (!s.ok()) return {kZero, 0, s.status()};
    // 2. No multiple to take away.
    if (isZero(n)) return {x, 0, DecStatus::Ok};
    // 3. The multiple must be a 16-bit magnitude.
    const UnsignedResult magnitude = decimalToUnsigned(absDecimal(n));
    if (magnitude.status != DecStatus::Ok) return {kZero, 0, magnitude.status};
    const std::int32_t count = isNegative(n) ? -static_cast<std::int32_t>(magnitude.value) : magnitude.value;
    // Integer and fraction parts of x meet the high and low parts of n x C separately, so the
    // large terms cancel exactly before anything is rounded away.
    const Decimal whole = fixDecimal(x);
    const Decimal fraction = s.sub(s.sub(x, whole), s.mul(n, low));
    const Decimal rest = s.sub(whole, s.mul(n, high));
    const Decimal r = s.add(fraction, rest);
    if (!s.ok()) return {kZero, 0, s.status()};
    return {r, count, DecStatus::Ok};
}

DecResult sqrDecimal(Decimal x) {
    x = wellFormedCopy(x);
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
    return scaleByPowerOfTen(y, h);
}

DecResult logDecimal(Decimal x) {
    x = wellFormedCopy(x);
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

DecResult lnDecimal(Decimal x) {
    const DecResult common = logDecimal(x);
    if (common.status != DecStatus::Ok) return common;
    return divideDecimal(common.value, kLog10E);
}

DecResult expDecimal(Decimal x) {
    x = wellFormedCopy(x);
    // 1.-2. The trivial argument and the range.
    if (isZero(x)) return {kOne, DecStatus::Ok};
    if (compareDecimal(x, kExpLower) != Ordering::Above) return {kZero, DecStatus::Ok};
    if (compareDecimal(x, kExpUpper) == Ordering::Above) return {kZero, DecStatus::OutOfBounds};
    // 3. x = n x ln(10)/2 + r.
    const ReducedArgument red = reduceArgument(x, kHalfLn10, kHalfLn10High, kHalfLn10Low);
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
    return scaleByPowerOfTen(result, halfN);
}

DecResult sinDecimal(Decimal x) {
    x = wellFormedCopy(x);
    return sineOfMagnitude(absDecimal(x), isNegative(x));
}

DecResult cosDecimal(Decimal x) {
    x = wellFormedCopy(x);
    if (isZero(x)) return {kOne, DecStatus::Ok};
    const DecResult shifted = addDecimal(absDecimal(x), kPiHalf);
    if (shifted.status != DecStatus::Ok) return shifted;
    return sineOfMagnitude(shifted.value, false);
}

DecResult tanDecimal(Decimal x) {
    const DecResult sine = sinDecimal(x);
    if (sine.status != DecStatus::Ok) return sine;
    const DecResult cosine = cosDecimal(x);
    if (cosine.status != DecStatus::Ok) return cosine;
    return divideDecimal(sine.value, cosine.value);
}

DecResult atnDecimal(Decimal x) {
    x = wellFormedCopy(x);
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

DecResult asnDecimal(Decimal x) {
    x = wellFormedCopy(x);
    if (isZero(x)) return {kZero, DecStatus::Ok};
    Steps s;
    const Decimal t = s.sub(kOne, s.mul(x, x));
    if (!s.ok()) return {kZero, s.status()};
    if (isZero(t)) return {withSign(kPiHalf, isNegative(x)), DecStatus::Ok};
    // |x| > 1 leaves t negative, and SQR refuses it.
    const Decimal root = s.take(sqrDecimal(t));
    const Decimal quotient = s.div(x, root);
    if (!s.ok()) return {kZero, s.status()};
    return atnDecimal(quotient);
}

DecResult acsDecimal(Decimal x) {
    const DecResult sine = asnDecimal(x);
    if (sine.status != DecStatus::Ok) return sine;
    return subtractDecimal(kPiHalf, sine.value);
}

DecResult powerDecimal(Decimal base, Decimal exponent) {
    base = wellFormedCopy(base);
    exponent = wellFormedCopy(exponent);
    // 1.-2. A zero exponent wins over a zero base.
    if (isZero(exponent)) return {kOne, DecStatus::Ok};
    if (isZero(base)) return {kZero, DecStatus::Ok};
    // 3. An integer exponent of at most four digits: square and multiply.
    const int e = exponentOf(exponent);
    if (e >= 1 && e <= 4 && compareDecimal(fixDecimal(exponent), exponent) == Ordering::Equal) {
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
    const Decimal logBase = s.take(lnDecimal(base));
    if (!s.ok()) return {kZero, s.status()};
    const Decimal product = s.mul(exponent, logBase);
    if (!s.ok()) return {kZero, s.status()};
    return expDecimal(product);
}

}  // namespace decimal
