// Byte-for-byte agreement of the arithmetic with a plain reference written with binary integers
// and digit loops: every operand pattern, malformed bytes included, must give the same status and
// the same eight bytes. The reference is deliberately slow and obvious; it also fixes the handling
// of malformed mantissas (a stray nibble reads as 9, leading zero digits are normalised away) and
// of exponent bytes whose exponent bits are 0.
#include "decimal/decimal.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace decimal {
namespace {

using testing::pack;
using testing::show;

namespace reference {

using U128 = unsigned __int128;

constexpr std::uint64_t kLow = 10'000'000'000'000ULL;
constexpr std::uint64_t kEnd = 100'000'000'000'000ULL;

std::uint64_t pow10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Nibbles with their binary weight, d1 first.
std::uint64_t mantissa(const Decimal& d) {
    std::uint64_t m = 0;
    for (int i = 1; i <= 14; ++i) m = m * 10 + static_cast<std::uint64_t>(digitAt(d, i));
    return m;
}

bool wellFormed(const Decimal& d) {
    for (int i = 1; i <= 14; ++i) {
        if (digitAt(d, i) > 9) return false;
    }
    return digitAt(d, 1) != 0;
}

Decimal packed(std::uint64_t m, int exponentByte) {
    Decimal d{};
    for (int i = 13; i >= 0; --i) {
        const auto digit = static_cast<std::uint8_t>(m % 10);
        m /= 10;
        auto& b = d.bytes[static_cast<std::size_t>(i / 2)];
        b = static_cast<std::uint8_t>((i % 2 == 0) ? (b | (digit << 4)) : (b | digit));
    }
    d.bytes[7] = static_cast<std::uint8_t>(exponentByte);
    return d;
}

Decimal sanitized(const Decimal& d) {
    if (d.bytes[7] == 0) return kZero;
    std::uint64_t m = 0;
    for (int i = 1; i <= 14; ++i) m = m * 10 + static_cast<std::uint64_t>(std::min(digitAt(d, i), 9));
    if (m == 0) return kZero;
    int biased = d.bytes[7] & 0x7F;
    while (m < kLow) {
        m *= 10;
        --biased;
    }
    if (biased < 1) return kZero;
    return packed(m, biased | (d.bytes[7] & 0x80));
}

DecResult roundAndPack(std::uint64_t window, int biased, int sign) {
    std::uint64_t m = window / 100;
    if (window % 100 >= 50) ++m;
    if (m == kEnd) {
        m = kLow;
        ++biased;
    }
    if (biased > 127) return {kZero, DecStatus::Overflow};
    return {packed(m, biased | sign), DecStatus::Ok};
}

DecResult add(Decimal left, Decimal right) {
    if (right.bytes[7] == 0) return {left, DecStatus::Ok};
    if (left.bytes[7] == 0) return {right, DecStatus::Ok};
    const int le = left.bytes[7] & 0x7F, re = right.bytes[7] & 0x7F;
    const int diff = le - re;
    if (diff >= 16) return {left, DecStatus::Ok};
    if (diff <= -16) return {right, DecStatus::Ok};
    if (!wellFormed(left) || !wellFormed(right)) return add(sanitized(left), sanitized(right));
    std::uint64_t x = mantissa(left) * 100, y = mantissa(right) * 100;
    int exponent = le;
    if (diff > 0) y /= pow10(diff);
    if (diff < 0) {
        x /= pow10(-diff);
        exponent = re;
    }
    const int ls = left.bytes[7] & 0x80, rs = right.bytes[7] & 0x80;
    std::uint64_t sum;
    int sign;
    if (ls == rs) {
        sum = x + y;
        sign = ls;
        if (sum >= pow10(16)) {
            sum /= 10;
            if (++exponent > 127) return {kZero, DecStatus::Overflow};
        }
    } else {
        if (x == y) return {kZero, DecStatus::Ok};
        sum = x > y ? x - y : y - x;
        sign = x > y ? ls : rs;
        bool shifted = false;
        while (sum < pow10(15)) {
            sum *= 10;
            --exponent;
            shifted = true;
        }
        if (shifted && exponent < 1) return {kZero, DecStatus::Ok};
    }
    return roundAndPack(sum, exponent, sign);
}

DecResult multiply(Decimal left, Decimal right) {
    if (left.bytes[7] == 0 || right.bytes[7] == 0) return {kZero, DecStatus::Ok};
    if (!wellFormed(left) || !wellFormed(right)) return multiply(sanitized(left), sanitized(right));
    const int sign = (left.bytes[7] ^ right.bytes[7]) & 0x80;
    int exponent = (left.bytes[7] & 0x7F) + (right.bytes[7] & 0x7F) - 64;
    const U128 p = static_cast<U128>(mantissa(left)) * mantissa(right);
    std::uint64_t window;
    if (p >= static_cast<U128>(kLow) * kEnd) {
        window = static_cast<std::uint64_t>(p / pow10(12));
    } else {
        window = static_cast<std::uint64_t>(p / pow10(11));
        --exponent;
    }
    if (exponent > 127) return {kZero, DecStatus::Overflow};
    if (exponent < 1) return {kZero, DecStatus::Ok};
    return roundAndPack(window, exponent, sign);
}

DecResult divide(Decimal dividend, Decimal divisor) {
    if (divisor.bytes[7] == 0) return {kZero, DecStatus::DivisionByZero};
    if (dividend.bytes[7] == 0) return {kZero, DecStatus::Ok};
    if (!wellFormed(dividend) || !wellFormed(divisor)) return divide(sanitized(dividend), sanitized(divisor));
    const int sign = (dividend.bytes[7] ^ divisor.bytes[7]) & 0x80;
    int exponent = (dividend.bytes[7] & 0x7F) - (divisor.bytes[7] & 0x7F) + 64;
    const std::uint64_t a = mantissa(dividend), b = mantissa(divisor);
    std::uint64_t q15;
    if (a >= b) {
        ++exponent;
        q15 = static_cast<std::uint64_t>(static_cast<U128>(a) * pow10(14) / b);
    } else {
        q15 = static_cast<std::uint64_t>(static_cast<U128>(a) * pow10(15) / b);
    }
    if (exponent > 127) return {kZero, DecStatus::Overflow};
    if (exponent < 1) return {kZero, DecStatus::Ok};
    return roundAndPack(q15 * 10, exponent, sign);
}

// Zero below every positive number and above every negative one, then exponent byte and digit
// bytes in turn; a negative number with exponent bits 0 still sorts below zero.
int compare(const Decimal& l, const Decimal& r) {
    auto rank = [](const Decimal& d) { return d.bytes[7] == 0 ? 0 : ((d.bytes[7] & 0x80) ? -1 : 1); };
    const int lr = rank(l), rr = rank(r);
    if (lr != rr) return lr < rr ? -1 : 1;
    if (lr == 0) return 0;
    int c = 0;
    if ((l.bytes[7] & 0x7F) != (r.bytes[7] & 0x7F)) {
        c = (l.bytes[7] & 0x7F) < (r.bytes[7] & 0x7F) ? -1 : 1;
    } else {
        for (std::size_t i = 0; i < 7 && c == 0; ++i) {
            if (l.bytes[i] != r.bytes[i]) c = l.bytes[i] < r.bytes[i] ? -1 : 1;
        }
    }
    return lr < 0 ? -c : c;
}

}  // namespace reference

void expectAgreement(const Decimal& a, const Decimal& b) {
    struct Case {
        const char* name;
        DecResult got;
        DecResult want;
    };
    const Case cases[] = {
        {"add", addDecimal(a, b), reference::add(a, b)},
        {"sub", subtractDecimal(a, b), reference::add(a, negateDecimal(b))},
        {"add operator", addOperator(a, b), reference::add(a, b)},
        {"sub operator", subtractOperator(a, b), reference::add(a, negateDecimal(b))},
        {"mul", multiplyDecimal(a, b), reference::multiply(a, b)},
        {"div", divideDecimal(a, b), reference::divide(a, b)},
        {"mul operator", multiplyOperator(a, b), reference::multiply(a, b)},
        {"div operator", divideOperator(a, b), reference::divide(a, b)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.got.status, c.want.status) << c.name << " " << show(a) << " , " << show(b);
        if (c.want.status == DecStatus::Ok) {
            ASSERT_EQ(c.got.value.bytes, c.want.value.bytes)
                << c.name << " " << show(a) << " , " << show(b) << " got " << show(c.got.value) << " want "
                << show(c.want.value);
        }
    }
    const int want = reference::compare(a, b);
    ASSERT_EQ(static_cast<int>(compareDecimal(a, b)), want) << "cmp " << show(a) << " , " << show(b);
}

// Mantissas that stress digit-level carries and borrows: all nines, nines with one other digit,
// alternating 9/0, single nonzero digits, and uniform ones.
std::uint64_t stressMantissa(std::mt19937_64& rng) {
    constexpr std::uint64_t kAllNines = 99'999'999'999'999ULL;
    switch (rng() % 8) {
    case 0: return kAllNines;
    case 1: {
        const int at = static_cast<int>(rng() % 13);
        std::uint64_t p = 1;
        for (int i = 0; i < at; ++i) p *= 10;
        return kAllNines - (rng() % 9 + 1) * p;
    }
    case 2: {
        std::uint64_t m = 0;
        for (int i = 0; i < 14; ++i) m = m * 10 + ((rng() % 2) ? 9 : 0);
        return m < reference::kLow ? m + 90'000'000'000'000ULL : m;
    }
    case 3: {
        std::uint64_t m = 1 + rng() % 9;
        for (int i = 0; i < 13; ++i) m *= 10;
        return m + (rng() % 2 ? rng() % 10 : 0);
    }
    case 4: return 50'000'000'000'000ULL + (rng() % 3) - 1;
    default: return reference::kLow + rng() % (reference::kEnd - reference::kLow);
    }
}

TEST(DecimalReference, WellFormedOperandsAgreeByteForByte) {
    std::mt19937_64 rng(0x5eed0101);
    for (int i = 0; i < 200000; ++i) {
        const Decimal a = pack(rng() % 2, stressMantissa(rng), static_cast<int>(rng() % 127) - 63);
        // Exponents close to a's most of the time: every alignment shift 0-17 and both orders.
        const int e = (i % 4 == 0) ? static_cast<int>(rng() % 127) - 63
                                   : std::clamp(exponentOf(a) + static_cast<int>(rng() % 37) - 18, -63, 63);
        const Decimal b = pack(rng() % 2, stressMantissa(rng), e);
        expectAgreement(a, b);
        expectAgreement(b, a);
    }
}

TEST(DecimalReference, MalformedBytesAgreeByteForByte) {
    std::mt19937_64 rng(0x5eed0102);
    for (int i = 0; i < 100000; ++i) {
        Decimal a = pack(rng() % 2, stressMantissa(rng), static_cast<int>(rng() % 127) - 63);
        Decimal b = pack(rng() % 2, stressMantissa(rng), static_cast<int>(rng() % 127) - 63);
        switch (i % 5) {
        case 0:  // a stray nibble or two
            a.bytes[rng() % 7] |= static_cast<std::uint8_t>(0xA0 + rng() % 0x60);
            b.bytes[rng() % 7] |= static_cast<std::uint8_t>(0x0A + rng() % 6);
            break;
        case 1:  // leading zero digits
            a.bytes[0] &= 0x0F;
            if (rng() % 2) a.bytes[1] = 0;
            break;
        case 2:  // exponent bits 0 with the sign set, near operands
            a.bytes[7] = 0x80;
            b.bytes[7] = static_cast<std::uint8_t>((rng() % 2 ? 0x80 : 0) | (rng() % 16));
            break;
        case 3:  // any bytes at all, exponents close
            for (auto& x : a.bytes) x = static_cast<std::uint8_t>(rng());
            for (auto& x : b.bytes) x = static_cast<std::uint8_t>(rng());
            b.bytes[7] = static_cast<std::uint8_t>(a.bytes[7] + rng() % 9 - 4);
            break;
        default:  // zero exponent byte over garbage digits
            for (auto& x : a.bytes) x = static_cast<std::uint8_t>(rng());
            a.bytes[7] = 0;
            break;
        }
        expectAgreement(a, b);
        expectAgreement(b, a);
    }
}

// Operands of at most seven digits, which * and / take first, and bytes just outside that form:
// one stray nibble or a leading zero among d1..d7, one nonzero digit among d8..d14, a zero or
// sign-only exponent byte, exponents whose sum or difference leaves the range.
TEST(DecimalReference, ShortOperandsAgreeByteForByte) {
    std::mt19937_64 rng(0x5eed0104);
    auto shortOperand = [&rng] {
        std::uint64_t m = 1 + rng() % 9;
        const int length = 1 + static_cast<int>(rng() % 7);
        for (int i = 1; i < length; ++i) m = m * 10 + rng() % 10;
        while (m < reference::kLow) m *= 10;
        const int e = (rng() % 4 == 0) ? static_cast<int>(rng() % 127) - 63 : static_cast<int>(rng() % 11) - 5;
        return pack(rng() % 2, m, e);
    };
    for (int i = 0; i < 200000; ++i) {
        Decimal a = shortOperand();
        Decimal b = shortOperand();
        Decimal& c = (rng() % 2) ? a : b;
        switch (i % 8) {
        case 0: c.bytes[rng() % 4] |= static_cast<std::uint8_t>(rng() % 2 ? 0xA0 + rng() % 0x60 : 0x0A + rng() % 6); break;
        case 1: c.bytes[0] &= 0x0F; break;
        case 2: {
            const std::size_t at = 3 + rng() % 4;
            c.bytes[at] |= static_cast<std::uint8_t>((1 + rng() % 9) << (at == 3 || rng() % 2 ? 0 : 4));
            break;
        }
        case 3: c.bytes[7] = static_cast<std::uint8_t>(rng() % 2 ? 0 : 0x80); break;
        case 4: c.bytes[7] = static_cast<std::uint8_t>((c.bytes[7] & 0x80) | (rng() % 2 ? 0x7F - rng() % 3 : 1 + rng() % 3)); break;
        default: break;
        }
        expectAgreement(a, b);
    }
}

// The binary-to-BCD step behind every product and quotient, digit for digit against a digit
// loop: the splits at 10^12, 10^8, 10^4, 100 and 10 each have their own edges (a remainder of
// 0 or 9..9 on either side, all nines, powers of ten), plus uniform values of every length.
TEST(DecimalReference, BinaryToBcdMatchesDigitLoop) {
    auto digitLoop = [](std::uint64_t m) {
        std::uint64_t bcd = 0;
        for (int shift = 0; m != 0; shift += 4, m /= 10) bcd |= (m % 10) << shift;
        return bcd;
    };
    std::mt19937_64 rng(0x5eed0103);
    constexpr std::uint64_t kEnd = 100'000'000'000'000ULL;
    const std::uint64_t edges[] = {0, 1, 9, 10, 99, 100, 9'999, 10'000, 99'999'999, 100'000'000, 100'009'999,
                                   999'999'990'000, 999'999'999'999, 1'000'000'000'000, 10'000'000'000'000ULL,
                                   99'999'999'999'999ULL,
                                   99'990'000'999'999ULL, 50'000'000'000'000ULL};
    for (const std::uint64_t m : edges) ASSERT_EQ(detail::bcdOf(m), digitLoop(m)) << m;
    for (int i = 0; i < 1'000'000; ++i) {
        std::uint64_t m = rng() % kEnd;
        if (i % 2) m /= reference::pow10(static_cast<int>(rng() % 14));
        if (i % 3 == 0) {
            // Nines or zeros in one of the 4-digit groups.
            const int group = static_cast<int>(rng() % 4);
            const std::uint64_t p = reference::pow10(4 * group);
            m = m - (m / p % 10000) * p + (rng() % 2 ? 9999 : 0) * p;
            m %= kEnd;
        }
        ASSERT_EQ(detail::bcdOf(m), digitLoop(m)) << m;
    }
}

}  // namespace
}  // namespace decimal
