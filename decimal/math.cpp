// The transcendental functions and the power operator. Each is a fixed sequence of the core's
// rounded operations: the order of the steps, the grouping of every product and quotient and the
// exact stored constants all show in the last digit, so none of it may be "simplified".
//
// The sequences run on the unpacked form of decimal/unpacked.h, whose operations give the packed
// core's results digit for digit: the argument is unpacked once, the result packed once, and no
// step in between converts between BCD and binary.
#include "decimal/math.h"
#include "decimal/unpacked.h"

#include <atomic>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace decimal {

using detail::Chain;
using detail::Unpacked;

namespace {

namespace u {
using detail::unpackConstant;
using detail::unpackTable;
constexpr Unpacked kOne = unpackConstant(decimal::kOne);
constexpr Unpacked kHalf = unpackConstant(decimal::kHalf);
constexpr Unpacked kTwo = unpackConstant(decimal::kTwo);
constexpr Unpacked kTwoLog10E = unpackConstant(decimal::kTwoLog10E);
constexpr Unpacked kLog10E = unpackConstant(decimal::kLog10E);
constexpr Unpacked kExpUpper = unpackConstant(decimal::kExpUpper);
constexpr Unpacked kExpLower = unpackConstant(decimal::kExpLower);
constexpr Unpacked kTanPi12 = unpackConstant(decimal::kTanPi12);
constexpr Unpacked kSqrt3 = unpackConstant(decimal::kSqrt3);
constexpr Unpacked kSqrtTenth = unpackConstant(decimal::kSqrtTenth);
constexpr Unpacked kPiSixth = unpackConstant(decimal::kPiSixth);
constexpr Unpacked kPiHalf = unpackConstant(decimal::kPiHalf);
constexpr Unpacked kPiThird = unpackConstant(decimal::kPiThird);
constexpr Unpacked kHalfLn10Low = unpackConstant(decimal::kHalfLn10Low);
constexpr Unpacked kHalfLn10High = unpackConstant(decimal::kHalfLn10High);
constexpr Unpacked kHalfLn10 = unpackConstant(decimal::kHalfLn10);
constexpr Unpacked kPiLow = unpackConstant(decimal::kPiLow);
constexpr Unpacked kPiHigh = unpackConstant(decimal::kPiHigh);
constexpr Unpacked kPi = unpackConstant(decimal::kPi);
constexpr Unpacked kSqrtTen = unpackConstant(decimal::kSqrtTen);
constexpr auto kSqrtEvenTable = unpackTable(decimal::kSqrtEvenTable);
constexpr auto kSqrtOddTable = unpackTable(decimal::kSqrtOddTable);
constexpr auto kExpP = unpackTable(decimal::kExpP);
constexpr auto kExpQ = unpackTable(decimal::kExpQ);
constexpr auto kLogP = unpackTable(decimal::kLogP);
constexpr auto kLogQ = unpackTable(decimal::kLogQ);
constexpr auto kSinP = unpackTable(decimal::kSinP);
constexpr auto kAtnP = unpackTable(decimal::kAtnP);
constexpr auto kAtnQ = unpackTable(decimal::kAtnQ);
}  // namespace u

constexpr bool isOne(const Unpacked& c) { return c.mantissa == u::kOne.mantissa && c.exponent == 1 && c.negative == 0; }
static_assert(isOne(u::kExpQ[0]) && isOne(u::kLogQ[0]) && isOne(u::kAtnQ[0]), "polyMonic needs c0 = 1");

// The argument of every function, repaired if its bytes are malformed (a zero unpacks as it
// stands, whatever its digits).
[[gnu::always_inline]] inline Unpacked unpackArgument(const Decimal& x) {
    if (detail::unpackable(x)) [[likely]] return detail::unpack(x);
    return detail::unpack(wellFormedCopy(x));
}

// An exponent below -7 (a zero counts as one) marks an argument small enough for f(t) = t.
bool belowTenToMinusEight(const Unpacked& x) { return detail::isZero(x) || x.exponent < -7; }

Unpacked withSign(const Unpacked& x, bool negative) { return negative ? detail::negateUnpacked(x) : x; }

// The same mantissa with exponent e and the sign cleared.
Unpacked withExponent(const Unpacked& x, std::int32_t e) { return {x.mantissa, e, 0}; }

struct Reduced {
    Unpacked r;
    std::int32_t n;
};

// reduceArgument on the unpacked form; a failure goes to the chain. An x smaller in magnitude
// than `small` is known to give n = 0 (|x / C| stays below 0.5 by a margin no rounding can
// cross), so its division is skipped.
[[gnu::always_inline]] inline Reduced reduce(const Unpacked& x, const Unpacked& c, const Unpacked& high, const Unpacked& low, const Unpacked& small,
               Chain& s) {
    if (detail::compareUnpacked(detail::absUnpacked(x), small) == Ordering::Below) return {x, 0};
    // 1. n = INT(x / C + 0.5): the nearest multiple, halves up.
    const Unpacked n = detail::intUnpacked(s.add(s.div(x, c), u::kHalf));
    if (!s.ok()) return {detail::kUnpackedZero, 0};
    // 2. No multiple to take away.
    if (detail::isZero(n)) return {x, 0};
    // 3. The multiple must be a 16-bit magnitude (n is an integer, so its exponent is at least 1).
    if (n.exponent >= 6) return {s.fail(DecStatus::OutOfBounds), 0};
    const std::uint64_t magnitude = detail::dividePow10(n.mantissa, kDigits - n.exponent);
    if (magnitude > 0xFFFF) return {s.fail(DecStatus::OutOfBounds), 0};
    const auto count = static_cast<std::int32_t>(magnitude);
    // Integer and fraction parts of x meet the high and low parts of n x C separately, so the
    // large terms cancel exactly before anything is rounded away.
    const Unpacked whole = detail::fixUnpacked(x);
    const Unpacked fraction = s.sub(s.sub(x, whole), s.mul(n, low));
    const Unpacked rest = s.sub(whole, s.mul(n, high));
    const Unpacked r = s.add(fraction, rest);
    return {r, n.negative ? -count : count};
}

// SIN of a non-negative argument with the sign to give the result.
Unpacked sineOfMagnitude(const Unpacked& x, bool negative, Chain& s) {
    if (detail::isZero(x)) return x;
    const Reduced red = reduce(x, u::kPi, u::kPiHigh, u::kPiLow, u::kOne, s);
    if (!s.ok()) return red.r;
    if (red.n % 2 != 0) negative = !negative;
    const Unpacked r = red.r;
    Unpacked sine = r;
    if (!belowTenToMinusEight(r)) {
        const Unpacked z = s.mul(r, r);
        const Unpacked rz = s.mul(r, z);
        sine = s.add(r, s.mul(rz, s.poly(u::kSinP, z)));
    }
    return withSign(sine, negative);
}

Unpacked sqr(const Unpacked& x, Chain& s) {
    // 1. Zero and the domain.
    if (detail::isZero(x)) return x;
    if (x.negative) return s.fail(DecStatus::OutOfBounds);
    // 2. First guess from the mantissa; an odd exponent moves one digit into it.
    const std::int32_t e = x.exponent;
    Unpacked m;
    Unpacked y;
    std::int32_t h;
    if (e % 2 == 0) {
        m = withExponent(x, 0);
        y = s.poly(u::kSqrtEvenTable, m);
        h = e / 2;
    } else {
        m = withExponent(x, -1);
        y = s.poly(u::kSqrtOddTable, m);
        h = (e + 1) / 2;
    }
    // 3. Newton's method until the correction vanishes, at most five rounds.
    for (int round = 0; round < 5 && s.ok(); ++round) {
        const Unpacked t = s.sub(s.div(m, y), y);
        if (detail::isZero(t)) break;
        y = s.add(y, s.mul(t, u::kHalf));
    }
    if (!s.ok()) return y;
    // 4. Half the exponent goes back on.
    return s.scale(y, h);
}

Unpacked logarithm(const Unpacked& x, Chain& s) {
    // 1. The domain.
    if (detail::isZero(x) || x.negative) return s.fail(DecStatus::OutOfBounds);
    // 2. x = m x 10^k with m in [sqrt 0.1, sqrt 10).
    std::int32_t k = x.exponent;
    Unpacked m = withExponent(x, 0);
    if (m.mantissa < u::kSqrtTenth.mantissa) {
        // The decremented exponent must still be one a number can carry.
        if (k == kMinExponent) return s.fail(DecStatus::OutOfBounds);
        m.exponent = 1;
        --k;
    }
    // 3. s = (m - 1) / (m + 1); z = s^2. The numerator is formed as (m - 0.5) - 0.5, two exact
    // steps: m has at most 14 digits down to 10^-14 (E = 0) or 10^-13 (E = 1), and so has each
    // difference, none of them rounded or truncated. m - 1 in one step is exact too, and equal.
    const Unpacked sm = s.div(s.sub(m, u::kOne), s.add(m, u::kOne));
    const Unpacked z = s.mul(sm, sm);
    // 4. log10 m = s x (2 log10 e + (z x P(z)) / Q(z)).
    const Unpacked ratio = s.div(s.mul(z, s.poly(u::kLogP, z)), s.polyMonic(u::kLogQ, z));
    const Unpacked logM = s.mul(sm, s.add(u::kTwoLog10E, ratio));
    // 5. The exponent is added by its sign.
    const Unpacked kNumber = detail::unpackedFromUnsigned(static_cast<std::uint32_t>(k < 0 ? -k : k));
    return k < 0 ? s.sub(logM, kNumber) : s.add(logM, kNumber);
}

Unpacked naturalLogarithm(const Unpacked& x, Chain& s) {
    const Unpacked common = logarithm(x, s);
    if (!s.ok()) return common;
    return s.div(common, u::kLog10E);
}

Unpacked exponential(const Unpacked& x, Chain& s) {
    // 1.-2. The trivial argument and the range.
    if (detail::isZero(x)) return u::kOne;
    if (detail::compareUnpacked(x, u::kExpLower) != Ordering::Above) return detail::kUnpackedZero;
    if (detail::compareUnpacked(x, u::kExpUpper) == Ordering::Above) return s.fail(DecStatus::OutOfBounds);
    // 3. x = n x ln(10)/2 + r.
    const Reduced red = reduce(x, u::kHalfLn10, u::kHalfLn10High, u::kHalfLn10Low, u::kHalf, s);
    if (!s.ok()) return red.r;
    const Unpacked r = red.r;
    // 4. e^r = 2 x (0.5 + p / (Q(z) - p)) with p = r x P(z), z = r^2.
    const Unpacked z = s.mul(r, r);
    const Unpacked p = s.mul(r, s.poly(u::kExpP, z));
    const Unpacked q = s.sub(s.polyMonic(u::kExpQ, z), p);
    Unpacked result = s.mul(u::kTwo, s.add(u::kHalf, s.div(p, q)));
    // 5. 10^(n/2): sqrt 10 for an odd n, the rest on the exponent.
    if (red.n % 2 != 0) result = s.mul(result, u::kSqrtTen);
    if (!s.ok()) return result;
    const std::int32_t halfN = red.n >= 0 ? red.n / 2 : -((1 - red.n) / 2);
    return s.scale(result, halfN);
}

Unpacked cosine(const Unpacked& x, Chain& s) {
    if (detail::isZero(x)) return u::kOne;
    const Unpacked shifted = s.add(detail::absUnpacked(x), u::kPiHalf);
    if (!s.ok()) return shifted;
    return sineOfMagnitude(shifted, false, s);
}

Unpacked arcTangent(const Unpacked& x, Chain& s) {
    // 1. Sign apart; zero gives zero.
    const bool negative = x.negative != 0;
    Unpacked t = detail::absUnpacked(x);
    if (detail::isZero(t)) return t;
    // 2. Arguments of 1 or more through atan x = pi/2 - atan(1/x).
    int region = 0;
    if (t.exponent > 0) {
        region = 2;
        t = s.div(u::kOne, t);
    }
    // 3. Above tan 15 degrees, take 30 degrees off.
    if (detail::compareUnpacked(t, u::kTanPi12) == Ordering::Above) {
        t = s.div(s.sub(s.mul(t, u::kSqrt3), u::kOne), s.add(t, u::kSqrt3));
        ++region;
    }
    // 4. The rational approximation, or atan t = t for a tiny t.
    Unpacked a = t;
    if (!belowTenToMinusEight(t)) {
        const Unpacked z = s.mul(t, t);
        const Unpacked ratio = s.div(s.mul(z, s.poly(u::kAtnP, z)), s.polyMonic(u::kAtnQ, z));
        a = s.add(t, s.mul(t, ratio));
    }
    // 5. Back to the original region.
    if (region >= 2) a = detail::negateUnpacked(a);
    if (region == 1) a = s.add(a, u::kPiSixth);
    if (region == 2) a = s.add(a, u::kPiHalf);
    if (region == 3) a = s.add(a, u::kPiThird);
    // 6. The sign.
    return withSign(a, negative);
}

Unpacked arcSine(const Unpacked& x, Chain& s) {
    if (detail::isZero(x)) return x;
    const Unpacked t = s.sub(u::kOne, s.mul(x, x));
    if (!s.ok()) return t;
    if (detail::isZero(t)) return withSign(u::kPiHalf, x.negative != 0);
    // |x| > 1 leaves t negative, and SQR refuses it.
    const Unpacked root = sqr(t, s);
    const Unpacked quotient = s.div(x, root);
    if (!s.ok()) return quotient;
    return arcTangent(quotient, s);
}

// One function of the table, from the packed argument to the packed result.
template <Unpacked (*Fn)(const Unpacked&, Chain&)>
DecResult run(const Decimal& x) {
    Chain s;
    const Unpacked result = Fn(unpackArgument(x), s);
    return s.result(result);
}

Unpacked sine(const Unpacked& x, Chain& s) { return sineOfMagnitude(detail::absUnpacked(x), x.negative != 0, s); }

Unpacked arcCosine(const Unpacked& x, Chain& s) {
    const Unpacked a = arcSine(x, s);
    if (!s.ok()) return a;
    return s.sub(u::kPiHalf, a);
}

Unpacked tangent(const Unpacked& x, Chain& s) {
    const Unpacked sin = sine(x, s);
    if (!s.ok()) return sin;
    const Unpacked cos = cosine(x, s);
    if (!s.ok()) return cos;
    return s.div(sin, cos);
}

// The general polynomial over packed coefficients, step by step on the packed core (malformed
// coefficients take the core's own repair at each step).
DecResult packedPolynomial(std::span<const Decimal> highestFirst, Decimal z) {
    DecResult result{highestFirst[0], DecStatus::Ok};
    for (std::size_t i = 1; i < highestFirst.size(); ++i) {
        const DecResult product = multiplyDecimal(result.value, z);
        if (product.status != DecStatus::Ok) return {kZero, product.status};
        result = addDecimal(product.value, highestFirst[i]);
        if (result.status != DecStatus::Ok) return {kZero, result.status};
    }
    return result;
}

// ---- Result caches -------------------------------------------------------------------------------
// Programs often take the same function of the same argument again (a loop over a fixed range,
// a table recomputed each pass). Every function here is a fixed chain of rounded steps on the
// argument's 8 bytes alone, so its result can be remembered by those bytes: a repeated argument
// costs a hash and a compare. Keys are the exact bytes, malformed ones included, so a repaired
// argument is looked up as what it was given as. Only successful results are kept; a failing
// argument is simply computed again. Zero arguments (exponent byte 0, whatever the mantissa
// bytes) are never looked up: their functions return at once, and an all-zero slot can then
// never match a key.
//
// Each table is 8-way set associative: a thousand keys spread at random over 512 sets almost
// never overfill one (with 2 ways about one key in eleven would be recomputed on every pass
// of a loop, with 4 ways one in fifty), and each computation saved is worth far more than the
// extra compares. A set holds its keys in one cache line; a new key replaces the oldest.
//
// The tables are static, so only the pages a program's arguments touch are ever mapped (as
// thread-local storage every thread would have zeroed all of them at its start, about half a
// millisecond per run). They belong to the first thread that asks: any other thread computes
// without them, so no two threads ever share a slot.

using detail::g_cachingOn;
using detail::t_ownsTables;
std::atomic<bool> g_tablesClaimed{false};

bool ownsTables() {
    if (t_ownsTables < 0) [[unlikely]] t_ownsTables = g_tablesClaimed.exchange(true) ? 0 : 1;
    return t_ownsTables == 1;
}

bool cachingOn() {
#ifdef ZB_NO_RESULT_CACHE
    return false;
#else
    return g_cachingOn.load(std::memory_order_relaxed) && ownsTables();
#endif
}

using detail::keyOf;
using detail::mixKey;

template <std::size_t KeyWords, std::size_t SetBits>
class ResultCache {
public:
    static constexpr std::size_t kWays = 8;
    using Key = std::array<std::uint64_t, KeyWords>;

