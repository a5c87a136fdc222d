// Text to number.
#include "decimal/decimal.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace decimal {
namespace {

using testing::show;

// The parser gets a pointer and a length, so it sees exactly text.size() bytes and does not depend
// on a terminator.
ParsedNumber parse(const std::string& text, std::size_t start = 0) {
    return parseNumber({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, start);
}

// A null expected means that only the outcome is compared, so next in such a row is just a filler.
// The text is a std::string because some rows are joined from sign bytes and long runs of one
// digit.
struct ParseCase {
    const char* id;
    std::string text;
    const char* expected;  // shown digits and exponent, or nullptr for not a number
    std::size_t next;      // where parsing stopped (checked when found)
};

// One-byte strings for 0xE5 and 0xE3, which the parser takes in place of '-' and '+'. The minus is
// tried both before the digits (p037) and after the exponent marker (p014).
const std::string kMinus(1, static_cast<char>(0xE5));
const std::string kPlus(1, static_cast<char>(0xE3));

// The exponent belongs to the form 0.d1d2.., so 1E62 is 0.1E63 and just fits, while 1E63 would
// need 64 and is rejected. At the low end 1E-64 is 0.1E-63 and fits, 0.01E-63 would be 0.1E-64 and
// becomes zero, and 1E-99 is rejected. Rounding looks at the fifteenth significant digit alone:
// p045 has a 4 there, so the 999 behind it changes nothing. In p059 a hundred zeros after the
// point and E99 combine to an exponent of -1.
const ParseCase kParseCases[] = {
    {"p001", "123", "0.12300000000000E3", 3},
    {"p002", "  -123.5,", "-0.12350000000000E3", 8},
    {"p003", "+.5", "0.50000000000000E0", 3},
    {"p004", "1.", "0.10000000000000E1", 2},
    {"p005", "00012", "0.12000000000000E2", 5},
    {"p006", ".", nullptr, 0},
    {"p007", "- 5", nullptr, 0},
    {"p008", "1E", nullptr, 0},
    {"p009", "1E+", nullptr, 0},
    {"p010", "1E100", nullptr, 0},
    {"p011", "1E5", "0.10000000000000E6", 3},
    {"p012", "1E+05", "0.10000000000000E6", 5},
    {"p013", "1e005", "0.10000000000000E6", 5},
    {"p014", "7E" + kMinus + "3", "0.70000000000000E-2", 4},
    {"p015", "1E62", "0.10000000000000E63", 4},
    {"p016", "1E63", nullptr, 0},
    {"p017", "1E99", nullptr, 0},
    {"p018", "0.1E-63", "0.10000000000000E-63", 7},
    {"p019", "0.01E-63", "0", 8},
    {"p020", "-0.01E-63", "0", 9},
    {"p021", "1E-99", nullptr, 0},
    {"p022", "123456789012345", "0.12345678901235E15", 15},
    {"p023", "123456789012344", "0.12345678901234E15", 15},
    {"p024", "99999999999999.5", "0.10000000000000E15", 16},
    {"p025", "99999999999999.4", "0.99999999999999E14", 16},
    {"p026", "0", "0", 1},
    {"p027", "000", "0", 3},
    {"p028", "-0", "0", 2},
    {"p029", "0.000", "0", 5},
    {"p030", "0E5", "0", 3},
    {"p031", "0.0E5", "0", 5},
    {"p032", std::string(200, '9'), nullptr, 0},
    {"p033", "\n12", "0.12000000000000E2", 3},
    {"p034", "[12,3]", nullptr, 0},
    {"p035", "12,3", "0.12000000000000E2", 2},
    {"p036", "1.2.3", "0.12000000000000E1", 3},
    {"p037", kMinus + "4", "-0.40000000000000E1", 2},
    {"p038", kPlus + "4", "0.40000000000000E1", 2},
    {"p039", "-.25", "-0.25000000000000E0", 4},
    {"p040", "0.00012", "0.12000000000000E-3", 7},
    {"p041", "1E0000000000062", "0.10000000000000E63", 15},
    {"p042", "0E100", nullptr, 0},
    {"p043", "12345678901234567890", "0.12345678901235E20", 20},
    {"p044", "1.23456789012345678", "0.12345678901235E1", 19},
    {"p045", "0.000000000000000123456789012344999", "0.12345678901234E-15", 35},
    {"p046", "99999999999999999", "0.10000000000000E18", 17},
    {"p047", "0.99999999999999E63", "0.99999999999999E63", 19},
    {"p048", "0.999999999999995E63", nullptr, 0},  // rounds up to 1E63
    {"p049", "-5E-1x", "-0.50000000000000E0", 5},
    {"p050", "1E-64", "0.10000000000000E-63", 5},
    {"p051", "--5", nullptr, 0},
    {"p052", "+-5", nullptr, 0},
    {"p053", "", nullptr, 0},
    {"p054", "   ", nullptr, 0},
    {"p055", "E5", nullptr, 0},
    {"p056", "5 E5", "0.50000000000000E1", 1},
    {"p057", "1E-063", "0.10000000000000E-62", 6},
    {"p058", "0." + std::string(300, '0') + "1E99", nullptr, 0},
    {"p059", "0." + std::string(100, '0') + "1E99", "0.10000000000000E-1", 106},
    {"p060", std::string(100, '1') + "E-99", "0.11111111111111E1", 104},
};

TEST(DecimalParse, CaseTable) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.id);
        const ParsedNumber p = parse(c.text);
        if (c.expected == nullptr) {
            EXPECT_EQ(p.outcome, ParseOutcome::NotANumber);
            continue;
        }
        // A wrong outcome ends the whole test here, because value and next are compared only for a
        // number that was found.
        ASSERT_EQ(p.outcome, ParseOutcome::Found);
        EXPECT_EQ(show(p.value), c.expected);
        EXPECT_EQ(p.next, c.next);
        // Zero must have a zero exponent byte as well as print as "0". For "-0" (p028) and the
        // underflowing "-0.01E-63" (p020) this means that no sign bit may remain.
        if (std::string(c.expected) == "0") {
            EXPECT_EQ(p.value.bytes[7], 0);
        }
    }
}

