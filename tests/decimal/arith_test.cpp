// Arithmetic and comparison: case tables with stable ids, then randomized differential checks
// against models written plainly with digit arrays and wide integers.
#include "decimal/decimal.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace decimal {
namespace {

using testing::num;
using testing::pack;
using testing::sameNumber;
using testing::show;
using testing::wellFormedDecimal;

enum class Op { Add, Sub, Mul, Div };

DecResult apply(Op op, Decimal a, Decimal b) {
    switch (op) {
    case Op::Add: return addDecimal(a, b);
    case Op::Sub: return subtractDecimal(a, b);
    case Op::Mul: return multiplyDecimal(a, b);
    case Op::Div: return divideDecimal(a, b);
    }
    return {kZero, DecStatus::Format};
}

struct ArithCase {
    const char* id;
    Op op;
    const char* left;
    const char* right;
    const char* expected;  // text form; ignored unless status is Ok
    DecStatus status;
};

const ArithCase kArithCases[] = {
    {"add001", Op::Add, "1", "2", "3", DecStatus::Ok},
    {"add002", Op::Add, "99999999999999", "0.5", "1E14", DecStatus::Ok},
    {"add003", Op::Add, "1", "1E-15", "1", DecStatus::Ok},
    {"add004", Op::Add, "1", "1E-16", "1", DecStatus::Ok},
    {"add005", Op::Add, "1", "5E-15", "1", DecStatus::Ok},
    {"add006", Op::Add, "1", "5E-14", "1.0000000000001", DecStatus::Ok},
    {"add021", Op::Add, "1", "4.9E-14", "1", DecStatus::Ok},
    {"add007", Op::Add, "-2", "-3", "-5", DecStatus::Ok},
    {"add008", Op::Add, "0.99999999999999E63", "0.00000000000001E63", "", DecStatus::Overflow},
    {"add009", Op::Add, "0.99999999999999E63", "0.000000000000005E63", "", DecStatus::Overflow},
    {"add010", Op::Add, "0.99999999999999E63", "0.000000000000004E63", "0.99999999999999E63", DecStatus::Ok},
    {"add011", Op::Add, "5", "-5", "0", DecStatus::Ok},
    {"add012", Op::Add, "0.1E-62", "-0.99999999999999E-63", "0", DecStatus::Ok},
    {"add013", Op::Add, "0.2E-62", "-0.1E-62", "0.1E-62", DecStatus::Ok},
    {"add014", Op::Add, "0.11E-62", "-0.1E-62", "0.1E-63", DecStatus::Ok},
    {"add015", Op::Add, "0.101E-62", "-0.1E-62", "0", DecStatus::Ok},
    {"add016", Op::Add, "0", "-7", "-7", DecStatus::Ok},
    {"add017", Op::Add, "-7", "0", "-7", DecStatus::Ok},
    {"add018", Op::Add, "12345678901234", "0.5", "12345678901235", DecStatus::Ok},
    {"add019", Op::Add, "-12345678901234", "-0.5", "-12345678901235", DecStatus::Ok},
    {"add020", Op::Add, "0.5", "0.5", "1", DecStatus::Ok},
    {"sub001", Op::Sub, "99999999999999", "0.5", "99999999999999", DecStatus::Ok},
    {"sub002", Op::Sub, "84087872.922484", "0.20444750252223", "84087872.718037", DecStatus::Ok},
    {"sub003", Op::Sub, "3", "3", "0", DecStatus::Ok},
    {"sub004", Op::Sub, "0", "3", "-3", DecStatus::Ok},
    {"sub005", Op::Sub, "3", "0", "3", DecStatus::Ok},
    {"sub006", Op::Sub, "1", "1E-16", "1", DecStatus::Ok},
    {"sub007", Op::Sub, "1E-16", "1", "-1", DecStatus::Ok},
    {"sub008", Op::Sub, "1", "1E-15", "1", DecStatus::Ok},
    {"sub009", Op::Sub, "1", "1E-14", "0.99999999999999", DecStatus::Ok},
    {"sub010", Op::Sub, "1", "0.99999999999999", "1E-14", DecStatus::Ok},
    {"sub011", Op::Sub, "-2", "-3", "1", DecStatus::Ok},
    {"sub012", Op::Sub, "-0.99999999999999E63", "0.00000000000001E63", "", DecStatus::Overflow},
    {"sub013", Op::Sub, "10", "0.00000000000051", "9.9999999999995", DecStatus::Ok},
    {"sub014", Op::Sub, "1", "0.000000000000019", "0.99999999999998", DecStatus::Ok},
    {"sub015", Op::Sub, "1000", "0.00000000000005", "1000", DecStatus::Ok},
    {"mul001", Op::Mul, "123456789", "987654321", "121932631112635269", DecStatus::Ok},
    {"mul002", Op::Mul, "0.5E63", "10", "", DecStatus::Overflow},
    {"mul003", Op::Mul, "0.5E62", "5", "0.25E63", DecStatus::Ok},
    {"mul004", Op::Mul, "0.1E63", "1", "0.1E63", DecStatus::Ok},
    {"mul005", Op::Mul, "1E30", "1E32", "1E62", DecStatus::Ok},
    {"mul006", Op::Mul, "0.1E-63", "0.9", "0", DecStatus::Ok},
    {"mul007", Op::Mul, "0.1E-32", "0.1E-33", "0", DecStatus::Ok},
    {"mul008", Op::Mul, "1E-40", "1E-40", "0", DecStatus::Ok},
    {"mul009", Op::Mul, "0", "5", "0", DecStatus::Ok},
    {"mul010", Op::Mul, "-5", "0", "0", DecStatus::Ok},
    {"mul011", Op::Mul, "-2", "3", "-6", DecStatus::Ok},
    {"mul012", Op::Mul, "-2", "-3", "6", DecStatus::Ok},
    {"mul013", Op::Mul, "99999999999999", "99999999999999", "99999999999998E14", DecStatus::Ok},
    {"mul014", Op::Mul, "0.99999999999999E63", "0.99999999999999", "0.99999999999998E63", DecStatus::Ok},
    {"mul015", Op::Mul, "0.99999999999999E32", "0.99999999999999E32", "", DecStatus::Overflow},
    {"mul016", Op::Mul, "0.1E-31", "0.1E-31", "0.1E-63", DecStatus::Ok},
    {"mul017", Op::Mul, "1.0000000000001", "1.5", "1.5000000000002", DecStatus::Ok},
    {"mul018", Op::Mul, "0.5E-63", "0.2", "0.1E-63", DecStatus::Ok},
    {"mul019", Op::Mul, "0.99999999999999E63", "1.0000000000001", "", DecStatus::Overflow},
    {"div001", Op::Div, "1", "3", "0.33333333333333", DecStatus::Ok},
    {"div002", Op::Div, "2", "3", "0.66666666666667", DecStatus::Ok},
    {"div003", Op::Div, "0", "0", "", DecStatus::DivisionByZero},
    {"div004", Op::Div, "5", "0", "", DecStatus::DivisionByZero},
    {"div005", Op::Div, "0", "5", "0", DecStatus::Ok},
    {"div006", Op::Div, "0.5E63", "0.5E1", "0.1E63", DecStatus::Ok},
    {"div007", Op::Div, "0.1E-63", "2", "0", DecStatus::Ok},
    {"div008", Op::Div, "0.99999999999999E63", "0.1", "", DecStatus::Overflow},
    {"div009", Op::Div, "0.1E63", "0.99999999999999", "0.10000000000000E63", DecStatus::Ok},
    {"div010", Op::Div, "0.99999999999999E63", "0.99999999999998", "", DecStatus::Overflow},
    {"div011", Op::Div, "-1", "8", "-0.125", DecStatus::Ok},
    {"div012", Op::Div, "-6", "-3", "2", DecStatus::Ok},
    {"div013", Op::Div, "7", "7", "1", DecStatus::Ok},
    {"div014", Op::Div, "0.1E-63", "0.1E63", "0", DecStatus::Ok},
    {"div015", Op::Div, "0.2E-63", "2", "0.1E-63", DecStatus::Ok},
    {"div016", Op::Div, "99999999999999", "99999999999998", "1.00000000000001", DecStatus::Ok},
    {"div017", Op::Div, "0.99999999999999", "0.1E1", "0.99999999999999", DecStatus::Ok},
    {"div018", Op::Div, "1", "0.99999999999999", "1.00000000000001", DecStatus::Ok},
};

TEST(DecimalArith, CaseTable) {
    for (const ArithCase& c : kArithCases) {
        SCOPED_TRACE(c.id);
        const DecResult r = apply(c.op, num(c.left), num(c.right));
        ASSERT_EQ(r.status, c.status);
        if (c.status == DecStatus::Ok) {
            EXPECT_EQ(show(r.value), show(num(c.expected)));
            EXPECT_TRUE(wellFormedDecimal(r.value));
            if (r.value.bytes[7] == 0) {
                EXPECT_EQ(r.value.bytes[7], 0);
            }
        }
    }
}

TEST(DecimalArith, ZeroOperandsComeBackUnchanged) {
    // The mantissa of a zero is never read, and a zero right operand returns the left operand
    // bytes as they are, unrounded.
    Decimal garbageZero{{0x12, 0x34, 0xFF, 0, 0, 0, 9, 0}};
    const Decimal x = num("-1.25");
    const DecResult sum = addDecimal(x, garbageZero);
    EXPECT_EQ(sum.value.bytes, x.bytes);
    const DecResult diff = subtractDecimal(garbageZero, x);
    EXPECT_EQ(show(diff.value), "0.12500000000000E1");
    EXPECT_EQ(multiplyDecimal(garbageZero, x).value.bytes[7], 0);
    EXPECT_EQ(divideDecimal(garbageZero, x).value.bytes[7], 0);
    EXPECT_EQ(divideDecimal(x, garbageZero).status, DecStatus::DivisionByZero);
}

TEST(DecimalArith, FarApartOperandIsReturnedWithoutRounding) {
    const Decimal big = num("12345678901234");
    const Decimal small = num("0.00000000000000000001");
    EXPECT_EQ(addDecimal(big, small).value.bytes, big.bytes);
    EXPECT_EQ(addDecimal(small, big).value.bytes, big.bytes);
    EXPECT_EQ(subtractDecimal(small, big).value.bytes, negateDecimal(big).bytes);
}

TEST(DecimalArith, NegateAndConstants) {
    EXPECT_EQ(show(kOne), "0.10000000000000E1");
    EXPECT_EQ(show(kHalf), "0.50000000000000E0");
    EXPECT_EQ(show(kMinusOne), "-0.10000000000000E1");
    EXPECT_EQ(negateDecimal(kOne).bytes, kMinusOne.bytes);
    EXPECT_EQ(negateDecimal(kMinusOne).bytes, kOne.bytes);
    Decimal zero{{1, 2, 3, 4, 5, 6, 7, 0}};
    EXPECT_EQ(negateDecimal(zero).bytes[7], 0);
    EXPECT_EQ(show(decimalFromInteger(-123)), "-0.12300000000000E3");
    EXPECT_EQ(show(decimalFromInteger(0)), "0");
    EXPECT_EQ(show(decimalFromInteger(123456789012345)), "0.12345678901235E15");
    EXPECT_EQ(show(decimalFromInteger(INT64_MIN)), "-0.92233720368548E19");
    EXPECT_EQ(mantissaOf(num("1.5")), 15000000000000u);
}

struct CompareCase {
    const char* id;
    const char* left;
    const char* right;
    Ordering expected;
};

const CompareCase kCompareCases[] = {
    {"cmp001", "-2", "-3", Ordering::Above},
    {"cmp002", "0", "-1E-63", Ordering::Above},
    {"cmp003", "0", "0.1E-64", Ordering::Equal},  // 0.1E-64 reads as zero
    {"cmp004", "1", "1", Ordering::Equal},
    {"cmp005", "1", "2", Ordering::Below},
    {"cmp006", "10", "9", Ordering::Above},
    {"cmp007", "-10", "-9", Ordering::Below},
    {"cmp008", "0.1E-63", "0", Ordering::Above},
    {"cmp009", "-0.1E-63", "0", Ordering::Below},
    {"cmp010", "12345678901234", "12345678901235", Ordering::Below},
    {"cmp011", "-12345678901234", "-12345678901235", Ordering::Above},
    {"cmp012", "0.99999999999999E63", "-0.99999999999999E63", Ordering::Above},
    {"cmp013", "-5", "5", Ordering::Below},
};

TEST(DecimalCompare, CaseTable) {
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(compareDecimal(num(c.left), num(c.right)), c.expected);
    }
}