    static std::size_t setOfMixed(std::uint64_t mixed) { return static_cast<std::size_t>(mixed >> (64 - SetBits)); }

    // The result stored for key, if any.
    bool find(const Key& key, Decimal& value) const { return findInSet(setOf(key), key, value); }
    // The same with the set already known (setOfMixed of the key's mixKey, for one key word).
    bool findInSet(std::size_t index, const Key& key, Decimal& value) const {
        const Set& set = m_sets[index];
        const unsigned hits = matchingWays(set, key);
        if (hits == 0) return false;
        value = std::bit_cast<Decimal>(set.values[static_cast<std::size_t>(std::countr_zero(hits))]);
        return true;
    }

    // Over the oldest entry of the set: the ways are filled in turn, and a lookup that finds
    // its key changes nothing, so the next way is always the one stored longest ago.
    void insert(const Key& key, const Decimal& value) {
        const std::size_t index = setOf(key);
        Set& set = m_sets[index];
        const std::size_t way = m_nextWay[index];
        m_nextWay[index] = static_cast<std::uint8_t>((way + 1) % kWays);
        for (std::size_t i = 0; i < KeyWords; ++i) set.keys[i][way] = key[i];
        set.values[way] = std::bit_cast<std::uint64_t>(value);
    }

    void clear() {
        m_sets.fill(Set{});
        m_nextWay.fill(0);
    }

private:
    struct alignas(64) Set {
        std::array<std::array<std::uint64_t, kWays>, KeyWords> keys;
        std::array<std::uint64_t, kWays> values;
    };

