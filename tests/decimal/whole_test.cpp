// INT and MOD take whole numbers on their packed digits; every answer must be the bytes and
// status of the formulas (the working form's floor; quotient, floor, product, difference).
#include "decimal/math.h"
#include "decimal_test_util.h"

#include <random>

namespace decimal {
namespace {

using testing::num;
using testing::pack;
using testing::show;

void expectSameMod(Decimal a, Decimal b) {
    const DecResult fast = modDecimal(a, b);
    const DecResult general = detail::modByQuotient(a, b);
    ASSERT_EQ(fast.status, general.status) << show(a) << " MOD " << show(b);
    ASSERT_EQ(fast.value.bytes, general.value.bytes) << show(a) << " MOD " << show(b) << " gives " << show(fast.value)
                                                     << ", the formula " << show(general.value);
}

// A whole number of 1 to 14 digits, or now and then one with a fraction, either sign.
Decimal wholeish(std::mt19937_64& rng) {
    const int digits = 1 + static_cast<int>(rng() % 14);
    std::uint64_t limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    std::uint64_t v = 1 + rng() % (limit - 1);
    if (rng() % 3 == 0) v = 1 + rng() % 30;   // small counters and divisors
    Decimal d = decimalFromInteger(static_cast<std::int64_t>(v));
    if (rng() % 2) d = negateDecimal(d);
    if (rng() % 8 == 0) d = divideDecimal(d, num("8")).value;   // a fraction of .125 steps
    return d;
}

TEST(WholeNumbers, ModCasesMatchTheFormula) {
    const char* const cases[][2] = {
        {"7", "3"},   {"-7", "3"},   {"7", "-3"},   {"-7", "-3"},  {"6", "3"},       {"-6", "3"},
        {"2", "5"},   {"-2", "5"},   {"0", "5"},    {"5", "0"},    {"0", "0"},       {"1", "1"},
        {"9999999999999", "7"},     {"-9999999999999", "9999999999998"},            {"10000000000000", "7"},
        {"99999999999999", "3"},    {"2.5", "1"},  {"7", "2.5"},  {"-0.5", "3"},    {"1E20", "7"},
        {"123456", "1E-3"},         {"1E-60", "3"},
        // The edges of eight digits, where both operands are taken in 32-bit lanes.
        {"99999999", "7"},          {"-99999999", "99999998"},   {"100000000", "7"},
        {"12345678", "100000000"},  {"-1", "99999999"},          {"-99999999", "1"},
        {"61566", "1009"},          {"-26", "26"},               {"25", "-26"},
    };
    for (const auto& c : cases) expectSameMod(num(c[0]), num(c[1]));
    // Malformed bytes: a stray nibble, d1 = 0, a zero with digits, the byte 0x80 alone.
    const Decimal odd[] = {pack(false, 12345678901234, 5), {{0x1A, 0, 0, 0, 0, 0, 0, 66}},
                           {{0x01, 0x20, 0, 0, 0, 0, 0, 67}}, {{0x12, 0x34, 0, 0, 0, 0, 0, 0}},
                           {{0x10, 0, 0, 0, 0, 0, 0, 0x80}}, {{0x12, 0x3A, 0, 0, 0, 0, 0, 66}},
                           {{0x12, 0x34, 0x56, 0x7F, 0, 0, 0, 72}}};
    for (const Decimal& x : odd) {
        expectSameMod(x, num("7"));
        expectSameMod(num("100"), x);
    }
}

TEST(WholeNumbers, RandomModsMatchTheFormula) {
    std::mt19937_64 rng(0x5eed0201);
    for (int i = 0; i < 300000; ++i) expectSameMod(wholeish(rng), wholeish(rng));
}

TEST(WholeNumbers, IntOfAnyBytesMatchesTheWorkingForm) {
    const char* const cases[] = {"-99.5", "-0.5", "-9999999999999.5", "99.5", "0.5", "-1E-63", "-7", "7",
                                 "12345678901234", "-1234567890123.4", "1E40", "-1E40"};
    for (const char* c : cases) {
        EXPECT_EQ(intDecimal(num(c)).bytes, detail::intByWorkingForm(num(c)).bytes) << c;
    }
    std::mt19937_64 rng(0x5eed0202);
    for (int i = 0; i < 300000; ++i) {
        Decimal d;
        const std::uint64_t bits = rng();
        for (std::size_t k = 0; k < 8; ++k) d.bytes[k] = static_cast<std::uint8_t>(bits >> (8 * k));
        // Mostly numbers near the point, where the digits are cut, and mostly well formed.
        if (i % 4 != 0) d.bytes[7] = static_cast<std::uint8_t>((d.bytes[7] & 0x80) | (62 + rng() % 18));
        if (i % 3 != 0) d = wellFormedCopy(d);
        ASSERT_EQ(intDecimal(d).bytes, detail::intByWorkingForm(d).bytes) << show(d);
    }
}

}  // namespace
}  // namespace decimal