TEST(DecimalCompare, ZerosWithGarbageMantissasAreEqual) {
    const Decimal a{{0x99, 0x12, 0xAB, 0xCD, 0, 0, 0, 0}};
    const Decimal b{{0, 0, 0, 0, 0, 0, 0x42, 0}};
    EXPECT_EQ(compareDecimal(a, b), Ordering::Equal);
    EXPECT_EQ(compareDecimal(a, kZero), Ordering::Equal);
    EXPECT_EQ(compareDecimal(a, num("-1E-63")), Ordering::Above);
    EXPECT_EQ(compareDecimal(a, num("1E-63")), Ordering::Below);
}

// ---- Independent models ------------------------------------------------------------------------

using U128 = unsigned __int128;

struct Model {
    bool negative;
    std::uint64_t mantissa;  // 14 digits, or 0 for zero
    int exponent;
};

Model modelOf(const Decimal& d) {
    if (d.bytes[7] == 0) return {false, 0, 0};
    return {isNegative(d), mantissaOf(d), exponentOf(d)};
}

struct Expected {
    DecStatus status;
    Decimal value;
};

// Rounds an exact value q * 10^(scale) + tail (0 <= tail < unit) given as a count of significant
// digits; used by the multiply and divide models through roundExact.
Expected finishModel(bool negative, std::uint64_t m14, bool roundUp, int exponent) {
    if (exponent > 63) return {DecStatus::Overflow, kZero};
    if (exponent < -63) return {DecStatus::Ok, kZero};
    if (roundUp) {
        if (++m14 == 100000000000000ULL) {
            m14 = 10000000000000ULL;
            if (++exponent > 63) return {DecStatus::Overflow, kZero};
        }
    }
    return {DecStatus::Ok, pack(negative, m14, exponent)};
}

