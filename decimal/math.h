// decimal/math.h: the math library and the other numeric built-ins, as pure functions on Decimal.
// Owns:   the constant table (kPi, kTwoTo24, kVersionNumber, ...) and the polynomial tables; the
//         transcendental functions SQR LOG LN EXP SIN COS TAN ATN ASN ACS and the power operator;
//         INT CEIL FIX FRAC ABS ROUND SGN MOD MIN MAX and the random-number generator's step; the
//         pure cores of POLY (Horner over coefficients) and of MIN/MAX (which argument wins).
// Offers: evaluatePolynomial, reduceArgument, sqrDecimal, logDecimal, lnDecimal, expDecimal,
//         sinDecimal, cosDecimal, tanDecimal, atnDecimal, asnDecimal, acsDecimal, powerDecimal,
//         powerOperator, setResultCaching, clearResultCaches, KeptFunction, keptResult; intDecimal,
//         ceilDecimal, fixDecimal, fracDecimal, absDecimal, roundDecimal, roundDigits, sgnDecimal,
//         sgnFunction, sgnOperator, modDecimal, minReplaces, maxReplaces, chooseMin, chooseMax,
//         polyOverElements; RandomState, resetRandom, seedRandom, mixRandom, nextRandom, rndDecimal.
// Quiet:  like the arithmetic core, nothing here throws. Every result is computed step by step
//         with the core's rounded operations, never through binary floating point, so every
//         digit is fixed by the constants and the order of the steps. Failures come back as the
//         core's DecStatus: OutOfBounds for a domain error, DivisionByZero, Overflow.
// Not here: what needs the interpreter's state (INP's port, VARPTR, FREE, INDEX's LastPosition,
//         POLY's array reference, the RND state itself) lives with the function table; this
//         header offers the pure parts those bodies are built from.
#pragma once

#include "decimal/decimal.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace decimal {

// sign x 0.(mantissa) x 10^exponent for a 14-digit mantissa in [10^13, 10^14); lets the tables
// below be written as the digits they hold.
[[nodiscard]] constexpr Decimal packConstant(bool negative, std::uint64_t mantissa, int exponent) {
    Decimal d{};
    for (int i = kDigits - 1; i >= 0; --i) {
        const auto digit = static_cast<std::uint8_t>(mantissa % 10);
        mantissa /= 10;
        auto& pair = d.bytes[static_cast<std::size_t>(i / 2)];
        pair = static_cast<std::uint8_t>(i % 2 == 0 ? (pair | (digit << 4)) : (pair | digit));
    }
    d.bytes[7] = static_cast<std::uint8_t>((exponent + kExponentBias) | (negative ? kSignBit : 0));
    return d;
}

// ---- Constant table ------------------------------------------------------------------------------
// Every value is exactly the stored one; several are deliberately not the nearest 14-digit value
// of the quantity they stand for, and the results depend on that.

inline constexpr Decimal kTwo = packConstant(false, 20000000000000, 1);
inline constexpr Decimal kTwoLog10E = packConstant(false, 86858896380650, 0);     // 2 log10 e
inline constexpr Decimal kLog10E = packConstant(false, 43429448190325, 0);        // log10 e
inline constexpr Decimal kExpUpper = packConstant(false, 14506286000000, 3);      // 145.06286
inline constexpr Decimal kExpLower = packConstant(true, 14736549000000, 3);       // -147.36549
inline constexpr Decimal kTanPi12 = packConstant(false, 26794919243112, 0);       // 2 - sqrt 3
inline constexpr Decimal kSqrt3 = packConstant(false, 17320508075689, 1);
inline constexpr Decimal kSqrtTenth = packConstant(false, 31622776601684, 0);     // sqrt 0.1
inline constexpr Decimal kPiSixth = packConstant(false, 52359877559830, 0);
inline constexpr Decimal kPiHalf = packConstant(false, 15707963267949, 1);
inline constexpr Decimal kPiThird = packConstant(false, 10471975511966, 1);
// ln 10 / 2 split so that n x high is exact for every |n| < 128 and high + low carries 24 digits.
inline constexpr Decimal kHalfLn10Low = packConstant(false, 97022842008996, -10);
inline constexpr Decimal kHalfLn10High = packConstant(false, 11512925464000, 1);
inline constexpr Decimal kHalfLn10 = packConstant(false, 11512925464970, 1);
// pi split so that n x high is exact for every n < 65536 and high + low carries 23 digits.
inline constexpr Decimal kPiLow = packConstant(false, 35897932384626, -8);
inline constexpr Decimal kPiHigh = packConstant(false, 31415926500000, 1);
inline constexpr Decimal kPi = packConstant(false, 31415926535898, 1);
inline constexpr Decimal kSqrtTen = packConstant(false, 31622776601684, 1);
inline constexpr Decimal kTwoTo24 = packConstant(false, 16777216000000, 8);       // 16777216
inline constexpr Decimal kVersionNumber = packConstant(false, 32010000000000, 1);  // 3.201