TEST(DecimalParse, StartsAtTheGivenPositionAndStopsAtTheSpanEnd) {
    const std::string text = "X=12.5:";
    // Parsing begins behind "X=". The expected next of 6 is the index of ':' in the whole text,
    // not a distance from the start position.
    const ParsedNumber p = parse(text, 2);
    ASSERT_EQ(p.outcome, ParseOutcome::Found);
    EXPECT_EQ(show(p.value), "0.12500000000000E2");
    EXPECT_EQ(p.next, 6u);
    // A span that ends inside the literal stops there, reading nothing beyond it.
    const std::string longer = "12345E12";
    const ParsedNumber q = parseNumber({reinterpret_cast<const std::uint8_t*>(longer.data()), 3}, 0);
    ASSERT_EQ(q.outcome, ParseOutcome::Found);
    EXPECT_EQ(show(q.value), "0.12300000000000E3");
    EXPECT_EQ(q.next, 3u);
    // An exponent marker at the very end is incomplete.
    EXPECT_EQ(parseNumber({reinterpret_cast<const std::uint8_t*>(longer.data()), 6}, 0).outcome,
              ParseOutcome::NotANumber);
    // A start beyond the end is simply no number.
    EXPECT_EQ(parse("12", 5).outcome, ParseOutcome::NotANumber);
}

TEST(DecimalParse, ArbitraryBytesNeverReadOutsideTheSpan) {
    // Each text is copied to an exactly sized heap block, so the sanitizer sees any overread.
    std::mt19937 rng(11);
    // The x must not be replaced by a hexadecimal digit, which would become part of the \xE5
    // escape before it.
    const char alphabet[] = "0123456789.eE+- \n\xE3\xE5x";
    for (int i = 0; i < 20000; ++i) {
        const std::size_t n = rng() % 24;
        std::vector<std::uint8_t> bytes(n);
        // Every fifth text is made of uniform random bytes. The others draw from the alphabet, so
        // that signs, points and exponent markers often meet digits. Subtracting 1 from sizeof
        // leaves out the terminating NUL.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(i % 5 == 0 ? rng() : alphabet[rng() % (sizeof alphabet - 1)]);
        const ParsedNumber p = parseNumber(bytes, 0);
        // The bound holds for rejected texts too, so a caller can use next as an index limit
        // whatever the outcome.
        ASSERT_LE(p.next, n);
        if (p.outcome == ParseOutcome::Found) {
            ASSERT_TRUE(testing::wellFormedDecimal(p.value));
        }
        const ParsedUnsigned u = parseUnsigned(bytes, 0);
        ASSERT_LE(u.next, n);
    }
}