U128 pow10w(int n) {
    U128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

int digitsOf(U128 v) {
    int n = 0;
    while (v != 0) {
        v /= 10;
        ++n;
    }
    return n;
}

// The exact product, rounded half away from zero: round up when twice the dropped tail reaches
// one unit of the 14th digit.
Expected modelMultiply(const Decimal& a, const Decimal& b) {
    const Model x = modelOf(a), y = modelOf(b);
    if (x.mantissa == 0 || y.mantissa == 0) return {DecStatus::Ok, kZero};
    const U128 p = static_cast<U128>(x.mantissa) * y.mantissa;
    const int n = digitsOf(p);  // 27 or 28
    const U128 unit = pow10w(n - 14);
    const auto m14 = static_cast<std::uint64_t>(p / unit);
    const U128 tail = p % unit;
    const int exponent = x.exponent + y.exponent - (28 - n);
    return finishModel(x.negative != y.negative, m14, 2 * tail >= unit, exponent);
}

// The exact quotient by schoolbook long division, one decimal digit at a time.
Expected modelDivide(const Decimal& a, const Decimal& b) {
    const Model x = modelOf(a), y = modelOf(b);
    if (y.mantissa == 0) return {DecStatus::DivisionByZero, kZero};
    if (x.mantissa == 0) return {DecStatus::Ok, kZero};
    std::uint64_t remainder = x.mantissa;
    int exponent = x.exponent - y.exponent;
    // Scale so that the first quotient digit is nonzero: 0.1 <= x/y < 1 after the adjustment.
    if (remainder >= y.mantissa) {
        ++exponent;
    } else {
        remainder *= 10;
    }
    std::uint64_t m14 = 0;
    for (int i = 0; i < 14; ++i) {
        std::uint64_t digit = 0;
        while (remainder >= y.mantissa) {
            remainder -= y.mantissa;
            ++digit;
        }
        m14 = m14 * 10 + digit;
        remainder *= 10;
    }
    // remainder is now 10 x the exact leftover; round up when the leftover is at least half.
    return finishModel(x.negative != y.negative, m14, remainder >= 5 * y.mantissa, exponent);
}

// The 16-digit window of addition, written with digit arrays: w[0] is the overflow digit above
// d1, w[1..16] are d1..d16.
using Window = std::array<int, 17>;

Window windowOf(std::uint64_t mantissa) {
    Window w{};
    for (int i = 14; i >= 1; --i) {
        w[static_cast<std::size_t>(i)] = static_cast<int>(mantissa % 10);
        mantissa /= 10;
    }
    return w;
}

Expected modelAdd(const Decimal& a, const Decimal& bIn, bool subtract) {
    Decimal b = bIn;
    if (b.bytes[7] == 0) return {DecStatus::Ok, a};
    if (subtract) b.bytes[7] ^= 0x80;
    if (a.bytes[7] == 0) return {DecStatus::Ok, b};
    Model x = modelOf(a), y = modelOf(b);
    if (x.exponent - y.exponent >= 16) return {DecStatus::Ok, a};
    if (y.exponent - x.exponent >= 16) return {DecStatus::Ok, b};
    Window wx = windowOf(x.mantissa), wy = windowOf(y.mantissa);
    // Shift the one with the smaller exponent right; digits past d16 fall away.
    auto shiftRight = [](Window& w, int n) {
        for (int i = 16; i >= 1; --i) w[static_cast<std::size_t>(i)] = (i - n >= 1) ? w[static_cast<std::size_t>(i - n)] : 0;
    };
    int exponent = x.exponent;
    if (x.exponent > y.exponent) {
        shiftRight(wy, x.exponent - y.exponent);
    } else if (y.exponent > x.exponent) {
        shiftRight(wx, y.exponent - x.exponent);
        exponent = y.exponent;
    }
    Window r{};
    bool negative;
    if (x.negative == y.negative) {
        negative = x.negative;
        int carry = 0;
        for (int i = 16; i >= 1; --i) {
            const int s = wx[static_cast<std::size_t>(i)] + wy[static_cast<std::size_t>(i)] + carry;
            r[static_cast<std::size_t>(i)] = s % 10;
            carry = s / 10;
        }
        if (carry) {
            for (int i = 16; i >= 2; --i) r[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i - 1)];
            r[1] = 1;
            if (++exponent > 63) return {DecStatus::Overflow, kZero};
        }
    } else {
        int cmp = 0;
        for (int i = 1; i <= 16 && cmp == 0; ++i) cmp = wx[static_cast<std::size_t>(i)] - wy[static_cast<std::size_t>(i)];
        if (cmp == 0) return {DecStatus::Ok, kZero};
        const Window& big = cmp > 0 ? wx : wy;
        const Window& small = cmp > 0 ? wy : wx;
        negative = cmp > 0 ? x.negative : y.negative;
        int borrow = 0;
        for (int i = 16; i >= 1; --i) {
            int s = big[static_cast<std::size_t>(i)] - small[static_cast<std::size_t>(i)] - borrow;
            borrow = s < 0 ? 1 : 0;
            r[static_cast<std::size_t>(i)] = s + 10 * borrow;
        }
        while (r[1] == 0) {
            for (int i = 1; i <= 15; ++i) r[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i + 1)];
            r[16] = 0;
            --exponent;
        }
        if (exponent < -63) return {DecStatus::Ok, kZero};
    }
    std::uint64_t m14 = 0;
    for (int i = 1; i <= 14; ++i) m14 = m14 * 10 + static_cast<std::uint64_t>(r[static_cast<std::size_t>(i)]);
    return finishModel(negative, m14, r[15] >= 5, exponent);
}

