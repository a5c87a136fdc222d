// ns per operation of the decimal core, each beside the same operation on double. Operands come
// from arrays of varied values (mixed exponents, signs and digit patterns) so that neither branch
// prediction nor constant folding flatters either side.
#include "decimal/decimal.h"
#include "decimal/math.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using decimal::Decimal;

constexpr std::size_t kCount = 1024;  // a power of two: the index wraps with a mask
// Stepping with (i + 1) & kMask takes 1023 to 1024 & 1023 = 0, so every benchmark cycles through
// its array without a division or a branch in the timed loop. With a count that is not a power of
// two the mask would skip some elements.
constexpr std::size_t kMask = kCount - 1;

// The arrays run in parallel: left[i] and leftDouble[i] are read from the same text, as are
// right[i] and rightDouble[i], so both sides of a comparison work on the same numbers.
struct Operands {
    std::vector<Decimal> left, right;
    std::vector<double> leftDouble, rightDouble;
    std::vector<std::string> texts;
};

// Built once, on the first call, and shared by the benchmarks that follow. Each of them calls this
// before its loop, so the construction stays out of the measured time. The fixed seed gives the
// same operands in every run; adding, dropping or reordering a draw changes all the operands after
// it.
const Operands& operands() {
    static const Operands ops = [] {
        Operands o;
        std::mt19937_64 rng(42);
        auto make = [&](int exponentSpread) {
            // 14 random digits, d1 != 0, exponent within +-exponentSpread.
            std::string text;
            if (rng() % 2) text += '-';
            text += static_cast<char>('1' + rng() % 9);
            text += '.';
            for (int i = 0; i < 13; ++i) text += static_cast<char>('0' + rng() % 10);
            // The remainder is cast to int before the spread is taken off, since in the
            // generator's unsigned type a negative exponent would wrap. With a spread of 12 the
            // remainder is 0 to 24 and the exponent -12 to 12.
            text += 'E' + std::to_string(static_cast<int>(rng() % (2 * exponentSpread + 1)) - exponentSpread);
            return text;
        };
        for (std::size_t i = 0; i < kCount; ++i) {
            const std::string a = make(12);
            const std::string b = make(12);
            // The texts from make have one fixed form, an optional sign, a digit, a point, 13
            // digits and an exponent, so the value is taken without a look at the outcome.
            auto parse = [](const std::string& t) {
                return decimal::parseNumber({reinterpret_cast<const std::uint8_t*>(t.data()), t.size()}, 0).value;
            };
            o.left.push_back(parse(a));
            o.right.push_back(parse(b));
            o.leftDouble.push_back(std::strtod(a.c_str(), nullptr));
            o.rightDouble.push_back(std::strtod(b.c_str(), nullptr));
            // Every fourth text is a plain integer from 0 to 99999, so the parsers meet short
            // input as well as the long form with point and exponent. At those indices texts[i] is
            // not the number in left[i].
            o.texts.push_back(i % 4 == 0 ? std::to_string(rng() % 100000) : a);
        }
        return o;
    }();
    return ops;
}

