// The math functions' result caches: a result that comes from a cache must be the one the
// computation gives, byte for byte and status for status, whatever was stored before it, for
// malformed and failing arguments too, and when far more arguments pass than a table holds.
#include "decimal/math.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace decimal {
namespace {

using testing::num;
using testing::show;

using Unary = DecResult (*)(Decimal);

struct Named {
    const char* name;
    Unary fn;
};

constexpr std::array<Named, 10> kFunctions{{{"SQR", sqrDecimal},
                                            {"LOG", logDecimal},
                                            {"LN", lnDecimal},
                                            {"EXP", expDecimal},
                                            {"SIN", sinDecimal},
                                            {"COS", cosDecimal},
                                            {"TAN", tanDecimal},
                                            {"ATN", atnDecimal},
                                            {"ASN", asnDecimal},
                                            {"ACS", acsDecimal}}};

// Caching back on and the tables empty whatever a test did, so no test sees another's results.
class MathCache : public ::testing::Test {
protected:
    void SetUp() override {
        setResultCaching(true);
        clearResultCaches();
    }
    void TearDown() override {
        setResultCaching(true);
        clearResultCaches();
    }
};

DecResult uncached(Unary fn, const Decimal& x) {
    setResultCaching(false);
    const DecResult r = fn(x);
    setResultCaching(true);
    return r;
}

DecResult uncachedPower(const Decimal& base, const Decimal& exponent) {
    setResultCaching(false);
    const DecResult r = powerDecimal(base, exponent);
    setResultCaching(true);
    return r;
}

void expectSame(const DecResult& expected, const DecResult& actual, const std::string& what) {
    EXPECT_EQ(expected.status, actual.status) << what;
    EXPECT_EQ(expected.value.bytes, actual.value.bytes) << what << ": " << show(expected.value) << " against "
                                                        << show(actual.value);
}

std::string bytesOf(const Decimal& d) {
    std::string s;
    for (std::uint8_t b : d.bytes) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        s += kHex[b >> 4];
        s += kHex[b & 0xF];
    }
    return s;
}

// Any 8 bytes: most are malformed (stray nibbles, d1 = 0), some are zeros with garbage digits.
Decimal anyBytes(std::mt19937_64& rng) {
    const std::uint64_t w = rng();
    Decimal d;
    for (std::size_t i = 0; i < 8; ++i) d.bytes[i] = static_cast<std::uint8_t>(w >> (8 * i));
    return d;
}

// A well-formed number of 14 random digits with an exponent in [low, high].
Decimal wellFormed(std::mt19937_64& rng, int low, int high) {
    const std::uint64_t mantissa = 10'000'000'000'000ULL + rng() % 90'000'000'000'000ULL;
    const int exponent = low + static_cast<int>(rng() % static_cast<std::uint64_t>(high - low + 1));
    return testing::pack((rng() & 1) != 0, mantissa, exponent);
}

TEST_F(MathCache, RepeatedArgumentsGiveTheComputedResult) {
    // Well-formed arguments across and beyond every domain, malformed bytes, the integers of a
    // typical loop: each asked three times, interleaved, against the computation with no cache.
    std::mt19937_64 rng(0x5eedcac0);
    std::vector<Decimal> arguments;
    for (int k = 1; k <= 300; ++k) arguments.push_back(unsignedToDecimal(static_cast<std::uint32_t>(k)));
    for (int i = 0; i < 600; ++i) arguments.push_back(wellFormed(rng, -3, 6));
    for (int i = 0; i < 300; ++i) arguments.push_back(anyBytes(rng));
    arguments.push_back(kZero);                                             // an empty slot's bytes
    arguments.push_back(Decimal{{0x12, 0x34, 0, 0, 0, 0, 0, 0}});           // a zero with digits
    arguments.push_back(Decimal{{0x00, 0x00, 0, 0, 0, 0, 0, 0x41}});        // no digits at all
    arguments.push_back(Decimal{{0x10, 0x00, 0, 0, 0, 0, 0, 0x80}});        // E = -64, negative
    arguments.push_back(Decimal{{0x1A, 0x00, 0, 0, 0, 0, 0, 0x41}});        // a stray nibble
    arguments.push_back(Decimal{{0x1F, 0x00, 0, 0, 0, 0, 0, 0x41}});        // repairs like 0x1A
    for (const Named& f : kFunctions) {
        std::vector<DecResult> expected;
        for (const Decimal& x : arguments) expected.push_back(uncached(f.fn, x));
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < arguments.size(); ++i) {
                expectSame(expected[i], f.fn(arguments[i]), std::string(f.name) + "(" + bytesOf(arguments[i]) + ")");
            }
        }
    }
}