// ---- Random operands -----------------------------------------------------------------------------

class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : m_rng(seed) {}

    std::uint64_t mantissa() {
        switch (pick(10)) {
        case 0: return 99999999999999ULL;
        case 1: return 10000000000000ULL + pick(1000);
        case 2: return 99999999999999ULL - pick(1000);
        case 3: {  // few significant digits
            std::uint64_t m = 1 + pick(9);
            const int n = static_cast<int>(pick(14));
            for (int i = 0; i < n; ++i) m = m * 10 + pick(10);
            while (m < 10000000000000ULL) m *= 10;
            return m;
        }
        case 4: {  // runs of nines and zeros
            std::uint64_t m = 0;
            for (int i = 0; i < 14; ++i) m = m * 10 + (pick(2) ? 9 : 0);
            return m < 10000000000000ULL ? m + 90000000000000ULL : m;
        }
        default: return 10000000000000ULL + m_rng() % 90000000000000ULL;
        }
    }
    int exponent() { return static_cast<int>(pick(127)) - 63; }
    Decimal any() {
        if (pick(40) == 0) return kZero;
        return pack(pick(2) == 1, mantissa(), exponent());
    }
    // An operand near `other`: close exponent, often nearly the same digits, to provoke carries,
    // cancellations and window truncation.
    Decimal near(const Decimal& other) {
        if (other.bytes[7] == 0) return any();
        const int e = std::clamp(exponentOf(other) - static_cast<int>(pick(18)) + (pick(4) == 0 ? 1 : 0), -63, 63);
        std::uint64_t m = mantissaOf(other);
        switch (pick(4)) {
        case 0: m = mantissa(); break;
        case 1: m = std::clamp<std::uint64_t>(m + pick(11) - 5, 10000000000000ULL, 99999999999999ULL); break;
        case 2: m = 99999999999999ULL - m % 10000000000000ULL; break;
        default: break;
        }
        return pack(pick(2) == 1, m, e);
    }
    std::uint64_t pick(std::uint64_t n) { return m_rng() % n; }