    static std::size_t setOf(const Key& key) {
        std::uint64_t h = key[0];
        for (std::size_t i = 1; i < KeyWords; ++i) h = h * 0x9E3779B97F4A7C15ULL ^ key[i];
        return setOfMixed(mixKey(h));
    }

    // Bit w set when way w holds key; no branch on where it stands.
    static unsigned matchingWays(const Set& set, const Key& key) {
#if defined(__SSE2__)
        if constexpr (KeyWords == 1) {
            // Two ways per compare: equal 32-bit halves, then both halves of each way equal.
            const __m128i wanted = _mm_set1_epi64x(static_cast<long long>(key[0]));
            unsigned hits = 0;
            for (std::size_t w = 0; w < kWays; w += 2) {
                const __m128i keys = _mm_load_si128(reinterpret_cast<const __m128i*>(&set.keys[0][w]));
                const __m128i halves = _mm_cmpeq_epi32(keys, wanted);
                const __m128i both = _mm_and_si128(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1)));
                hits |= static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd(both))) << w;
            }
            return hits;
        }
#endif
        unsigned hits = 0;
        for (std::size_t w = 0; w < kWays; ++w) {
            bool same = true;
            for (std::size_t i = 0; i < KeyWords; ++i) same &= set.keys[i][w] == key[i];
            hits |= static_cast<unsigned>(same) << w;
        }
        return hits;
    }

    std::array<Set, std::size_t{1} << SetBits> m_sets;
    std::array<std::uint8_t, std::size_t{1} << SetBits> m_nextWay;
};