TEST_F(MathCache, MalformedBytesAreKeyedAsGiven) {
    // Two byte patterns of one repaired value, and that value itself, each keep their own slot:
    // whichever comes first, the others still get what their own computation gives.
    const std::array<Decimal, 3> forms{
        Decimal{{0x1A, 0x00, 0, 0, 0, 0, 0, 0x41}},
        Decimal{{0x1F, 0x00, 0, 0, 0, 0, 0, 0x41}},
        Decimal{{0x0A, 0x12, 0, 0, 0, 0, 0, 0x42}},
    };
    for (const Named& f : kFunctions) {
        for (std::size_t first = 0; first < forms.size(); ++first) {
            clearResultCaches();
            (void)f.fn(forms[first]);
            for (const Decimal& x : forms) expectSame(uncached(f.fn, x), f.fn(x), std::string(f.name) + "(" + bytesOf(x) + ")");
        }
    }
}

TEST_F(MathCache, FailuresAreNeverServedFromTheTable) {
    // Each asked twice: the second answer is the error again, and a neighbour that succeeds is
    // not disturbed by it.
    const std::array<std::pair<Unary, Decimal>, 7> failing{{
        {sqrDecimal, num("-2")},
        {logDecimal, num("-1")},
        {lnDecimal, Decimal{{0x10, 0, 0, 0, 0, 0, 0, 0xC1}}},
        {expDecimal, num("200")},
        {sinDecimal, num("1E10")},
        {asnDecimal, num("1.5")},
        {acsDecimal, num("-1.0000000000001")},
    }};
    for (const auto& [fn, x] : failing) {
        const DecResult first = fn(x);
        EXPECT_NE(first.status, DecStatus::Ok) << show(x);
        expectSame(first, fn(x), show(x));
        expectSame(uncached(fn, num("0.5")), fn(num("0.5")), "neighbour");
    }
}

TEST_F(MathCache, AResultLookedUpBeforeTheCallIsTheComputedOne) {
    // keptResult, the lookup a caller makes before calling, over well-formed, malformed and
    // zero arguments, failing ones among them, each asked before and after its function has
    // run: wherever it answers, the answer is the computation's successful result. It never
    // answers with caching off, nor for another thread.
    std::mt19937_64 rng(0x5eedcac3);
    std::vector<Decimal> arguments;
    for (int k = -50; k <= 1000; ++k) arguments.push_back(testing::num(std::to_string(k)));
    for (int i = 0; i < 3000; ++i) arguments.push_back(wellFormed(rng, -3, 6));
    for (int i = 0; i < 500; ++i) arguments.push_back(anyBytes(rng));
    arguments.push_back(Decimal{{0x12, 0x34, 0, 0, 0, 0, 0, 0}});  // a zero with digits
    arguments.push_back(Decimal{{0x10, 0x00, 0, 0, 0, 0, 0, 0x80}});  // E = -64, negative
    for (std::size_t f = 0; f < kFunctions.size(); ++f) {
        const auto kept = static_cast<KeptFunction>(f);
        std::size_t answered = 0;
        for (int round = 0; round < 2; ++round) {
            for (const Decimal& x : arguments) {
                const DecResult expected = uncached(kFunctions[f].fn, x);
                Decimal value;
                if (keptResult(kept, x, value)) {
                    ++answered;
                    const std::string what = std::string(kFunctions[f].name) + "(" + bytesOf(x) + ")";
                    EXPECT_EQ(expected.status, DecStatus::Ok) << what;
                    EXPECT_EQ(expected.value.bytes, value.bytes) << what;
                }
                (void)kFunctions[f].fn(x);
            }
        }
        EXPECT_GT(answered, 500u) << kFunctions[f].name;  // the lookup does answer
        Decimal value;
        const Decimal x = num("0.5");
        (void)kFunctions[f].fn(x);
        setResultCaching(false);
        EXPECT_FALSE(keptResult(kept, x, value)) << kFunctions[f].name;
        setResultCaching(true);
        bool otherAnswered = true;
        std::thread([&] { otherAnswered = keptResult(kept, x, value); }).join();
        EXPECT_FALSE(otherAnswered) << kFunctions[f].name;
    }
}

