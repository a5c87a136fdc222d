// Conversions between Decimal and machine integers.
#include "decimal/decimal.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace decimal {
namespace {

using testing::num;
using testing::pack;
using testing::show;

// Checks that conversion to an integer drops the fraction towards zero and refuses values outside
// the target range. Table rows are parsed by num and passed to decimalToUnsigned, decimalToSigned
// or decimalToLong, and the value is compared only where the expected status is Ok. The other
// direction is checked by exact digits through show and by round trips. The last tests build the
// bytes directly, stray nibbles included, and hold decimalToUnsigned to detail::unsignedByCases.
struct ToIntegerCase {
    const char* id;
    const char* text;
    long long expected;  // ignored unless status is Ok
    DecStatus status;
};

// The sign is judged before the fraction is dropped: -0.5 is refused here although it would
// truncate to 0. The upper edge is judged after, so 65535.999 gives 65535 while 65536 is refused.
const ToIntegerCase kUnsignedCases[] = {
    {"u001", "0", 0, DecStatus::Ok},
    {"u002", "0.99", 0, DecStatus::Ok},
    {"u003", "1.99", 1, DecStatus::Ok},
    {"u004", "12345.6", 12345, DecStatus::Ok},
    {"u005", "65535.999", 65535, DecStatus::Ok},
    {"u006", "65536", 0, DecStatus::OutOfBounds},
    {"u007", "-1", 0, DecStatus::OutOfBounds},
    {"u008", "-0.5", 0, DecStatus::OutOfBounds},
    {"u009", "1E-5", 0, DecStatus::Ok},
    {"u010", "100000", 0, DecStatus::OutOfBounds},
    {"u011", "65535", 65535, DecStatus::Ok},
    {"u012", "9", 9, DecStatus::Ok},
    {"u013", "65540", 0, DecStatus::OutOfBounds},
    {"u014", "99999", 0, DecStatus::OutOfBounds},
    {"u015", "1E40", 0, DecStatus::OutOfBounds},
    {"u016", "10000", 10000, DecStatus::Ok},
};

// The accepted range is symmetric: -32768 is refused even though 16 bits could hold it. Unlike the
// unsigned conversion, -0.5 is accepted and gives 0.
const ToIntegerCase kSignedCases[] = {
    {"s001", "-32767", -32767, DecStatus::Ok},
    {"s002", "-32768", 0, DecStatus::OutOfBounds},
    {"s003", "32768", 0, DecStatus::OutOfBounds},
    {"s004", "-0.5", 0, DecStatus::Ok},
    {"s005", "32767.9", 32767, DecStatus::Ok},
    {"s006", "-12.7", -12, DecStatus::Ok},
    {"s007", "0", 0, DecStatus::Ok},
    {"s008", "-65535", 0, DecStatus::OutOfBounds},
};

// The highest accepted value is 16777215, which is 2^24 - 1, and negatives are refused as in the
// unsigned table.
const ToIntegerCase kLongCases[] = {
    {"l001", "16777215", 16777215, DecStatus::Ok},
    {"l002", "16777216", 0, DecStatus::OutOfBounds},
    {"l003", "99999999", 0, DecStatus::OutOfBounds},
    {"l004", "1234567.89", 1234567, DecStatus::Ok},
    {"l005", "65536", 65536, DecStatus::Ok},
    {"l006", "12345", 12345, DecStatus::Ok},
    {"l007", "-1", 0, DecStatus::OutOfBounds},
    {"l008", "-0.5", 0, DecStatus::OutOfBounds},
    {"l009", "100000000", 0, DecStatus::OutOfBounds},
    {"l010", "0.5", 0, DecStatus::Ok},
    {"l011", "0", 0, DecStatus::Ok},
    {"l012", "99999.9", 99999, DecStatus::Ok},
    {"l013", "9999", 9999, DecStatus::Ok},
};

TEST(DecimalConvert, ToUnsigned) {
    for (const auto& c : kUnsignedCases) {
        SCOPED_TRACE(c.id);
        const UnsignedResult r = decimalToUnsigned(num(c.text));
        // ASSERT ends the whole test at the first wrong status, so later rows do not run; a wrong
        // value only records a failure and the loop goes on.
        ASSERT_EQ(r.status, c.status);
        if (c.status == DecStatus::Ok) {
            EXPECT_EQ(r.value, c.expected);
        }
    }
}

TEST(DecimalConvert, ToSigned) {
    for (const auto& c : kSignedCases) {
        SCOPED_TRACE(c.id);
        const SignedResult r = decimalToSigned(num(c.text));
        ASSERT_EQ(r.status, c.status);
        if (c.status == DecStatus::Ok) {
            EXPECT_EQ(r.value, c.expected);
        }
    }
}

TEST(DecimalConvert, ToLong) {
    for (const auto& c : kLongCases) {
        SCOPED_TRACE(c.id);
        const LongResult r = decimalToLong(num(c.text));
        ASSERT_EQ(r.status, c.status);
        if (c.status == DecStatus::Ok) {
            EXPECT_EQ(r.value, c.expected);
        }
    }
}

TEST(DecimalConvert, FromIntegers) {
    // Byte 7 = 0 alone marks zero, so the other bytes are not checked.
    EXPECT_EQ(unsignedToDecimal(0).bytes[7], 0);
    EXPECT_EQ(show(unsignedToDecimal(9)), "0.90000000000000E1");
    EXPECT_EQ(show(unsignedToDecimal(10000)), "0.10000000000000E5");
    EXPECT_EQ(show(unsignedToDecimal(65535)), "0.65535000000000E5");
    EXPECT_EQ(show(longToDecimal(16777215)), "0.16777215000000E8");
    // The range is wider in this direction: the full 32 bits convert to a Decimal, though
    // decimalToLong refuses anything from 16777216 up.
    EXPECT_EQ(show(longToDecimal(4294967295u)), "0.42949672950000E10");
    EXPECT_EQ(longToDecimal(0).bytes[7], 0);
}

TEST(DecimalConvert, RoundTripsEveryUnsigned) {
    // The counter is 32 bits wide because a 16-bit one would wrap from 65535 to 0 and the loop
    // would never end.
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const UnsignedResult r = decimalToUnsigned(unsignedToDecimal(static_cast<std::uint16_t>(v)));
        ASSERT_EQ(r.status, DecStatus::Ok);
        ASSERT_EQ(r.value, v);
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t v = rng() % kLongLimit;
        const LongResult r = decimalToLong(longToDecimal(v));
        ASSERT_EQ(r.status, DecStatus::Ok);
        ASSERT_EQ(r.value, v);
    }
}