private:
    std::mt19937_64 m_rng;
};

void expectSame(const char* what, const Decimal& a, const Decimal& b, const DecResult& got, const Expected& want) {
    ASSERT_EQ(got.status, want.status) << what << " " << show(a) << " , " << show(b);
    if (want.status == DecStatus::Ok) {
        ASSERT_TRUE(sameNumber(got.value, want.value))
            << what << " " << show(a) << " , " << show(b) << " got " << show(got.value) << " want " << show(want.value);
        ASSERT_TRUE(wellFormedDecimal(got.value) || got.value.bytes == a.bytes || got.value.bytes == b.bytes);
    }
}

TEST(DecimalArithRandom, AddAndSubtractMatchTheWindowModel) {
    OperandSource src(0x5eed0001);
    for (int i = 0; i < 60000; ++i) {
        const Decimal a = src.any();
        const Decimal b = (i % 3 == 0) ? src.any() : src.near(a);
        const bool swap = src.pick(2) == 1;
        const Decimal& l = swap ? b : a;
        const Decimal& r = swap ? a : b;
        expectSame("add", l, r, addDecimal(l, r), modelAdd(l, r, false));
        expectSame("sub", l, r, subtractDecimal(l, r), modelAdd(l, r, true));
    }
}

// Counting and summing: integers and short fractions of one or both signs,
// with their carries out of d1 and roundings on the window's low digits.
TEST(DecimalArithRandom, AddAndSubtractOfShortNumbersMatchTheWindowModel) {
    OperandSource src(0x5eed0011);
    auto shortNumber = [&src] {
        const std::uint64_t digits = 1 + src.pick(99999);
        std::uint64_t m = digits;
        int e = 0;
        while (m < 10000000000000ULL) m *= 10;
        for (std::uint64_t d = digits; d != 0; d /= 10) ++e;
        if (src.pick(8) == 0) m = 99999999999999ULL - src.pick(100);   // a near-full mantissa
        return pack(src.pick(4) == 0, m, e - static_cast<int>(src.pick(3)) + (src.pick(50) == 0 ? 62 - e : 0));
    };
    for (int i = 0; i < 200000; ++i) {
        const Decimal a = shortNumber();
        const Decimal b = shortNumber();
        expectSame("add", a, b, addOperator(a, b), modelAdd(a, b, false));
        expectSame("sub", a, b, subtractOperator(a, b), modelAdd(a, b, true));
    }
}