// 512 sets of 8: 4096 results of one argument, 64 KB per function.
using UnaryCache = ResultCache<1, 9>;
// The power's non-integer path, keyed by base and exponent: 2048 results.
using PowerCache = ResultCache<2, 8>;

using Fn = KeptFunction;
using detail::FrontSlots;
using detail::g_frontSlots;

struct Caches {
    std::array<UnaryCache, static_cast<std::size_t>(Fn::Count)> unary;
    PowerCache power;
};
Caches g_caches;

// The computation, out of line so that a lookup that finds its result stays a short path; the
// result is kept when keep says the argument may be.
template <Fn Which, Unpacked (*F)(const Unpacked&, Chain&)>
[[gnu::noinline, gnu::flatten]] DecResult computeAndKeep(const Decimal& x, bool keep) {
    const DecResult result = run<F>(x);
    if (keep && result.status == DecStatus::Ok) {
        const std::uint64_t key = keyOf(x);
        const std::uint64_t mixed = mixKey(key);
        constexpr auto which = static_cast<std::size_t>(Which);
        g_caches.unary[which].insert(UnaryCache::Key{key}, result.value);
        g_frontSlots[which].store(FrontSlots::slotOf(mixed), key, result.value);
    }
    return result;
}

// The set behind the front slot, and the slot taken over by what it finds.
template <Fn Which>
[[gnu::noinline]] bool findBehind(std::uint64_t key, std::uint64_t mixed, Decimal& value) {
    constexpr auto which = static_cast<std::size_t>(Which);
    if (!g_caches.unary[which].findInSet(UnaryCache::setOfMixed(mixed), UnaryCache::Key{key}, value)) return false;
    g_frontSlots[which].store(FrontSlots::slotOf(mixed), key, value);
    return true;
}

