// The sum memo's additions against the addition itself: random counters of every exponent the
// memo takes and beyond, whole and with fractions, positive and negative, with bytes made
// malformed now and then, each added a random literal many times over.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string_view>

#include "decimal/decimal.h"
#include "expr/sum_memo.h"

namespace {

using decimal::Decimal;

TEST(SumMemo, GivesWhatTheAdditionGives) {
    std::mt19937_64 rng(20261225);
    expr::SumMemo memo;
    const char* const literals[] = {"1", "2", "5", "9", "10", "0", "0.5", "3"};
    long hits = 0;
    for (int round = 0; round < 4000; ++round) {
        Decimal x{};
        for (int i = 0; i < 7; ++i) x.bytes[i] = static_cast<std::uint8_t>((rng() % 10) << 4 | rng() % 10);
        const std::uint64_t shape = rng() % 8;
        x.bytes[7] = static_cast<std::uint8_t>(decimal::kExponentBias + rng() % 17);   // exponents 0 to 16
        if (shape == 0) x.bytes[7] |= decimal::kSignBit;
        if (shape == 1) x.bytes[rng() % 7] = static_cast<std::uint8_t>(rng());        // a stray nibble, maybe
        if (shape == 2) x.bytes[0] &= 0x0F;                                            // d1 = 0
        const std::string_view text = literals[rng() % std::size(literals)];
        const Decimal literal =
            decimal::parseNumber({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 0).value;
        for (int step = 0; step < 30; ++step) {
            const decimal::DecResult expected = decimal::addOperator(x, literal);
            std::uint64_t left = 0;
            std::uint64_t right = 0;
            std::memcpy(&left, x.bytes.data(), 8);
            std::memcpy(&right, literal.bytes.data(), 8);
            if (std::uint64_t sum = 0; expr::memoSum(memo, left, right, sum)) {
                ++hits;
                ASSERT_EQ(expected.status, decimal::DecStatus::Ok);
                std::memcpy(x.bytes.data(), &sum, 8);
                ASSERT_EQ(x.bytes, expected.value.bytes) << round << " " << step;
            } else {
                if (expected.status != decimal::DecStatus::Ok) break;
                expr::rememberSum(memo, x, expected.value, literal);
                x = expected.value;
            }
        }
    }
    EXPECT_GT(hits, 10000);   // the memo was taken, not only missed
}

}  // namespace