// ---- Polynomial tables ---------------------------------------------------------------------------
// Coefficients highest degree first, as evaluatePolynomial takes them.

inline constexpr std::array<Decimal, 2> kSqrtEvenTable{
    packConstant(false, 75974693000000, 0), packConstant(false, 24025307000000, 0)};
inline constexpr std::array<Decimal, 2> kSqrtOddTable{
    packConstant(false, 24025307000000, 1), packConstant(false, 75974693000000, -1)};
inline constexpr std::array<Decimal, 3> kExpP{
    packConstant(false, 33287364651641, -1), packConstant(false, 14008299756282, 2),
    packConstant(false, 50446488950587, 3)};
inline constexpr std::array<Decimal, 3> kExpQ{
    kOne, packConstant(false, 11209408109662, 3), packConstant(false, 10089297790117, 4)};
inline constexpr std::array<Decimal, 4> kLogP{
    packConstant(true, 71433382153226, 0), packConstant(false, 62503651127908, 1),
    packConstant(true, 13682370241503, 2), packConstant(false, 85167319872389, 1)};
inline constexpr std::array<Decimal, 5> kLogQ{
    kOne, packConstant(true, 13210478350156, 2), packConstant(false, 47925256043873, 2),
    packConstant(true, 64906682740943, 2), packConstant(false, 29415750172323, 2)};
inline constexpr std::array<Decimal, 7> kSinP{
    packConstant(true, 73706627750711, -12), packConstant(false, 16047844632382, -9),
    packConstant(true, 25051870883471, -7),  packConstant(false, 27557316421293, -5),
    packConstant(true, 19841269823223, -3),  packConstant(false, 83333333332759, -2),
    packConstant(true, 16666666666666, 0)};
inline constexpr std::array<Decimal, 3> kAtnP{
    packConstant(true, 79439129540834, 0), packConstant(true, 42744498536793, 1),
    packConstant(true, 42743267202624, 1)};
inline constexpr std::array<Decimal, 4> kAtnQ{
    kOne, packConstant(false, 91978936483504, 1), packConstant(false, 20517137656422, 2),
    packConstant(false, 12822980160792, 2)};

// ---- Building blocks -----------------------------------------------------------------------------

// A copy that digit-level code can trust: zero whatever its mantissa holds becomes kZero, and
// malformed bytes (a nibble above 9, a leading zero digit) go through the core's own repair.
// Well-formed numbers come back unchanged.
[[nodiscard]] Decimal wellFormedCopy(const Decimal& x);
// x x 10^shift by moving the exponent alone; past 63 is Overflow, below -63 gives zero.
[[nodiscard]] DecResult scaleByPowerOfTen(Decimal x, int shift);

// Horner's rule: result = c0; then result = result x z + ci for each further coefficient. An
// empty table gives zero.
[[nodiscard]] DecResult evaluatePolynomial(std::span<const Decimal> highestFirst, Decimal z);

struct [[nodiscard]] ReducedArgument {
    Decimal r;       // x - n x C, formed from the split constant
    std::int32_t n;  // the multiple of C, |n| <= 65535
    DecStatus status;
};