template <Fn Which, Unpacked (*F)(const Unpacked&, Chain&)>
DecResult cachedRun(const Decimal& x) {
    const bool keep = !isZero(x) && cachingOn();
    if (keep) {
        const std::uint64_t key = keyOf(x);
        const std::uint64_t mixed = mixKey(key);
        Decimal value;
        if (g_frontSlots[static_cast<std::size_t>(Which)].find(FrontSlots::slotOf(mixed), key, value) ||
            findBehind<Which>(key, mixed, value)) {
            return {value, DecStatus::Ok};
        }
    }
    return computeAndKeep<Which, F>(x, keep);
}

}  // namespace

namespace detail {
std::atomic<bool> g_cachingOn{true};
constinit thread_local std::int8_t t_ownsTables = -1;
std::array<FrontSlots, static_cast<std::size_t>(KeptFunction::Count)> g_frontSlots;
}  // namespace detail

void setResultCaching(bool on) { g_cachingOn.store(on, std::memory_order_relaxed); }

void clearResultCaches() {
    if (!ownsTables()) return;
    for (FrontSlots& slots : g_frontSlots) slots.clear();
    for (UnaryCache& cache : g_caches.unary) cache.clear();
    g_caches.power.clear();
}

Decimal wellFormedCopy(const Decimal& x) {
    if (isZero(x)) return kZero;
    if (detail::unpackable(x)) return x;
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
    if (highestFirst.size() == 1) return {highestFirst[0], DecStatus::Ok};
    bool clean = detail::unpackable(z);
    for (const Decimal& c : highestFirst) clean = clean && detail::unpackable(c);
    if (!clean) return packedPolynomial(highestFirst, z);
    Chain s;
    const Unpacked uz = detail::unpack(z);
    Unpacked result = detail::unpack(highestFirst[0]);
    for (std::size_t i = 1; i < highestFirst.size() && s.ok(); ++i) {
        result = s.add(s.mul(result, uz), detail::unpack(highestFirst[i]));
    }
    return s.result(result);
}