TEST_F(MathCache, FarMoreArgumentsThanTheTablesHold) {
    // 20000 arguments, twice over: sets overflow and their oldest entries are replaced, and
    // every answer is still the computed one.
    std::mt19937_64 rng(0x5eedcac1);
    std::vector<Decimal> arguments;
    for (int i = 0; i < 20000; ++i) arguments.push_back(wellFormed(rng, -2, 3));
    std::vector<DecResult> expected;
    for (const Decimal& x : arguments) expected.push_back(uncached(sinDecimal, x));
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < arguments.size(); ++i) expectSame(expected[i], sinDecimal(arguments[i]), show(arguments[i]));
    }
}

TEST_F(MathCache, PowerIsKeyedByBothArguments) {
    // x ^ y and y ^ x, one base with many exponents and one exponent with many bases, integer
    // exponents (never cached) among them, malformed bytes on either side.
    std::mt19937_64 rng(0x5eedcac2);
    std::vector<std::pair<Decimal, Decimal>> pairs;
    for (int i = 0; i < 400; ++i) {
        const Decimal a = wellFormed(rng, -1, 2);
        const Decimal b = wellFormed(rng, -1, 1);
        pairs.emplace_back(absDecimal(a), b);
        pairs.emplace_back(absDecimal(b), a);
        pairs.emplace_back(num("2.5"), b);
        pairs.emplace_back(absDecimal(a), num("0.5"));
        pairs.emplace_back(a, num("3"));
        pairs.emplace_back(anyBytes(rng), b);
        pairs.emplace_back(absDecimal(a), anyBytes(rng));
    }
    std::vector<DecResult> expected;
    for (const auto& [base, exponent] : pairs) expected.push_back(uncachedPower(base, exponent));
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            expectSame(expected[i], powerDecimal(pairs[i].first, pairs[i].second),
                       bytesOf(pairs[i].first) + " ^ " + bytesOf(pairs[i].second));
        }
    }
}

TEST_F(MathCache, AnotherThreadComputesBesideTheOwner) {
    // Another thread computing the same arguments while this one fills and reads the tables
    // gets the same answers.
    std::vector<Decimal> arguments;
    for (int k = 1; k <= 2000; ++k) arguments.push_back(unsignedToDecimal(static_cast<std::uint32_t>(k)));
    std::vector<DecResult> expected;
    for (const Decimal& x : arguments) expected.push_back(uncached(lnDecimal, x));
    std::vector<DecResult> other(arguments.size());
    std::thread worker([&] {
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < arguments.size(); ++i) other[i] = lnDecimal(arguments[i]);
        }
    });
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < arguments.size(); ++i) expectSame(expected[i], lnDecimal(arguments[i]), show(arguments[i]));
    }
    worker.join();
    for (std::size_t i = 0; i < arguments.size(); ++i) expectSame(expected[i], other[i], show(arguments[i]));
}

}  // namespace
}  // namespace decimal