// x = n x C + r with n = INT(x / C + 0.5) and, for n != 0,
// r = ((x - FIX(x)) - n x low) + (FIX(x) - n x high), C = high + low. |n| of 65536 or more is
// OutOfBounds. Malformed bytes in any argument are repaired first, as by wellFormedCopy.
[[nodiscard]] ReducedArgument reduceArgument(Decimal x, const Decimal& c, const Decimal& high, const Decimal& low);

// ---- Math functions ------------------------------------------------------------------------------

[[nodiscard]] DecResult sqrDecimal(Decimal x);   // SQR; negative: OutOfBounds
[[nodiscard]] DecResult logDecimal(Decimal x);   // LOG; x <= 0 or x < 0.31622776601684E-63: OutOfBounds
[[nodiscard]] DecResult lnDecimal(Decimal x);    // LN = LOG / log10 e
[[nodiscard]] DecResult expDecimal(Decimal x);   // EXP; x > 145.06286: OutOfBounds
[[nodiscard]] DecResult sinDecimal(Decimal x);   // SIN; |x| / pi rounding past 65535: OutOfBounds
[[nodiscard]] DecResult cosDecimal(Decimal x);   // COS = SIN(|x| + pi/2)
[[nodiscard]] DecResult tanDecimal(Decimal x);   // TAN = SIN / COS; a zero cosine: DivisionByZero
[[nodiscard]] DecResult atnDecimal(Decimal x);   // ATN
[[nodiscard]] DecResult asnDecimal(Decimal x);   // ASN; |x| > 1: OutOfBounds
[[nodiscard]] DecResult acsDecimal(Decimal x);   // ACS = pi/2 - ASN
// base ^ exponent: square and multiply for an integer exponent up to 9999 in magnitude, else
// EXP(exponent x LN(base)), so a negative base with any other exponent is OutOfBounds.
[[nodiscard]] DecResult powerDecimal(Decimal base, Decimal exponent);

// The square of a well-formed nonzero base, by one compare of the exponent's bytes: the one
// product square and multiply forms is the packed multiply's, by its shorter path when the
// digits are few.
[[nodiscard]] inline bool squaresByMultiply(const Decimal& base, const Decimal& exponent) {
    const std::uint64_t word = detail::wordOf(base);
    return (std::bit_cast<std::uint64_t>(exponent.bytes) == std::bit_cast<std::uint64_t>(kTwo.bytes)) &
           ((word & 0x7F) != 0) & ((word >> 60) != 0) & (detail::strayNibbles(word & ~std::uint64_t{0xFF}) == 0);
}
namespace detail {
// The square of a well-formed base of at most four digits (d5..d14 zero) with |E| <= 31, from
// its word: at most eight digits and exact, so it is the packed multiply's product, formed from
// the one operand alone. False, with nothing written, for any other base.
[[nodiscard]] inline bool shortSquare(std::uint64_t word, Decimal& square) {
    const std::uint64_t biased = word & 0x7F;
    std::uint64_t v = word >> 48;
    if (((word & 0x0000FFFFFFFFFF00ULL) != 0) | ((v >> 12) == 0) | (biased - 33 > 62) | (strayNibbles(v) != 0))
        return false;
    v -= ((v >> 4) & 0x0F0F) * 6;
    v -= ((v >> 8) & 0x00FF) * 156;
    auto p = static_cast<std::uint32_t>(v * v);
    // 0.v x 10^E squared is 0.(v^2) x 10^2E, its eight digits led by a zero when v^2 < 10^7.
    std::uint64_t exponentByte = 2 * biased - kExponentBias;
    if (p < 10'000'000U) {
        p *= 10;
        --exponentByte;
    }
    square = decimalOf(bcdOfEight(p) << 24, exponentByte);
    return true;
}
}  // namespace detail

// powerDecimal for the ^ operator, its commonest case inline: the square of a short base.
[[nodiscard]] [[gnu::always_inline]] inline DecResult powerOperator(Decimal base, Decimal exponent) {
    if (std::bit_cast<std::uint64_t>(exponent.bytes) == std::bit_cast<std::uint64_t>(kTwo.bytes)) {
        if (Decimal square; detail::shortSquare(detail::wordOf(base), square)) return {square, DecStatus::Ok};
    }
    return powerDecimal(base, exponent);
}