ReducedArgument reduceArgument(Decimal x, const Decimal& c, const Decimal& high, const Decimal& low) {
    Chain s;
    const Reduced red = reduce(unpackArgument(x), unpackArgument(c), unpackArgument(high), unpackArgument(low),
                               detail::kUnpackedZero, s);
    if (!s.ok()) return {kZero, 0, s.status()};
    // With no multiple taken away the argument comes back as it was given.
    if (red.n == 0) return {x, 0, DecStatus::Ok};
    return {detail::pack(red.r), red.n, DecStatus::Ok};
}

DecResult sqrDecimal(Decimal x) { return cachedRun<Fn::Sqr, sqr>(x); }
DecResult logDecimal(Decimal x) { return cachedRun<Fn::Log, logarithm>(x); }
DecResult lnDecimal(Decimal x) { return cachedRun<Fn::Ln, naturalLogarithm>(x); }
DecResult expDecimal(Decimal x) { return cachedRun<Fn::Exp, exponential>(x); }
DecResult sinDecimal(Decimal x) { return cachedRun<Fn::Sin, sine>(x); }
DecResult cosDecimal(Decimal x) { return cachedRun<Fn::Cos, cosine>(x); }
DecResult tanDecimal(Decimal x) { return cachedRun<Fn::Tan, tangent>(x); }
DecResult atnDecimal(Decimal x) { return cachedRun<Fn::Atn, arcTangent>(x); }
DecResult asnDecimal(Decimal x) { return cachedRun<Fn::Asn, arcSine>(x); }
DecResult acsDecimal(Decimal x) { return cachedRun<Fn::Acs, arcCosine>(x); }