// Totals and the small amounts added to them: exponents 3 to 17 apart, where
// the smaller operand's low digits fall out of the window, sums that carry out
// of d1 and differences that cancel a digit, roundings on either side of 5.
TEST(DecimalArithRandom, AddAndSubtractOfUnlikeSizesMatchTheWindowModel) {
    OperandSource src(0x5eed0012);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t m = 10000000000000ULL + src.pick(89999999999999ULL);
        if (src.pick(4) == 0) m = 99999999999999ULL - src.pick(1000);
        if (src.pick(3) == 0) m -= m % 1000000;
        const int e = static_cast<int>(src.pick(40)) - 20;
        const Decimal total = pack(src.pick(3) == 0, m, e);
        std::uint64_t small = 10000000000000ULL + src.pick(89999999999999ULL);
        if (src.pick(2) == 0) small -= small % 100000000;
        const Decimal item = pack(src.pick(3) == 0, small, e - 3 - static_cast<int>(src.pick(15)));
        const bool swap = src.pick(2) == 0;
        const Decimal& a = swap ? item : total;
        const Decimal& b = swap ? total : item;
        expectSame("add", a, b, addOperator(a, b), modelAdd(a, b, false));
        expectSame("sub", a, b, subtractOperator(a, b), modelAdd(a, b, true));
    }
}

