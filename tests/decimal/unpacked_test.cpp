// The unpacked working form against the packed core: for millions of operand pairs, every
// operation must give the same status and, when Ok, the same number. The operands are built to
// reach the rare paths: exponent differences around the 16-digit window, cancellation, all-nines
// carries, ties on d15, products and quotients at the exponent limits, and the E = -64 number of
// byte 0x80.
#include "decimal/decimal.h"
#include "decimal/math.h"
#include "decimal/unpacked.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace decimal {
namespace {

using detail::Unpacked;
using testing::pack;
using testing::sameNumber;
using testing::show;

// A well-formed mantissa has fourteen digits with a nonzero first one, so it lies in the range
// from kLow up to, but not including, kEnd.
constexpr std::uint64_t kLow = 10'000'000'000'000ULL;
constexpr std::uint64_t kEnd = 100'000'000'000'000ULL;

// Mantissas that make ties, carries and exact results.
constexpr std::array<std::uint64_t, 16> kSpecialMantissas{
    kLow,           kEnd - 1,       50000000000000, 25000000000000, 12500000000000, 15000000000000,
    20000000000000, 80000000000000, 99999999999995, 10000000000001, 99999999999950, 49999999999999,
    50000000000001, 31622776601684, 11111111111111, 99999999999500};

// Produces a repeatable stream of operands from one seed. All methods draw from the same
// generator, so adding or removing a draw anywhere changes every operand that follows.
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : m_rng(seed) {}

    std::uint64_t mantissa() {
        switch (m_rng() % 8) {
        case 0: return kSpecialMantissas[m_rng() % kSpecialMantissas.size()];
        case 1: {
            // Few significant digits: exact sums and products, trailing zeros.
            const std::uint64_t digits = 1 + m_rng() % 6;
            // The first digit is nonzero, so the scaling loop below ends with exactly fourteen
            // digits: 407 becomes 40700000000000.
            std::uint64_t m = 1 + m_rng() % 9;
            for (std::uint64_t i = 1; i < digits; ++i) m = m * 10 + m_rng() % 10;
            while (m < kLow) m *= 10;
            return m;
        }
        case 2: {
            // A random head, then a run of nines or of zeros.
            const std::uint64_t m = kLow + m_rng() % (kEnd - kLow);
            // The unit is a power of ten from 10 to 10^12, so at least two head digits survive.
            // With m = 12345678901234 and unit = 1000 the results are 12345678901999 or
            // 12345678901000, both still in range.
            std::uint64_t unit = 1;
            for (std::uint64_t j = 1 + m_rng() % 12; j > 0; --j) unit *= 10;
            return m_rng() % 2 ? m - m % unit + (unit - 1) : m - m % unit;
        }
        default: return kLow + m_rng() % (kEnd - kLow);
        }
    }

    // A third of the exponents lie within four steps of a limit, where results overflow or
    // underflow. The rest stay between -10 and 10, so that most pairs overlap in their digits.
    int exponent() {
        switch (m_rng() % 6) {
        case 0: return 63 - static_cast<int>(m_rng() % 4);
        case 1: return -63 + static_cast<int>(m_rng() % 4);
        default: return static_cast<int>(m_rng() % 21) - 10;
        }
    }

    Decimal number() {
        const std::uint64_t kind = m_rng() % 64;
        if (kind == 0) return kZero;
        std::uint64_t m = mantissa();
        if (m < kLow || m >= kEnd) m = kLow + m % (kEnd - kLow);
        if (kind == 1) {
            // Byte 7 = 0x80: negative with exponent bits 0.
            Decimal d = pack(false, m, 0);
            // The digits are packed with a valid exponent first, then the whole byte is replaced,
            // because exponent() never yields -64.
            d.bytes[7] = 0x80;
            return d;
        }
        return pack(m_rng() % 2 == 0, m, exponent());
    }

    // A second operand near the first: exponent differences of 0 to 17, close magnitudes.
    Decimal partner(const Decimal& a) {
        if (isZero(a) || m_rng() % 4 == 0) return number();
        // The result lies between 18 below the exponent of a and 2 above it. forPairs also swaps
        // the operands, so either side can be the one that is shifted.
        const int e = exponentOf(a) - static_cast<int>(m_rng() % 19) + (m_rng() % 2 ? 0 : static_cast<int>(m_rng() % 3));
        if (e > kMaxExponent || e < kMinExponent) return number();
        // One time in three the mantissa is within about 100 units of that of a, so that
        // subtraction cancels nearly all digits. Such a step can leave the fourteen-digit range,
        // for instance just below kLow, and then a new mantissa is drawn.
        std::uint64_t m = m_rng() % 3 == 0 ? mantissaOf(a) + (m_rng() % 200) - 100 : mantissa();
        if (m < kLow || m >= kEnd) m = mantissa();
        return pack(m_rng() % 2 == 0, m, e);
    }

private:
    std::mt19937_64 m_rng;
};