// The functions above remember their recent successful results by the argument's exact bytes
// (the power only on its path through LN and EXP); a repeated argument gives the same bytes
// without the computation. The tables serve the first thread that calls one of them; any other
// thread always computes. These switch caching off and on for every thread (for tests and
// benchmarks of the computation itself) and forget what is held (from the owning thread). A
// build with ZB_NO_RESULT_CACHE defined never caches.
void setResultCaching(bool on);
void clearResultCaches();

// The functions whose results are kept, for a caller that looks a result up before the call.
enum class KeptFunction : std::uint8_t { Sqr, Log, Ln, Exp, Sin, Cos, Tan, Atn, Asn, Acs, Count };

namespace detail {
[[nodiscard]] inline std::uint64_t keyOf(const Decimal& x) { return std::bit_cast<std::uint64_t>(x.bytes); }

// Spreads the bits of a structured key (BCD digits at the top, the exponent at the bottom)
// over the whole word, so a table index taken from its top bits sees all of them.
[[nodiscard]] constexpr std::uint64_t mixKey(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDULL;
    k ^= k >> 29;
    return k;
}

// In front of each function's set-associative table, one slot per hash: a lookup that finds
// its key there is a load and a compare, where the set's eight ways take some thirty
// instructions. 8192 slots of 16 bytes (128 KB a function, mapped only as keys touch it): a
// key that shares its slot with another (about one in nine of a thousand; one in five with
// half the slots) is found in the set behind and moved into the slot, so it costs both
// lookups, never a computation. Slots are only ever written with a key and its result
// together, and an empty slot's key (0) has exponent byte 0, which is never looked up.
class FrontSlots {
public:
    static constexpr unsigned kBits = 13;

    [[nodiscard]] static std::size_t slotOf(std::uint64_t mixed) {
        return static_cast<std::size_t>(mixed >> (64 - kBits));
    }

    [[nodiscard]] bool find(std::size_t slot, std::uint64_t key, Decimal& value) const {
        const Slot& s = m_slots[slot];
        if (s.key != key) return false;
        value = std::bit_cast<Decimal>(s.value);
        return true;
    }
    void store(std::size_t slot, std::uint64_t key, const Decimal& value) {
        m_slots[slot] = {key, std::bit_cast<std::uint64_t>(value)};
    }
    void clear() { m_slots.fill(Slot{}); }

private:
    struct Slot {
        std::uint64_t key;
        std::uint64_t value;
    };
    std::array<Slot, std::size_t{1} << kBits> m_slots;
};

extern std::array<FrontSlots, static_cast<std::size_t>(KeptFunction::Count)> g_frontSlots;
extern std::atomic<bool> g_cachingOn;
// 1 for the thread that owns the tables, 0 for any other, -1 before the thread first asks.
extern constinit thread_local std::int8_t t_ownsTables;
}  // namespace detail

// The result f(x) gives, when its front slot holds it: true with value set. False says only
// that the caller must call f, which looks further and computes.
[[nodiscard]] inline bool keptResult(KeptFunction f, const Decimal& x, Decimal& value) {
#ifdef ZB_NO_RESULT_CACHE
    (void)f;
    (void)x;
    (void)value;
    return false;
#else
    const std::uint64_t key = detail::keyOf(x);
    if ((key >> 56) == 0 || detail::t_ownsTables != 1 || !detail::g_cachingOn.load(std::memory_order_relaxed))
        return false;
    return detail::g_frontSlots[static_cast<std::size_t>(f)].find(detail::FrontSlots::slotOf(detail::mixKey(key)), key,
                                                                 value);
#endif
}

// ---- Integer parts, rounding, sign ---------------------------------------------------------------