// Every pair of exponents and signs, in both orders: the operators' first path takes the left
// operand's exponent as the larger, the other order, operands 15 and 16 apart and opposite
// signs with exponents far apart (which a test on the exponent bytes' difference alone would
// take for like signs) each meet a different branch. The mantissas give sums that carry out of
// d1, differences that cancel, and rounding digits on either side of 5.
TEST(DecimalArith, OperatorsAgreeOverEveryExponentPair) {
    const std::pair<std::uint64_t, std::uint64_t> mantissas[] = {
        {10000000000000ULL, 10000000000000ULL}, {12345678901234ULL, 98765432109876ULL},
        {99999999999999ULL, 10000000000005ULL}, {50000000000000ULL, 49999999999999ULL},
        {10000000000000ULL, 99999999999999ULL}, {31415926535897ULL, 31415926535897ULL},
    };
    for (int ea = -63; ea <= 63; ++ea) {
        for (int eb = -63; eb <= 63; ++eb) {
            for (const auto& [ma, mb] : mantissas) {
                for (int signs = 0; signs < 4; ++signs) {
                    const Decimal a = pack((signs & 1) != 0, ma, ea);
                    const Decimal b = pack((signs & 2) != 0, mb, eb);
                    expectSame("add", a, b, addOperator(a, b), modelAdd(a, b, false));
                    expectSame("sub", a, b, subtractOperator(a, b), modelAdd(a, b, true));
                }
            }
        }
    }
}

// Zeros, exponent bytes of the sign alone and digits that are not BCD, on either side of a
// number whose exponent lies within 16 of theirs: the operators hand them to the general path.
TEST(DecimalArith, OperatorsAgreeWithTheGeneralPathOnOddBytes) {
    Decimal odd[] = {pack(false, 10000000000000ULL, -60), pack(true, 12345678901234ULL, -55), kZero};
    odd[0].bytes[7] = 0x80;             // a negative zero
    odd[1].bytes[7] = 0x00;             // digits with a zero exponent byte
    odd[2].bytes = {0x1A, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x42};  // a stray nibble in d2
    const Decimal near[] = {pack(false, 10000000000000ULL, -63), pack(true, 45000000000000ULL, -50),
                            pack(false, 12345678901234ULL, 2), pack(true, 99999999999999ULL, 2)};
    for (const Decimal& o : odd) {
        for (const Decimal& n : near) {
            for (const auto& [l, r] : {std::pair{o, n}, std::pair{n, o}}) {
                const DecResult add = addDecimal(l, r), sub = subtractDecimal(l, r);
                const DecResult addOp = addOperator(l, r), subOp = subtractOperator(l, r);
                EXPECT_EQ(addOp.status, add.status) << show(l) << " + " << show(r);
                EXPECT_EQ(addOp.value.bytes, add.value.bytes) << show(l) << " + " << show(r);
                EXPECT_EQ(subOp.status, sub.status) << show(l) << " - " << show(r);
                EXPECT_EQ(subOp.value.bytes, sub.value.bytes) << show(l) << " - " << show(r);
            }
        }
    }
}

TEST(DecimalArithRandom, MultiplyIsTheExactProductRounded) {
    OperandSource src(0x5eed0002);
    for (int i = 0; i < 60000; ++i) {
        const Decimal a = src.any();
        Decimal b = src.any();
        if (i % 4 == 0 && b.bytes[7] != 0) {
            // Exponents that land on the edges of the range.
            const int e = std::clamp((i % 8 == 0 ? 64 : -63) - exponentOf(a) + static_cast<int>(src.pick(3)) - 1, -63, 63);
            b = pack(isNegative(b), mantissaOf(b), e);
        }
        expectSame("mul", a, b, multiplyDecimal(a, b), modelMultiply(a, b));
    }
}

TEST(DecimalArithRandom, MultiplyNearTies) {
    // m x 5 x 10^k and products of halves land exactly on a rounding tie.
    OperandSource src(0x5eed0003);
    for (int i = 0; i < 20000; ++i) {
        const Decimal a = src.any();
        const std::uint64_t halves[] = {50000000000000ULL, 15000000000000ULL, 25000000000000ULL, 12500000000000ULL,
                                        99999999999995ULL, 10000000000005ULL};
        const Decimal b = pack(src.pick(2) == 1, halves[src.pick(6)], static_cast<int>(src.pick(11)) - 5);
        expectSame("mul", a, b, multiplyDecimal(a, b), modelMultiply(a, b));
    }
}

TEST(DecimalArithRandom, DivideIsTheExactQuotientRounded) {
    OperandSource src(0x5eed0004);
    for (int i = 0; i < 60000; ++i) {
        const Decimal a = src.any();
        Decimal b = src.any();
        if (i % 5 == 0) b = src.near(a);
        if (i % 7 == 0 && a.bytes[7] != 0) {
            // Quotients that are exact or exactly half-way: a = b x q for short q.
            const Decimal q = pack(false, (1 + src.pick(99)) * 1000000000000ULL + (src.pick(2) ? 5 : 0), 1);
            const DecResult p = multiplyDecimal(b, q);
            if (p.status == DecStatus::Ok) {
                expectSame("div", p.value, b, divideDecimal(p.value, b), modelDivide(p.value, b));
            }
        }
        expectSame("div", a, b, divideDecimal(a, b), modelDivide(a, b));
    }
}