struct Pair {
    Decimal a;
    Decimal b;
};

template <typename Check>
void forPairs(std::uint64_t seed, int count, Check check) {
    // The source is created anew for each call, so equal seeds and counts give the same pairs and
    // every operation in the table is tried on identical operands.
    OperandSource source(seed);
    for (int i = 0; i < count; ++i) {
        const Decimal a = source.number();
        const Decimal b = i % 2 ? source.partner(a) : source.number();
        // Both orders are checked because subtraction and division are not symmetric.
        check(a, b);
        check(b, a);
    }
}

// Returns 1 for a disagreement and 0 otherwise. Statuses are compared first, and when both report
// the same failure the values are ignored.
int mismatches(const DecResult& packed, const Unpacked& unpacked, DecStatus status) {
    if (packed.status != status) return 1;
    if (status != DecStatus::Ok) return 0;
    return sameNumber(packed.value, detail::pack(unpacked)) ? 0 : 1;
}

using Packed = DecResult (*)(Decimal, Decimal);
using Working = Unpacked (*)(const Unpacked&, const Unpacked&, DecStatus&);

// Plain functions with the exact Working signature, so that the table can hold them beside the
// multiply and divide functions it names directly.
Unpacked addWorking(const Unpacked& a, const Unpacked& b, DecStatus& s) { return detail::addUnpacked(a, b, s); }
Unpacked subtractWorking(const Unpacked& a, const Unpacked& b, DecStatus& s) {
    return detail::subtractUnpacked(a, b, s);
}

struct OperationCase {
    const char* name;
    Packed packed;
    Working working;
};

// The chain test picks an entry with rng() % 4, so that number must follow the length of this
// table.
const OperationCase kOperations[] = {
    {"add", addDecimal, addWorking},
    {"subtract", subtractDecimal, subtractWorking},
    {"multiply", multiplyDecimal, detail::multiplyUnpacked},
    {"divide", divideDecimal, detail::divideUnpacked},
};

TEST(Unpacked, RoundTripsEveryWellFormedNumber) {
    OperandSource source(1);
    for (int i = 0; i < 100000; ++i) {
        const Decimal d = source.number();
        ASSERT_TRUE(detail::unpackable(d)) << show(d);
        ASSERT_TRUE(sameNumber(detail::pack(detail::unpack(d)), d)) << show(d);
    }
    Decimal stray = pack(false, 12345678901234, 3);
    stray.bytes[3] = 0xA1;
    EXPECT_FALSE(detail::unpackable(stray));
    EXPECT_FALSE(detail::unpackable(pack(false, 1234567890123, 3)));  // d1 = 0
    Decimal garbageZero = pack(false, 12345678901234, 3);
    // With exponent byte 0 the number is zero whatever its digit bytes hold, so even the nibbles
    // 0xF must not make it unpackable.
    garbageZero.bytes[0] = 0xFF;
    garbageZero.bytes[7] = 0;
    EXPECT_TRUE(detail::unpackable(garbageZero));
    EXPECT_TRUE(detail::isZero(detail::unpack(garbageZero)));
}

TEST(Unpacked, OperationsMatchThePackedCoreOnMillionsOfPairs) {
    for (const OperationCase& op : kOperations) {
        int bad = 0;
        forPairs(2, 500000, [&](const Decimal& a, const Decimal& b) {
            // A fresh Ok for each pair keeps a failure from reaching the next one.
            DecStatus status = DecStatus::Ok;
            const Unpacked r = op.working(detail::unpack(a), detail::unpack(b), status);
            const DecResult want = op.packed(a, b);
            // The counter rises for each mismatch, but only the first ten are printed, so a broad
            // failure stays readable.
            if (mismatches(want, r, status) != 0 && ++bad <= 10) {
                ADD_FAILURE() << op.name << " " << show(a) << " " << show(b) << ": packed " << show(want.value) << " status "
                              << static_cast<int>(want.status) << ", unpacked " << show(detail::pack(r)) << " status "
                              << static_cast<int>(status);
            }
        });
        EXPECT_EQ(bad, 0) << op.name;
    }
}

