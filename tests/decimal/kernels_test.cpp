// The operator kernels against the kernels they replaced, kept here as they were (+ and -, the
// short paths of *): every result byte and status must agree, over counters, totals, random
// operands, all the rounding and cancellation edges and malformed bytes. The old kernels were
// themselves checked against the digit-loop reference (reference_test.cpp); this catches a new
// shortcut that differs anywhere.
#include "decimal/decimal.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

namespace decimal {
namespace {

using testing::pack;
using testing::show;

namespace previous {

using namespace detail;

DecResult addCommonFirst(Decimal left, Decimal right, std::uint8_t flip) {
    std::uint64_t big = wordOf(left);
    std::uint64_t small = wordOf(right) ^ flip;
    std::uint64_t apart = (big & 0x7F) - (small & 0x7F);
    if (apart >= 16) {
        apart = 0 - apart;
        if (apart >= 16) return addGeneral(left, right, flip);
        std::swap(big, small);
    }
    std::uint64_t x = big & ~kExponentByte;
    std::uint64_t y = small & ~kExponentByte;
    if (((small & 0x7F) != 0) & ((strayNibbles(x) | strayNibbles(y)) == 0) & (std::min(x, y) > ~kTopNibble)) {
        y >>= 4 * apart;
        std::uint64_t carry;
        if (((big ^ small) & kSignBit) == 0) {
            const std::uint64_t sum = bcdAdd(x, y, carry);
            // The rounding digit below 5: the window's top fourteen digits stand.
            if (carry == 0) {
                if (((sum >> 4) & 0xF) < 5) return {decimalOf(sum >> 8, big & kExponentByte), DecStatus::Ok};
            } else if ((((sum >> 8) & 0xF) < 5) & ((big & 0x7F) != 0x7F)) {
                return {decimalOf((sum >> 12) | (std::uint64_t{1} << 52), (big & kExponentByte) + 1), DecStatus::Ok};
            }
        } else {
            // The larger magnitude gives the sign; only equal exponents can
            // put it on the smaller side.
            std::uint64_t sign = big & kSignBit;
            if (x < y) {
                std::swap(x, y);
                sign = small & kSignBit;
            }
            if (x == y) return {kZero, DecStatus::Ok};
            std::uint64_t d = bcdAdd(x, 0x999999999999999AULL - y, carry);
            const int shift = std::countl_zero(d) >> 2;
            d <<= 4 * shift;
            const int exponent = static_cast<int>(big & 0x7F) - shift;
            if ((exponent >= kMinExponent + kExponentBias) & (((d >> 4) & 0xF) < 5)) {
                return {decimalOf(d >> 8, static_cast<std::uint64_t>(exponent) | sign), DecStatus::Ok};
            }
        }
    }
    return addGeneral(left, right, flip);
}

DecResult multiplyShortFirst(Decimal left, Decimal right) {
    const std::uint64_t leftWord = wordOf(left);
    const std::uint64_t rightWord = wordOf(right);
    std::uint64_t pair;
    if (shortPair(leftWord, rightWord, pair)) {
        int exponent = static_cast<int>(leftWord & 0x7F) + static_cast<int>(rightWord & 0x7F) - kExponentBias;
        std::uint64_t m;
        if (((leftWord | rightWord) & 0x0000FFF000000000ULL) == 0) {
            // d5..d7 zero too: d1..d4 slide to the bottom of each lane.
            const std::uint64_t halves = binaryLanes<false>(pair >> 12);
            auto p = static_cast<std::uint32_t>((halves >> 32) * (halves & 0xFFFF));
            if (p < 10'000'000U) {
                p *= 10;
                --exponent;
            }
            m = bcdOfEight(p) << 24;
        } else {
            const std::uint64_t halves = binaryLanes<true>(pair);
            std::uint64_t p = (halves >> 32) * (halves & 0xFFFFFFFFULL);
            if (p < 10'000'000'000'000ULL) {
                p *= 10;
                --exponent;
            }
            m = bcdOf(p);
        }
        if (DecResult result; shortResult(m, exponent, leftWord, rightWord, result)) return result;
    }
    return multiplyGeneral(left, right);
}

}  // namespace previous

// Operands of the shapes programs give: counters and other mantissas of 1-7 digits, random
// 14-digit ones, nines that carry, powers of ten that cancel, halves that round, exponents at
// both ends.
Decimal operand(std::mt19937_64& rng) {
    constexpr std::uint64_t kLow = 10'000'000'000'000ULL;
    std::uint64_t m = 0;
    int e = static_cast<int>(rng() % 9) - 4;
    switch (rng() % 8) {
    case 0:
    case 1: {  // 1-7 digits: a whole number, or any exponent at all
        const int digits = 1 + static_cast<int>(rng() % 7);
        m = 1 + rng() % 9;
        for (int i = 1; i < digits; ++i) m = m * 10 + rng() % 10;
        while (m < kLow) m *= 10;
        e = (rng() % 2) ? digits : static_cast<int>(rng() % 127) - 63;
        break;
    }
    case 2: m = 99'999'999'999'999ULL - rng() % 3; break;
    case 3: m = kLow + rng() % 3; break;
    case 4: m = 50'000'000'000'000ULL + rng() % 3 - 1; break;
    case 5: e = (rng() % 2) ? 63 - static_cast<int>(rng() % 3) : -63 + static_cast<int>(rng() % 3); [[fallthrough]];
    default: m = kLow + rng() % (9 * kLow); break;
    }
    return pack(rng() % 2, m, e);
}

// One operand's bytes damaged the ways memory and files can: a stray nibble, d1 = 0, an
// exponent byte of 0x80 or 0, or any bytes at all.
void damage(Decimal& d, std::mt19937_64& rng) {
    switch (rng() % 5) {
    case 0: d.bytes[rng() % 7] |= static_cast<std::uint8_t>(rng() % 2 ? 0xA0 + rng() % 0x60 : 0x0A + rng() % 6); break;
    case 1: d.bytes[0] &= 0x0F; break;
    case 2: d.bytes[7] = 0x80; break;
    case 3: d.bytes[7] = 0; break;
    default:
        for (auto& b : d.bytes) b = static_cast<std::uint8_t>(rng());
        break;
    }
}

void expectSame(const char* name, DecResult got, DecResult want, const Decimal& a, const Decimal& b) {
    ASSERT_EQ(got.status, want.status) << name << " " << show(a) << " , " << show(b);
    if (want.status == DecStatus::Ok) {
        ASSERT_EQ(got.value.bytes, want.value.bytes)
            << name << " " << show(a) << " , " << show(b) << " got " << show(got.value) << " want " << show(want.value);
    }
}

void expectKernelsAgree(const Decimal& a, const Decimal& b) {
    expectSame("add", addOperator(a, b), previous::addCommonFirst(a, b, 0), a, b);
    expectSame("sub", subtractOperator(a, b), previous::addCommonFirst(a, b, kSignBit), a, b);
    expectSame("mul", multiplyOperator(a, b), previous::multiplyShortFirst(a, b), a, b);
    // addDecimal and subtractDecimal took addSigned before, which the fallbacks still use.
    expectSame("addDecimal", addDecimal(a, b), detail::addSigned(a, b, 0), a, b);
    expectSame("subtractDecimal", subtractDecimal(a, b), detail::addSigned(a, b, kSignBit), a, b);
}

TEST(DecimalKernels, AgreeWithThePreviousKernelsOnProgramShapes) {
    std::mt19937_64 rng(0x5eed0201);
    for (int i = 0; i < 2'000'000; ++i) {
        Decimal a = operand(rng);
        Decimal b = operand(rng);
        // Mostly near exponents, so that every alignment 0-17 and both orders are common.
        if (i % 4 != 0) {
            const int near = std::clamp((a.bytes[7] & 0x7F) + static_cast<int>(rng() % 37) - 18, 1, 127);
            b.bytes[7] = static_cast<std::uint8_t>((b.bytes[7] & 0x80) | near);
        }
        if (i % 16 == 0) damage(rng() % 2 ? a : b, rng);
        expectKernelsAgree(a, b);
    }
}

// Every exponent pair in both orders for operands whose sum carries, whose difference cancels
// to nothing or to one digit, and whose rounding digit is 4 or 5.
TEST(DecimalKernels, AgreeWithThePreviousKernelsOverEveryExponentPair) {
    const std::uint64_t mantissas[] = {10'000'000'000'000ULL, 99'999'999'999'999ULL, 50'000'000'000'000ULL,
                                       10'000'000'000'001ULL, 44'444'444'444'445ULL, 55'555'555'555'555ULL};
    for (int ea = 1; ea < 128; ++ea) {
        for (int eb = 1; eb < 128; ++eb) {
            for (const std::uint64_t ma : mantissas) {
                for (const std::uint64_t mb : mantissas) {
                    for (int signs = 0; signs < 4; ++signs) {
                        const Decimal a = pack(signs & 1, ma, ea - 64);
                        const Decimal b = pack(signs & 2, mb, eb - 64);
                        expectKernelsAgree(a, b);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace decimal