// The * and / operators take operands of at most seven (and at most four) significant digits
// first: integers and short fractions of both signs, mixed with 8-digit ones just past that, with
// products on both sides of 10^13, exact and inexact quotients, and exponents at the range ends.
TEST(DecimalArithRandom, MultiplyAndDivideOfShortNumbersMatchTheExactModels) {
    OperandSource src(0x5eed0012);
    auto digitsOfLength = [&src](int n) {
        std::uint64_t m = 1 + src.pick(9);
        for (int i = 1; i < n; ++i) m = m * 10 + src.pick(10);
        return m;
    };
    auto scaled = [](std::uint64_t digits) {
        while (digits < 10000000000000ULL) digits *= 10;
        return digits;
    };
    auto exponent = [&src] {
        switch (src.pick(8)) {
        case 0: return 63 - static_cast<int>(src.pick(3));
        case 1: return -63 + static_cast<int>(src.pick(3));
        case 2: return 32 - static_cast<int>(src.pick(5));
        case 3: return -31 - static_cast<int>(src.pick(5));
        default: return static_cast<int>(src.pick(9)) - 3;
        }
    };
    auto shortNumber = [&] {
        const int length = src.pick(6) == 0 ? 8 : 1 + static_cast<int>(src.pick(7));
        return pack(src.pick(2) == 1, scaled(digitsOfLength(length)), exponent());
    };
    for (int i = 0; i < 200000; ++i) {
        const Decimal a = shortNumber();
        Decimal b = shortNumber();
        switch (i % 4) {
        case 0: {
            // A product just below or above 10^13 (13 or 14 digits before normalising).
            const std::uint64_t x = mantissaOf(a) / 10000000;
            const std::uint64_t y = (10000000000000ULL + src.pick(2000)) / x - src.pick(3);
            if (y >= 1000000 && y < 10000000) b = pack(src.pick(2) == 1, y * 10000000, exponent());
            break;
        }
        case 1: {
            // A dividend that is the divisor times a short factor: an exact quotient of up to
            // eight digits, or (when the product rounds) not quite.
            const Decimal q = pack(src.pick(2) == 1, scaled(digitsOfLength(1 + static_cast<int>(src.pick(8)))),
                                   static_cast<int>(src.pick(5)) - 2);
            const DecResult p = multiplyDecimal(b, q);
            if (p.status == DecStatus::Ok && p.value.bytes[7] != 0) {
                expectSame("div", p.value, b, divideOperator(p.value, b), modelDivide(p.value, b));
            }
            break;
        }
        default: break;
        }
        const DecResult product = multiplyOperator(a, b);
        const DecResult quotient = divideOperator(a, b);
        expectSame("mul", a, b, product, modelMultiply(a, b));
        expectSame("div", a, b, quotient, modelDivide(a, b));
    }
}

TEST(DecimalArithRandom, MalformedBytesNeverBreakAnything) {
    // Numbers read from memory or files may hold any bytes: every operation must still give a
    // status and, on success, a well-formed number (or one operand unchanged).
    std::mt19937_64 rng(0x5eed0005);
    for (int i = 0; i < 20000; ++i) {
        Decimal a, b;
        for (auto& x : a.bytes) x = static_cast<std::uint8_t>(rng());
        for (auto& x : b.bytes) x = static_cast<std::uint8_t>(rng());
        if (i % 3 == 0) a.bytes[7] = static_cast<std::uint8_t>(b.bytes[7] + rng() % 5);
        for (Op op : {Op::Add, Op::Sub, Op::Mul, Op::Div}) {
            const DecResult r = apply(op, a, b);
            if (r.status == DecStatus::Ok) {
                const Decimal nb = op == Op::Sub ? negateDecimal(b) : b;
                EXPECT_TRUE(wellFormedDecimal(r.value) || r.value.bytes == a.bytes || r.value.bytes == nb.bytes)
                    << static_cast<int>(op);
            }
        }
        (void)compareDecimal(a, b);
    }
}

}  // namespace
}  // namespace decimal