TEST(Unpacked, ComparisonMatchesThePackedCore) {
    int bad = 0;
    forPairs(3, 300000, [&](const Decimal& a, const Decimal& b) {
        if (detail::compareUnpacked(detail::unpack(a), detail::unpack(b)) != compareDecimal(a, b) && ++bad <= 10) {
            ADD_FAILURE() << show(a) << " " << show(b);
        }
    });
    EXPECT_EQ(bad, 0);
}

TEST(Unpacked, NegationAndMagnitudeMatchTheBytes) {
    OperandSource source(4);
    for (int i = 0; i < 100000; ++i) {
        const Decimal d = source.number();
        Decimal magnitude = d;
        // Only the sign bit is cleared. For the operand with byte 0x80 this leaves 0, so its
        // magnitude is expected to be zero.
        magnitude.bytes[7] &= 0x7F;
        ASSERT_TRUE(sameNumber(detail::pack(detail::negateUnpacked(detail::unpack(d))), negateDecimal(d))) << show(d);
        ASSERT_TRUE(sameNumber(detail::pack(detail::absUnpacked(detail::unpack(d))), magnitude)) << show(d);
    }
}

// Chains: results of one operation feed the next, so the working form's own outputs (never
// packed in between) are checked as operands too.
TEST(Unpacked, ChainsOfOperationsMatchStepByStep) {
    std::mt19937_64 rng(5);
    OperandSource source(6);
    int bad = 0;
    for (int chain = 0; chain < 20000; ++chain) {
        Decimal packedValue = source.number();
        Unpacked working = detail::unpack(packedValue);
        DecStatus status = DecStatus::Ok;
        for (int step = 0; step < 12 && status == DecStatus::Ok; ++step) {
            // The operand is chosen near the current packed value, so alignment and cancellation
            // keep occurring as the chain moves on.
            const Decimal operand = source.partner(packedValue);
            const OperationCase& op = kOperations[rng() % 4];
            const DecResult want = op.packed(packedValue, operand);
            working = op.working(working, detail::unpack(operand), status);
            // After a disagreement the two values have parted, and later steps would only repeat
            // the same error, so the chain is given up.
            if (mismatches(want, working, status) != 0) {
                if (++bad <= 10) ADD_FAILURE() << op.name << " step " << step << " " << show(packedValue) << " " << show(operand);
                break;
            }
            packedValue = want.value;
        }
    }
    EXPECT_EQ(bad, 0);
}

// INT and FIX by the digits, independently of either form.
Decimal floorByDigits(const Decimal& x) {
    if (isZero(x)) return kZero;
    const int e = exponentOf(x);
    // The magnitude is below 1 here, so the floor is 0, or -1 for a negative number.
    if (e <= 0) return isNegative(x) ? kMinusOne : kZero;
    if (e >= 14) return x;
    std::uint64_t m = mantissaOf(x);
    std::uint64_t unit = 1;
    // The unit is the weight of the ones digit within the mantissa. For e = 3 it is 10^11, so
    // 12345678901234 is cut to 12300000000000, which is 123.
    for (int i = 0; i < 14 - e; ++i) unit *= 10;
    if (m % unit == 0) return x;
    m -= m % unit;
    if (!isNegative(x)) return pack(false, m, e);
    // A negative number with a fraction goes one whole unit further from zero. For -99.5 the
    // mantissa 99000000000000 plus 10^12 reaches kEnd, so it becomes kLow with the exponent raised
    // from 2 to 3, which is -100.
    m += unit;
    if (m == kEnd) return pack(true, kLow, e + 1);
    return pack(true, m, e);
}

TEST(Unpacked, IntegerPartsMatchTheDigits) {
    OperandSource source(7);
    for (int i = 0; i < 200000; ++i) {
        Decimal d = source.number();
        // Odd rounds sweep the exponent from -1 to 15, across both edges at 0 and 14 where the
        // integer part changes its rule. Zero and the byte 0x80 are left as they are, so that they
        // are still tested.
        if (i % 2 && !isZero(d) && d.bytes[7] != 0x80) {
            d.bytes[7] = static_cast<std::uint8_t>((d.bytes[7] & 0x80) | (64 + static_cast<int>(i % 17) - 1));
        }
        const Decimal want = floorByDigits(d);
        ASSERT_TRUE(sameNumber(detail::pack(detail::intUnpacked(detail::unpack(d))), want)) << show(d);
        ASSERT_TRUE(sameNumber(intDecimal(d), want)) << show(d);
    }
}

}  // namespace
}  // namespace decimal