// The operation is a template argument, not a run-time pointer, so each instantiation calls a
// target known at compile time.
template <decimal::DecResult (*Op)(Decimal, Decimal)>
void decimalBinary(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        decimal::DecResult r = Op(o.left[i], o.right[i]);
        // Without this the result would be unused and the compiler could drop the work being
        // timed. The load and the index step are timed too, but the double loops have the same
        // ones.
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

template <typename F>
void doubleBinary(benchmark::State& state, F op) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        double r = op(o.leftDouble[i], o.rightDouble[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

void BM_DecimalAdd(benchmark::State& s) { decimalBinary<decimal::addDecimal>(s); }
void BM_DecimalSubtract(benchmark::State& s) { decimalBinary<decimal::subtractDecimal>(s); }
void BM_DecimalMultiply(benchmark::State& s) { decimalBinary<decimal::multiplyDecimal>(s); }
void BM_DecimalDivide(benchmark::State& s) { decimalBinary<decimal::divideDecimal>(s); }
void BM_DoubleAdd(benchmark::State& s) { doubleBinary(s, [](double a, double b) { return a + b; }); }
void BM_DoubleSubtract(benchmark::State& s) { doubleBinary(s, [](double a, double b) { return a - b; }); }
void BM_DoubleMultiply(benchmark::State& s) { doubleBinary(s, [](double a, double b) { return a * b; }); }
void BM_DoubleDivide(benchmark::State& s) { doubleBinary(s, [](double a, double b) { return a / b; }); }

void BM_DecimalCompare(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        decimal::Ordering r = decimal::compareDecimal(o.left[i], o.right[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

void BM_DoubleCompare(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        const double a = o.leftDouble[i], b = o.rightDouble[i];
        // A three-way answer, so that double does more than a single less-than: 2 against 5 gives
        // -1, 5 against 2 gives 1, equal values give 0.
        int r = a < b ? -1 : (a > b ? 1 : 0);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

void BM_DecimalParse(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& t = o.texts[i];
        decimal::ParsedNumber r = decimal::parseNumber({reinterpret_cast<const std::uint8_t*>(t.data()), t.size()}, 0);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

void BM_DoubleParse(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        // strtod takes no length and stops at the terminating null, which c_str guarantees.
        double r = std::strtod(o.texts[i].c_str(), nullptr);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

void BM_DecimalFormat(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    // Declared outside the loop, so that one buffer is reused and its construction is not timed.
    decimal::NumberText out;
    for (auto _ : state) {
        decimal::NumberFormat format{0, '#', 0, 0};
        decimal::DecStatus s = decimal::formatNumber(o.left[i], format, out);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & kMask;
    }
}

void BM_DoubleFormat(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    // Room to spare: with 14 significant digits and exponents from -12 to 12 the longest text has
    // 20 characters, such as a sign, 14 digits, a point and E-12, plus the null.
    std::array<char, 40> out;
    for (auto _ : state) {
        int n = std::snprintf(out.data(), out.size(), "%.14G", o.leftDouble[i]);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & kMask;
    }
}

// Benchmarks run in the order they are registered, which puts each decimal row directly above its
// double counterpart in the report.
BENCHMARK(BM_DecimalAdd);
BENCHMARK(BM_DoubleAdd);
BENCHMARK(BM_DecimalSubtract);
BENCHMARK(BM_DoubleSubtract);
BENCHMARK(BM_DecimalMultiply);
BENCHMARK(BM_DoubleMultiply);
BENCHMARK(BM_DecimalDivide);
BENCHMARK(BM_DoubleDivide);
BENCHMARK(BM_DecimalCompare);
BENCHMARK(BM_DoubleCompare);
BENCHMARK(BM_DecimalParse);
BENCHMARK(BM_DoubleParse);
BENCHMARK(BM_DecimalFormat);
BENCHMARK(BM_DoubleFormat);

// ---- Math functions ------------------------------------------------------------------------------
// Arguments per function from its usual range: 14 random digits, exponents as given; for the
// power, BM8's integer bases 1..1024 squared.

struct MathArguments {
    std::vector<Decimal> values;
    std::vector<double> doubles;
};

// 14 random digits, exponent in [lowExponent, highExponent], negative with the given chance.
MathArguments mathArguments(int lowExponent, int highExponent, double negativeShare, unsigned seed) {
    MathArguments a;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (std::size_t i = 0; i < kCount; ++i) {
        std::string text;
        // The draw lies in [0, 1), so a share of 0.0 gives no negative argument at all.
        if (unit(rng) < negativeShare) text += '-';
        text += "0.";
        text += static_cast<char>('1' + rng() % 9);
        for (int k = 0; k < 13; ++k) text += static_cast<char>('0' + rng() % 10);
        // Both ends count: -1 to 3 is a span of 5, and a remainder of 0 to 4 added to -1 covers
        // it. highExponent must not be below lowExponent, or the span could be zero and the
        // remainder undefined.
        const int span = highExponent - lowExponent + 1;
        text += 'E' + std::to_string(lowExponent + static_cast<int>(rng() % static_cast<unsigned>(span)));
        a.values.push_back(decimal::parseNumber({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 0).value);
        a.doubles.push_back(std::strtod(text.c_str(), nullptr));
    }
    return a;
}

// The computation itself: the result caches are off, or every pass after the first over the
// 1024 arguments would only be looked up.
struct CachingOff {
    CachingOff() { decimal::setResultCaching(false); }
    // Switches caching on whatever it was before, so only one of these may be alive at a time: the
    // end of an inner one would bring the caches back under the outer one. A copy would do the
    // same, hence the deleted copy operations.
    ~CachingOff() { decimal::setResultCaching(true); }
    CachingOff(const CachingOff&) = delete;
    CachingOff& operator=(const CachingOff&) = delete;
};

template <decimal::DecResult (*Fn)(Decimal)>
void decimalUnary(benchmark::State& state, const MathArguments& a) {
    // Held until the function returns, so it covers the whole loop and leaves caching on for the
    // cached benchmarks.
    const CachingOff off;
    std::size_t i = 0;
    for (auto _ : state) {
        decimal::DecResult r = Fn(a.values[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

// The same 1024 arguments over and over with the caches on: after the first pass, lookups.
template <decimal::DecResult (*Fn)(Decimal)>
void decimalUnaryCached(benchmark::State& state, const MathArguments& a) {
    // Starts each call empty, so that results left by an earlier benchmark do not turn the first
    // pass into lookups.
    decimal::clearResultCaches();
    std::size_t i = 0;
    for (auto _ : state) {
        decimal::DecResult r = Fn(a.values[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

template <typename F>
void doubleUnary(benchmark::State& state, const MathArguments& a, F fn) {
    std::size_t i = 0;
    for (auto _ : state) {
        double r = fn(a.doubles[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

const MathArguments& sineArguments() { static const MathArguments a = mathArguments(-1, 3, 0.5, 1); return a; }
// Positive only, from 1E-13 to just under 1E12, because the logarithms and the square root that
// use these have no real result below zero.
const MathArguments& logArguments() { static const MathArguments a = mathArguments(-12, 12, 0.0, 2); return a; }
const MathArguments& expArguments() { static const MathArguments a = mathArguments(-2, 2, 0.5, 3); return a; }
const MathArguments& atnArguments() { static const MathArguments a = mathArguments(-3, 3, 0.5, 4); return a; }

void BM_DecimalSin(benchmark::State& s) { decimalUnary<decimal::sinDecimal>(s, sineArguments()); }
// The lambda picks the double overload; std::sin alone names a set of overloads, from which F
// could not be deduced.
void BM_DoubleSin(benchmark::State& s) { doubleUnary(s, sineArguments(), [](double x) { return std::sin(x); }); }
void BM_DecimalCos(benchmark::State& s) { decimalUnary<decimal::cosDecimal>(s, sineArguments()); }
void BM_DoubleCos(benchmark::State& s) { doubleUnary(s, sineArguments(), [](double x) { return std::cos(x); }); }
void BM_DecimalTan(benchmark::State& s) { decimalUnary<decimal::tanDecimal>(s, sineArguments()); }
void BM_DoubleTan(benchmark::State& s) { doubleUnary(s, sineArguments(), [](double x) { return std::tan(x); }); }
void BM_DecimalLn(benchmark::State& s) { decimalUnary<decimal::lnDecimal>(s, logArguments()); }
void BM_DoubleLn(benchmark::State& s) { doubleUnary(s, logArguments(), [](double x) { return std::log(x); }); }
void BM_DecimalLog(benchmark::State& s) { decimalUnary<decimal::logDecimal>(s, logArguments()); }
void BM_DoubleLog(benchmark::State& s) { doubleUnary(s, logArguments(), [](double x) { return std::log10(x); }); }
void BM_DecimalExp(benchmark::State& s) { decimalUnary<decimal::expDecimal>(s, expArguments()); }
void BM_DoubleExp(benchmark::State& s) { doubleUnary(s, expArguments(), [](double x) { return std::exp(x); }); }
void BM_DecimalSqr(benchmark::State& s) { decimalUnary<decimal::sqrDecimal>(s, logArguments()); }
void BM_DoubleSqr(benchmark::State& s) { doubleUnary(s, logArguments(), [](double x) { return std::sqrt(x); }); }
void BM_DecimalAtn(benchmark::State& s) { decimalUnary<decimal::atnDecimal>(s, atnArguments()); }
void BM_DoubleAtn(benchmark::State& s) { doubleUnary(s, atnArguments(), [](double x) { return std::atan(x); }); }
// Same arguments as the uncached benchmark, so the gap between the two rows is what the cache
// saves.
void BM_DecimalSinCached(benchmark::State& s) { decimalUnaryCached<decimal::sinDecimal>(s, sineArguments()); }
void BM_DecimalLnCached(benchmark::State& s) { decimalUnaryCached<decimal::lnDecimal>(s, logArguments()); }

// K ^ 2 for K = 1..1024, as BM8 takes it.
void BM_DecimalSquare(benchmark::State& state) {
    std::vector<Decimal> bases;
    for (std::size_t k = 1; k <= kCount; ++k) bases.push_back(decimal::decimalFromInteger(static_cast<std::int64_t>(k)));
    const Decimal two = decimal::decimalFromInteger(2);
    std::size_t i = 0;
    for (auto _ : state) {
        decimal::DecResult r = decimal::powerDecimal(bases[i], two);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

void BM_DoubleSquare(benchmark::State& state) {
    std::vector<double> bases;
    for (std::size_t k = 1; k <= kCount; ++k) bases.push_back(static_cast<double>(k));
    double two = 2.0;
    // Hides the value from the compiler, which could otherwise see the constant 2.0 and turn pow
    // into a plain multiplication.
    benchmark::DoNotOptimize(two);
    std::size_t i = 0;
    for (auto _ : state) {
        double r = std::pow(bases[i], two);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

// x ^ y with a non-integer exponent: through LN and EXP.
void BM_DecimalPower(benchmark::State& state) {
    const CachingOff off;
    const MathArguments& exponents = expArguments();
    std::size_t i = 0;
    for (auto _ : state) {
        // The base is made positive, since a negative one has no real power for a non-integer
        // exponent. The exponent comes from seven places further on, wrapping at the end (1020 + 7
        // becomes 3), so base and exponent are separate draws.
        decimal::DecResult r = decimal::powerDecimal(decimal::absDecimal(exponents.values[i]), exponents.values[(i + 7) & kMask]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

void BM_DoublePower(benchmark::State& state) {
    const MathArguments& exponents = expArguments();
    std::size_t i = 0;
    for (auto _ : state) {
        // Pairs the same indices as the decimal loop. Bases from 0.001 to 100 and exponents within
        // 100 either way keep results between about 1E-300 and 1E300, inside the range of double.
        double r = std::pow(std::fabs(exponents.doubles[i]), exponents.doubles[(i + 7) & kMask]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

BENCHMARK(BM_DecimalSin);
BENCHMARK(BM_DecimalSinCached);
BENCHMARK(BM_DoubleSin);
BENCHMARK(BM_DecimalCos);
BENCHMARK(BM_DoubleCos);
BENCHMARK(BM_DecimalTan);
BENCHMARK(BM_DoubleTan);
BENCHMARK(BM_DecimalLn);
BENCHMARK(BM_DecimalLnCached);
BENCHMARK(BM_DoubleLn);
BENCHMARK(BM_DecimalLog);
BENCHMARK(BM_DoubleLog);
BENCHMARK(BM_DecimalExp);
BENCHMARK(BM_DoubleExp);
BENCHMARK(BM_DecimalSqr);
BENCHMARK(BM_DoubleSqr);
BENCHMARK(BM_DecimalAtn);
BENCHMARK(BM_DoubleAtn);
BENCHMARK(BM_DecimalSquare);
BENCHMARK(BM_DoubleSquare);
BENCHMARK(BM_DecimalPower);
BENCHMARK(BM_DoublePower);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