[[nodiscard]] Decimal intDecimal(Decimal x);    // INT: floor
[[nodiscard]] Decimal ceilDecimal(Decimal x);   // CEIL
[[nodiscard]] Decimal fixDecimal(Decimal x);    // FIX: toward zero
[[nodiscard]] Decimal fracDecimal(Decimal x);   // FRAC = x - INT(x)
[[nodiscard]] Decimal absDecimal(Decimal x);    // ABS
[[nodiscard]] Decimal roundDecimal(Decimal x);  // ROUND(x) = INT(x + 0.5)
// ROUND(x, n): x to n significant digits, half up on the magnitude. n = 0, or a carry that
// would push the exponent past 63: OutOfBounds. n >= 14 leaves x unchanged.
[[nodiscard]] DecResult roundDigits(Decimal x, std::uint16_t n);
[[nodiscard]] Decimal sgnDecimal(Decimal x);    // SGN(x): -1, 0 or 1
// SGN(a, b): |b| with the sign of a; 0 when b is zero.
[[nodiscard]] Decimal sgnFunction(Decimal a, Decimal b);
// a SGN b: |a| with the sign of b; 0 when a is zero.
[[nodiscard]] Decimal sgnOperator(Decimal a, Decimal b);
// MOD(a, b) and a MOD b alike: a - |b| x INT(a / |b|); b = 0: DivisionByZero.
[[nodiscard]] DecResult modDecimal(Decimal a, Decimal b);

namespace detail {
// INT and MOD by their formulas alone: the working form's floor, and the quotient, its floor,
// the product and the difference each rounded as the operators round them. intDecimal and
// modDecimal take whole numbers on their packed digits first, with the same results.
[[nodiscard]] Decimal intByWorkingForm(Decimal x);
[[nodiscard]] DecResult modByQuotient(Decimal a, Decimal b);
}  // namespace detail

// ---- MIN, MAX and POLY ---------------------------------------------------------------------------

// Whether candidate takes over from the current choice; on equality the earlier one stays.
[[nodiscard]] bool minReplaces(const Decimal& choice, const Decimal& candidate);
[[nodiscard]] bool maxReplaces(const Decimal& choice, const Decimal& candidate);

struct Choice {
    Decimal value;
    std::uint16_t position;  // 1-based; 0 only for an empty list
};
// The whole of MIN / MAX over arguments already evaluated, with the position INDEX reports.
[[nodiscard]] Choice chooseMin(std::span<const Decimal> arguments);
[[nodiscard]] Choice chooseMax(std::span<const Decimal> arguments);

// POLY's sum c0 + c1 x + ... + cn x^n over n + 1 consecutive 8-byte element records, c0 at the
// lowest address, as they lie in the variables block; evaluated by Horner's rule from cn down.
// Any trailing bytes short of a whole record are ignored.
[[nodiscard]] DecResult polyOverElements(std::span<const std::uint8_t> elements, Decimal x);

// ---- Random numbers ------------------------------------------------------------------------------

// The generator's 24 bits, kept in three bytes whose roles differ between load and store.
struct RandomState {
    std::uint8_t s0;
    std::uint8_t s1;
    std::uint8_t s2;
};
inline constexpr RandomState kRandomStart{1, 1, 0};

// What RND of a negative argument mixes into the state: the offset of the text pointer, of the
// argument on the run-time stack, and VariablesTop.
struct RandomMix {
    std::uint16_t textOffset;
    std::uint16_t argumentOffset;
    std::uint16_t variablesTop;
};

inline void resetRandom(RandomState& state) { state = kRandomStart; }
// Seeds from x in [0, 1): v = x x 16777216 as a 24-bit integer. x >= 1 is OutOfBounds (a huge
// x overflows the product first: Overflow); the state is untouched on failure.
[[nodiscard]] DecStatus seedRandom(RandomState& state, Decimal x);
void mixRandom(RandomState& state, const RandomMix& mix);
// One step of the generator: 19 shifts of the 24-bit register; the result is in [0, 1).
[[nodiscard]] Decimal nextRandom(RandomState& state);
// RND(x) entire: x = 0 generates, x > 0 seeds then generates, x < 0 mixes then generates.
[[nodiscard]] DecResult rndDecimal(RandomState& state, Decimal x, const RandomMix& mix);

}  // namespace decimal
