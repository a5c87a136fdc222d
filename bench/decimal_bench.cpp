// ns per operation of the decimal core, each beside the same operation on double. Operands come
// from arrays of varied values (mixed exponents, signs and digit patterns) so that neither branch
// prediction nor constant folding flatters either side.
#include "decimal/decimal.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using decimal::Decimal;

constexpr std::size_t kCount = 1024;  // a power of two: the index wraps with a mask
constexpr std::size_t kMask = kCount - 1;

struct Operands {
    std::vector<Decimal> left, right;
    std::vector<double> leftDouble, rightDouble;
    std::vector<std::string> texts;
};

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
            text += 'E' + std::to_string(static_cast<int>(rng() % (2 * exponentSpread + 1)) - exponentSpread);
            return text;
        };
        for (std::size_t i = 0; i < kCount; ++i) {
            const std::string a = make(12);
            const std::string b = make(12);
            auto parse = [](const std::string& t) {
                return decimal::parseNumber({reinterpret_cast<const std::uint8_t*>(t.data()), t.size()}, 0).value;
            };
            o.left.push_back(parse(a));
            o.right.push_back(parse(b));
            o.leftDouble.push_back(std::strtod(a.c_str(), nullptr));
            o.rightDouble.push_back(std::strtod(b.c_str(), nullptr));
            o.texts.push_back(i % 4 == 0 ? std::to_string(rng() % 100000) : a);
        }
        return o;
    }();
    return ops;
}

template <decimal::DecResult (*Op)(Decimal, Decimal)>
void decimalBinary(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
    for (auto _ : state) {
        decimal::DecResult r = Op(o.left[i], o.right[i]);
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
        double r = std::strtod(o.texts[i].c_str(), nullptr);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

void BM_DecimalFormat(benchmark::State& state) {
    const Operands& o = operands();
    std::size_t i = 0;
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
    std::array<char, 40> out;
    for (auto _ : state) {
        int n = std::snprintf(out.data(), out.size(), "%.14G", o.leftDouble[i]);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & kMask;
    }
}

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

}  // namespace

BENCHMARK_MAIN();