namespace {

// The magnitude of an exponent that is a well-formed integer of one to four digits, read from
// its bytes; 0 for any other (the general path then decides, repairing malformed bytes first).
std::uint32_t smallIntegerExponent(const Decimal& exponent) {
    const std::uint64_t w = detail::wordOf(exponent);
    const int e = static_cast<int>(w & 0x7F) - kExponentBias;
    if (e < 1 || e > 4) return 0;
    const std::uint64_t digits = w >> 8;
    const int fractionBits = 4 * (kDigits - e);
    if ((digits & ((std::uint64_t{1} << fractionBits) - 1)) != 0) return 0;
    const std::uint64_t whole = digits >> fractionBits;
    if (detail::strayNibbles(whole) != 0 || (whole >> (4 * (e - 1))) == 0) return 0;
    return static_cast<std::uint32_t>(((whole >> 12) & 0xF) * 1000 + ((whole >> 8) & 0xF) * 100 +
                                      ((whole >> 4) & 0xF) * 10 + (whole & 0xF));
}

// Square and multiply for a nonzero x and 1 <= n <= 9999, then 1 / result for a negative
// exponent.
inline DecResult integerPower(const Unpacked& x, std::uint32_t n, bool negative) {
    Chain s;
    Unpacked result = u::kOne;
    bool first = true;
    Unpacked square = x;
    for (;;) {
        if (n & 1u) {
            // One times a number is the number itself, unless its exponent is the -64 of
            // byte 0x80, which the product turns into zero.
            result = first && square.exponent >= kMinExponent ? square : s.mul(result, square);
            first = false;
        }
        n >>= 1;
        if (n == 0 || !s.ok()) break;
        square = s.mul(square, square);
    }
    if (negative) result = s.div(u::kOne, result);
    return s.result(result);
}

}  // namespace

namespace {

// Everything but a well-formed small integer exponent, kept out of line so that the common
// case stays a short function.
[[gnu::noinline, gnu::flatten]] DecResult generalPower(const Decimal& base, const Decimal& exponent) {
    const Unpacked x = unpackArgument(base);
    const Unpacked y = unpackArgument(exponent);
    // 1.-2. A zero exponent wins over a zero base.
    if (detail::isZero(y)) return {kOne, DecStatus::Ok};
    if (detail::isZero(x)) return {kZero, DecStatus::Ok};
    // 3. An integer exponent of at most four digits: square and multiply.
    const std::int32_t e = y.exponent;
    if (e >= 1 && e <= 4 && detail::intUnpacked(detail::absUnpacked(y)).mantissa == y.mantissa) {
        return integerPower(x, static_cast<std::uint32_t>(detail::dividePow10(y.mantissa, kDigits - e)), y.negative != 0);
    }
    Chain s;
    // 4. Through the logarithm; a negative base is refused by LN. The result depends on the
    // two arguments' bytes alone, so it is remembered by them.
    const bool caching = cachingOn();
    const PowerCache::Key key{keyOf(base), keyOf(exponent)};
    Decimal value;
    if (caching && g_caches.power.find(key, value)) return {value, DecStatus::Ok};
    const Unpacked logBase = naturalLogarithm(x, s);
    if (!s.ok()) return {kZero, s.status()};
    const Unpacked product = s.mul(y, logBase);
    if (!s.ok()) return {kZero, s.status()};
    const DecResult result = s.result(exponential(product, s));
    if (caching && result.status == DecStatus::Ok) g_caches.power.insert(key, result.value);
    return result;
}

}  // namespace

DecResult powerDecimal(Decimal base, Decimal exponent) {
    if (squaresByMultiply(base, exponent)) return multiplyOperator(base, base);
    // The common integer exponents, straight from their bytes (nonzero, so only a zero base is
    // left to settle first).
    if (const std::uint32_t n = smallIntegerExponent(exponent); n != 0) {
        const Unpacked x = unpackArgument(base);
        if (detail::isZero(x)) return {kZero, DecStatus::Ok};
        return integerPower(x, n, isNegative(exponent));
    }
    return generalPower(base, exponent);
}

}  // namespace decimal
