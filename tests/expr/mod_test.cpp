// MOD of whole numbers is taken before the general formula (the quotient,
// its whole part, the product and the difference); every result must be the
// formula's bytes, and its statuses the same.
#include <gtest/gtest.h>

#include <random>

#include "decimal/decimal_test_util.h"
#include "decimal/math.h"

namespace {

using decimal::Decimal;
using decimal::testing::num;
using decimal::testing::show;

void expectSameMod(const Decimal& a, const Decimal& b) {
    const decimal::DecResult general = decimal::detail::modByQuotient(a, b);
    const decimal::DecResult fast = decimal::modDecimal(a, b);
    ASSERT_EQ(fast.status, general.status) << show(a) << " MOD " << show(b);
    if (general.status != decimal::DecStatus::Ok) return;
    ASSERT_EQ(fast.value.bytes, general.value.bytes) << show(a) << " MOD " << show(b) << " gives " << show(fast.value)
                                                     << ", the general operation " << show(general.value);
}

TEST(ModOperation, SmallWholeNumbersAsTheGeneralOperation) {
    const char* const cases[][2] = {
        {"7", "3"},    {"-7", "3"},    {"7", "-3"},     {"-7", "-3"},  {"6", "3"},    {"-6", "3"},
        {"0", "5"},    {"5", "0"},     {"0", "0"},      {"1", "1"},    {"9999", "1"}, {"9999", "9998"},
        {"-9999", "7"}, {"10000", "7"}, {"7", "10000"}, {"1000", "26"}, {"200", "26"}, {"26", "200"},
        {"2.5", "1"},  {"7", "2.5"},   {"-0.5", "3"},   {"99.9", "7"}, {"1E20", "7"}, {"123", "1E-3"},
    };
    for (const auto& c : cases) expectSameMod(num(c[0]), num(c[1]));
    // Malformed bytes: a stray nibble, d1 = 0, a zero with digits, stray digits past the units.
    const Decimal odd[] = {{{0x1A, 0, 0, 0, 0, 0, 0, 66}}, {{0x01, 0x20, 0, 0, 0, 0, 0, 67}},
                           {{0x12, 0x34, 0, 0, 0, 0, 0, 0}}, {{0x12, 0x34, 0, 0, 0, 0, 0x01, 68}},
                           {{0x12, 0x3F, 0, 0, 0, 0, 0, 67}}, {{0xA0, 0, 0, 0, 0, 0, 0, 65}}};
    for (const Decimal& x : odd) {
        expectSameMod(x, num("7"));
        expectSameMod(num("100"), x);
    }
}

TEST(ModOperation, RandomSmallOperandsAsTheGeneralOperation) {
    std::mt19937_64 rng(0x5eed0301);
    auto operand = [&rng] {
        Decimal d;
        const std::uint64_t bits = rng();
        for (std::size_t k = 0; k < 8; ++k) d.bytes[k] = static_cast<std::uint8_t>(bits >> (8 * k));
        // One to five integer digits, mostly well formed with nothing past the units.
        d.bytes[7] = static_cast<std::uint8_t>((d.bytes[7] & 0x80) | (decimal::kExponentBias + rng() % 6));
        if (rng() % 4 != 0) {
            const int e = (d.bytes[7] & 0x7F) - decimal::kExponentBias;
            std::uint64_t v = 1;
            for (int i = 0; i < e; ++i) v *= 10;
            d = decimal::decimalFromInteger(static_cast<std::int64_t>(v / 10 + rng() % (v - v / 10 + 1)));
            if (rng() % 2) d = decimal::negateDecimal(d);
        }
        return d;
    };
    for (int i = 0; i < 200000; ++i) expectSameMod(operand(), operand());
}

}  // namespace