TEST(DecimalParse, RandomDigitStringsMatchAPlainModel) {
    // Digit strings rich in nines and zeros, so that rounding on the 15th digit carries through
    // every position; the model counts digits one by one.
    std::mt19937 rng(12);
    for (int i = 0; i < 30000; ++i) {
        std::string intPart, fracPart;
        const auto digit = [&] { return static_cast<char>(rng() % 3 == 0 ? '0' + rng() % 10 : (rng() % 4 ? '9' : '0')); };
        for (std::size_t n = rng() % 20; n > 0; --n) intPart += digit();
        for (std::size_t n = rng() % 20; n > 0; --n) fracPart += digit();
        // With both parts empty the text would start with a lone point, which is not a number and
        // which the model has no case for.
        if (intPart.empty() && fracPart.empty()) intPart = "9";
        const int exponentPart = static_cast<int>(rng() % 41) - 20;
        const std::string text = intPart + "." + fracPart + "E" + std::to_string(exponentPart);

        // The model: significant digits, the exponent of 0.d1d2.., rounding on d15.
        const std::string all = intPart + fracPart;
        const std::size_t first = all.find_first_not_of('0');
        std::string expected = "0";
        bool found = true;
        if (first != std::string::npos) {
            // Leading zeros lower the exponent by their count. For "0.05E3" all is "005" and first
            // is 2, so e = 1 - 2 + 3 = 2, which is right for 50 = 0.5E2.
            long long e = static_cast<long long>(intPart.size()) - static_cast<long long>(first) + exponentPart;
            std::string digits = all.substr(first);
            // Fifteen digits are kept: fourteen for the mantissa and one to round on. Short
            // strings are padded with zeros, and digits past the fifteenth are dropped without
            // influence.
            digits.resize(15, '0');
            std::uint64_t m = std::stoull(digits.substr(0, 14));
            // The increment runs only when the fifteenth digit is 5 or more, and the comparison
            // sees the raised value. Fourteen nines become 10^14, which has one digit too many, so
            // the mantissa restarts at 10^13 and the exponent takes the carry.
            if (digits[14] >= '5' && ++m == 100000000000000ULL) {
                m = 10000000000000ULL;
                ++e;
            }
            if (e > 63 || e < -64) {
                found = false;
            } else if (e >= -63) {
                expected = show(testing::pack(false, m, static_cast<int>(e)));
            }
        }
        const ParsedNumber p = parseNumber({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 0);
        if (!found) {
            EXPECT_EQ(p.outcome, ParseOutcome::NotANumber) << text;
            continue;
        }
        ASSERT_EQ(p.outcome, ParseOutcome::Found) << text;
        ASSERT_EQ(show(p.value), expected) << text;
        ASSERT_TRUE(testing::wellFormedDecimal(p.value)) << text;
    }
}

TEST(DecimalParse, UnsignedDigits) {
    auto pu = [](const std::string& s) {
        return parseUnsigned({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, 0);
    };
    ParsedUnsigned r = pu("65535");
    EXPECT_EQ(r.outcome, ParseOutcome::Found);
    EXPECT_EQ(r.value, 65535);
    EXPECT_EQ(pu("65536").outcome, ParseOutcome::OutOfBounds);
    // A value far beyond 16 bits must be reported as out of bounds too, not returned reduced to
    // its low bits.
    EXPECT_EQ(pu("999999999999").outcome, ParseOutcome::OutOfBounds);
    r = pu("12AB");
    EXPECT_EQ(r.outcome, ParseOutcome::Found);
    EXPECT_EQ(r.value, 12);
    EXPECT_EQ(r.next, 2u);
    r = pu("   7,");
    EXPECT_EQ(r.value, 7);
    EXPECT_EQ(r.next, 4u);
    // Without any digit, next still moves past the skipped spaces and points at the X.
    r = pu("  X");
    EXPECT_EQ(r.outcome, ParseOutcome::NotANumber);
    EXPECT_EQ(r.next, 2u);
    // Leading zeros do not count towards the limit: eight characters are accepted because the
    // value is still 65535.
    r = pu("00065535");
    EXPECT_EQ(r.value, 65535);
    EXPECT_EQ(pu("\n5").outcome, ParseOutcome::NotANumber);  // only spaces are skipped
    EXPECT_EQ(pu("").outcome, ParseOutcome::NotANumber);
}

}  // namespace
}  // namespace decimal
