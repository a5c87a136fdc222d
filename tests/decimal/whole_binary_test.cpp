// Whole numbers in binary (decimal/whole.h): what wholeOf accepts must pack back to the same
// bytes, and every binary sum, difference, product and remainder that stays below the limit must
// pack to the bytes the packed operators give.
#include "decimal/math.h"
#include "decimal/whole.h"
#include "decimal_test_util.h"

#include <random>

namespace decimal {
namespace {

using testing::num;
using testing::pack;
using testing::show;

// A whole number of 1 to 14 digits, mostly short, either sign; now and then 0, a fraction or
// one at the edge of 4, 8, 13 or 14 digits.
Decimal wholeish(std::mt19937_64& rng) {
    static constexpr std::int64_t kEdges[] = {9999, 10000, 99999999, 100000000, 9999999999999, 10000000000000,
                                              99999999999999, 1, 0};
    std::int64_t v = 0;
    switch (rng() % 6) {
    case 0: v = kEdges[rng() % std::size(kEdges)] - static_cast<std::int64_t>(rng() % 3); break;
    case 1: {
        const int digits = 1 + static_cast<int>(rng() % 14);
        std::int64_t limit = 1;
        for (int i = 0; i < digits; ++i) limit *= 10;
        v = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(limit));
        break;
    }
    default: v = static_cast<std::int64_t>(rng() % 3000); break;
    }
    Decimal d = decimalFromInteger(rng() % 2 ? -v : v);
    if (rng() % 10 == 0) d = divideDecimal(d, num("8")).value;   // a fraction of .125 steps
    return d;
}

void expectBytes(const Decimal& fast, const DecResult& packed, const char* what, const Decimal& a, const Decimal& b) {
    ASSERT_EQ(packed.status, DecStatus::Ok) << show(a) << what << show(b);
    ASSERT_EQ(fast.bytes, packed.value.bytes)
        << show(a) << what << show(b) << " gives " << show(fast) << ", the packed operator " << show(packed.value);
}

// Each operation of two whole values, in binary where its result stays below the limit.
void expectSameOperations(const Decimal& a, const Decimal& b) {
    const std::int64_t x = wholeOf(a);
    const std::int64_t y = wholeOf(b);
    if (x == kNotWhole || y == kNotWhole) return;
    if (withinWhole(x + y)) expectBytes(wholeDecimal(x + y), addOperator(a, b), " + ", a, b);
    if (withinWhole(x - y)) expectBytes(wholeDecimal(x - y), subtractOperator(a, b), " - ", a, b);
    std::int64_t p = 0;
    if (!__builtin_mul_overflow(x, y, &p) && withinWhole(p)) expectBytes(wholeDecimal(p), multiplyOperator(a, b), " * ", a, b);
    if (y != 0) expectBytes(wholeDecimal(wholeMod(x, y)), modDecimal(a, b), " MOD ", a, b);
    const Ordering order = compareDecimal(a, b);
    EXPECT_EQ(x < y, order == Ordering::Below) << show(a) << " < " << show(b);
    EXPECT_EQ(x == y, order == Ordering::Equal) << show(a) << " = " << show(b);
}

TEST(WholeBinary, WholeNumbersReadBackToTheirOwnBytes) {
    const char* const wholes[] = {"0", "1", "-1", "7", "26", "-26", "9999", "10000", "65535", "99999999",
                                  "100000000", "-123456789", "9999999999999", "-9999999999999"};
    for (const char* text : wholes) {
        const Decimal d = num(text);
        const std::int64_t v = wholeOf(d);
        ASSERT_NE(v, kNotWhole) << text;
        EXPECT_EQ(std::to_string(v), text);
        EXPECT_EQ(wholeDecimal(v).bytes, d.bytes) << text;
    }
    // Fractions, 14 digits and more, and bytes the packed kernels read in their own ways: a
    // stray nibble, d1 = 0, a zero with digits, the exponent byte 0x80 alone, a digit past the
    // point of a short number.
    const Decimal others[] = {num("2.5"), num("-0.5"), num("1E-3"), num("10000000000000"), num("99999999999999"),
                              num("1E40"), pack(false, 12345678901234, 5), {{0x1A, 0, 0, 0, 0, 0, 0, 66}},
                              {{0x01, 0x20, 0, 0, 0, 0, 0, 67}}, {{0x12, 0x34, 0, 0, 0, 0, 0, 0}},
                              {{0x10, 0, 0, 0, 0, 0, 0, 0x80}}, {{0x12, 0x30, 0, 0, 0, 0, 0, 66}},
                              {{0x12, 0, 0, 0, 0, 0, 0x01, 66}}};
    for (const Decimal& d : others) EXPECT_EQ(wholeOf(d), kNotWhole) << show(d);
}

TEST(WholeBinary, OperationCasesGiveThePackedBytes) {
    const char* const cases[][2] = {
        {"7", "3"},     {"-7", "3"},        {"7", "-3"},       {"-7", "-3"},   {"6", "3"},   {"-6", "3"},
        {"0", "5"},     {"5", "0"},         {"0", "0"},        {"-26", "26"},  {"25", "-26"}, {"65", "13"},
        {"9999", "1"},  {"-10000", "1"},    {"99999999", "1"}, {"4999999999999", "5000000000000"},
        {"9999999999999", "-9999999999999"}, {"3162277", "3162277"}, {"-9999999999999", "7"},
        {"123456", "7654321"}, {"1", "-1"},
    };
    for (const auto& c : cases) {
        expectSameOperations(num(c[0]), num(c[1]));
        expectSameOperations(num(c[1]), num(c[0]));
    }
}

TEST(WholeBinary, RandomOperationsGiveThePackedBytes) {
    std::mt19937_64 rng(0x5EED'2612);
    for (int i = 0; i < 200000; ++i) {
        const Decimal a = wholeish(rng);
        const Decimal b = wholeish(rng);
        expectSameOperations(a, b);
        if (const std::int64_t v = wholeOf(a); v != kNotWhole) {
            ASSERT_EQ(wholeDecimal(v).bytes, a.bytes) << show(a);
        }
    }
}

}  // namespace
}  // namespace decimal