// One to four integer digits are read off the first two bytes, a d1 of 0 as it stands (the
// general path normalises it away, which keeps the whole part); every other number, and any
// stray nibble among those digits, takes the general path. Both must agree on any bytes at
// all, mostly near the point and mostly well formed.
TEST(DecimalConvert, ShortUnsignedAgreesWithTheGeneralPath) {
    // An ASSERT inside the lambda returns from the lambda only, so the loops below carry on after
    // a mismatch.
    auto expectAgreement = [](const Decimal& d) {
        const UnsignedResult fast = decimalToUnsigned(d);
        const UnsignedResult general = detail::unsignedByCases(d);
        ASSERT_EQ(fast.status, general.status) << show(d);
        if (general.status == DecStatus::Ok) {
            ASSERT_EQ(fast.value, general.value) << show(d);
        }
    };
    for (const char* text : {"1", "9.99", "10", "99.9", "100", "999", "1000", "4096.5", "9999.99", "10000", "0.5"}) {
        expectAgreement(num(text));
        expectAgreement(negateDecimal(num(text)));
    }
    std::mt19937_64 rng(0x5eed0301);
    for (int i = 0; i < 300000; ++i) {
        Decimal d;
        const std::uint64_t bits = rng();
        for (std::size_t k = 0; k < 8; ++k) d.bytes[k] = static_cast<std::uint8_t>(bits >> (8 * k));
        // Three draws in four get an exponent from -1 to 6 (63 to 70 less the bias of 64), around
        // the one to four digit cases; the rest keep a random byte.
        if (i % 4 != 0) d.bytes[7] = static_cast<std::uint8_t>((rng() % 8 == 0 ? 0x80 : 0) | (63 + rng() % 8));
        if (i % 3 != 0) {
            for (std::size_t k = 0; k < 7; ++k) {
                // Folds each nibble into 0 to 9, so 0xAB becomes 0x01.
                d.bytes[k] = static_cast<std::uint8_t>((d.bytes[k] >> 4) % 10 << 4 | (d.bytes[k] & 0x0F) % 10);
            }
            // Gives most folded numbers a nonzero d1; when i is a multiple of 5 a zero d1 is left
            // in place.
            if (i % 5 != 0 && d.bytes[0] < 0x10) d.bytes[0] |= 0x10;
        }
        expectAgreement(d);
    }
}

// The starting number is 10000, and only byte 0 changes, so d1 counts ten-thousands and d2
// thousands.
TEST(DecimalConvert, MalformedDigitsStayInRange) {
    // Stray nibbles read as 9: 0.9F... x 10^5 is 99999 and refused, not wrapped.
    Decimal d = pack(false, 10000000000000ULL, 5);
    d.bytes[0] = 0x9F;
    EXPECT_EQ(decimalToUnsigned(d).status, DecStatus::OutOfBounds);
    d.bytes[0] = 0x0F;  // d1 = 0, d2 = stray: normalises to 0.9 x 10^4
    EXPECT_EQ(decimalToUnsigned(d).value, 9000);
}

}  // namespace
}  // namespace decimal
