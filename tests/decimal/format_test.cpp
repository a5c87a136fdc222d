// Number to text under every format kind and flag.
#include "decimal/decimal.h"
#include "decimal/digits.h"
#include "tests/decimal/decimal_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace decimal {
namespace {

using testing::num;

// Checks the text, status and rewritten format that formatNumber produces for the kinds '#', 'F',
// 'I' and 'E'. A NumberFormat goes in with flags, kind, width and decimals and may come back
// changed; the text lands in a NumberText, located by start and length. A case table pins exact
// output, then seeded random tests check the bounds of the area, reading back through parseNumber,
// and agreement with detail::formatNumberGeneral. The last test covers the integer helpers, which
// write into a plain character buffer.
constexpr std::uint8_t Z = kFormatStripZeros;
// Commas are placed after rounding, so 999.995 with 2 decimals becomes 1,000.00 and needs the
// wider field.
constexpr std::uint8_t C = kFormatCommas;
// Shows a plus on positive numbers only; a negative keeps its minus, as in e018.
constexpr std::uint8_t P = kFormatPlus;
// Moves the sign behind the number. In a given width a positive number still spends that position
// on a blank, so 12.50 needs 6 characters and fails in 5 (x024); without a width no blank is added
// (x023).
constexpr std::uint8_t T = kFormatTrailingSign;
// With W the text fills exactly width characters, padded on the left; without it the number
// follows a single blank, as in x001 and x003.
constexpr std::uint8_t W = kFormatWidthGiven;
// The dollar stands directly before the number and after a leading sign, as in -$12.50, and takes
// one position of the width.
constexpr std::uint8_t D = kFormatDollar;

struct FormatCase {
    const char* id;
    const char* number;
    std::uint8_t flags;
    char kind;
    // Has no effect on '#', which works in 31 characters whatever is given: f012 asks for 5. In
    // x003, without W, a width of 10 yields 8 characters.
    std::uint8_t width;
    // Kind 'I' ignores this and rounds to a whole number: i001 passes 5 and still prints 1235.
    std::uint8_t decimals;
    const char* expected;
};

// Ties round away from zero, and the width is tested on the rounded number: 99.995 becomes 100.00,
// which fits in 6 characters but fills 5 with asterisks. A negative that rounds to zero keeps its
// minus (x025, i002). With Z, stripped zeros turn into blanks when a width is given, so the point
// stays in its column, and are cut off otherwise; 12 then keeps its point in x012 and loses it in
// x014.
const FormatCase kFormatCases[] = {
    // Free format.
    {"f001", "0", 0, '#', 0, 0, " 0"},
    {"f002", "1", 0, '#', 0, 0, " 1"},
    {"f003", "-1", 0, '#', 0, 0, " -1"},
    {"f004", "0.5", 0, '#', 0, 0, " .5"},
    {"f005", "123456789012345", 0, '#', 0, 0, " 1.2345678901235E+14"},
    {"f006", "99999999999999", 0, '#', 0, 0, " 99999999999999"},
    {"f007", "1E-14", 0, '#', 0, 0, " .00000000000001"},
    {"f008", "1.2E-14", 0, '#', 0, 0, " 1.2E-14"},
    {"f009", "0.012345678901234", 0, '#', 0, 0, " 1.2345678901234E-02"},
    {"f010", "1E20", 0, '#', 0, 0, " 1E+20"},
    {"f011", "0.1E-63", 0, '#', 0, 0, " 1E-64"},
    {"f012", "1.5", W, '#', 5, 2, "               1.5             "},
    {"f013", "12345678901234", C, '#', 0, 0, " 12,345,678,901,234"},
    {"f014", "1234567890123.4", C, '#', 0, 0, "*******************************"},
    {"f015", "-0.25", 0, '#', 0, 0, " -.25"},
    {"f016", "1E14", 0, '#', 0, 0, " 1E+14"},
    {"f017", "-0.99999999999999E63", 0, '#', 0, 0, " -9.9999999999999E+62"},
    {"f018", "123.456", 0, '#', 0, 0, " 123.456"},
    {"f019", "1000", P, '#', 0, 0, " +1000"},
    {"f020", "0.1", 0, '#', 0, 0, " .1"},
    // Fixed point.
    {"x001", "1234.5678", W, 'F', 10, 2, "   1234.57"},
    {"x002", "-1234.5678", W, 'F', 10, 2, "  -1234.57"},
    {"x003", "1234.5678", 0, 'F', 10, 2, " 1234.57"},
    {"x004", "0", W, 'F', 8, 2, "     .00"},
    {"x005", "0.005", W, 'F', 8, 2, "     .01"},
    {"x006", "9.995", W, 'F', 8, 2, "   10.00"},
    {"x007", "99.995", W, 'F', 6, 2, "100.00"},
    {"x008", "99.995", W, 'F', 5, 2, "*****"},
    {"x009", "-99.995", W, 'F', 6, 2, "******"},
    {"x010", "-1234567.891", W | C, 'F', 14, 2, " -1,234,567.89"},
    {"x011", "12.5", W | Z, 'F', 8, 3, "  12.5  "},
    {"x012", "12", W | Z, 'F', 8, 3, "  12.   "},
    {"x013", "12.5", Z, 'F', 8, 3, " 12.5"},
    {"x014", "12", Z, 'F', 8, 3, " 12"},
    {"x015", "0.001", W | Z, 'F', 8, 2, "     .  "},
    {"x016", "0.001", Z, 'F', 8, 2, " 0"},
    {"x017", "12.5", W | P, 'F', 8, 2, "  +12.50"},
    {"x018", "-12.5", W | T, 'F', 8, 2, "   12.50-"},
    {"x019", "12.5", W | T, 'F', 8, 2, "   12.50 "},
    {"x020", "12.5", W | D, 'F', 8, 2, "  $12.50"},
    {"x021", "-12.5", W | D, 'F', 10, 2, "   -$12.50"},
    {"x022", "-12.5", T, 'F', 8, 2, " 12.50-"},
    {"x023", "12.5", T, 'F', 8, 2, " 12.50"},
    {"x024", "12.5", W | T, 'F', 5, 2, "*****"},
    {"x025", "-0.001", W, 'F', 8, 2, "    -.00"},
    {"x026", "999.995", W | C, 'F', 10, 2, "  1,000.00"},
    {"x027", "0.996", W, 'F', 6, 2, "  1.00"},
    {"x028", "1.5", W, 'F', 3, 3, "***"},
    {"x029", "1.5", W, 'F', 4, 3, "****"},
    {"x030", "0.5", W, 'F', 4, 3, ".500"},
    {"x031", "1E20", 0, 'F', 30, 1, " 100000000000000000000.0"},
    {"x032", "123", W, 'F', 0, 0, ""},
    {"x033", "12.5", 0, 'F', 8, 0, " 13"},
    {"x034", "1234567", C, 'F', 20, 0, " 1,234,567"},
    {"x035", "123456", C, 'F', 20, 0, " 123,456"},
    {"x036", "5", D | P, 'F', 8, 1, " +$5.0"},
    {"x037", "-5", D | T, 'F', 8, 1, " $5.0-"},
    {"x038", "12.345", Z, 'F', 8, 2, " 12.35"},
    {"x039", "12.3", W | Z | T, 'F', 8, 2, "   12.3  "},
    // Integer.
    {"i001", "1234.5", W, 'I', 8, 5, "    1235"},
    {"i002", "-0.4", W, 'I', 8, 0, "      -0"},
    {"i003", "999.5", W, 'I', 3, 0, "***"},
    {"i004", "999.5", W, 'I', 4, 0, "1000"},
    {"i005", "0.5", 0, 'I', 8, 0, " 1"},
    {"i006", "0.4", 0, 'I', 8, 0, " 0"},
    {"i007", "-999.5", C, 'I', 8, 0, " -1,000"},
    {"i008", "0", W, 'I', 3, 0, "  0"},
    {"i009", "12", W | D, 'I', 3, 0, "$12"},
    // Exponent form.
    {"e001", "1234.5678", W, 'E', 12, 3, "   1.235E+03"},
    {"e002", "-0.00012345", W, 'E', 12, 3, "  -1.235E-04"},
    {"e003", "9.9996", W, 'E', 12, 3, "   1.000E+01"},
    {"e004", "0", W, 'E', 12, 3, "    .000E+00"},
    {"e005", "1234.5678", W, 'E', 8, 3, "********"},
    {"e006", "5", W, 'E', 5, 0, "5E+00"},
    {"e007", "-5", W, 'E', 5, 0, "*****"},
    {"e008", "1234.5678", 0, 'E', 12, 3, " 1.235E+03"},
    {"e009", "0.99999999999999E63", W, 'E', 20, 14, "9.99999999999990E+62"},
    {"e010", "0.1E-63", W, 'E', 10, 2, "  1.00E-64"},
    {"e011", "0.99999999999999E-63", W, 'E', 10, 2, "  1.00E-63"},
    {"e012", "1.5", W | Z, 'E', 12, 3, "   1.5  E+00"},
    {"e013", "1.5", Z, 'E', 12, 3, " 1.5E+00"},
    {"e014", "2", Z, 'E', 12, 3, " 2E+00"},
    {"e015", "1", W, 'E', 4, 0, "****"},
    {"e016", "1", W, 'E', 3, 0, "***"},
    {"e017", "0", W, 'E', 5, 0, "0E+00"},
    {"e018", "-1E10", P, 'E', 12, 2, " -1.00E+10"},
    {"e019", "1E10", P, 'E', 12, 2, " +1.00E+10"},
};

// The format is a local copy, so any rewriting by formatNumber is lost here and the table rows
// stay unchanged. The returned string owns its characters and outlives out.
std::string render(const FormatCase& c, DecStatus* status = nullptr) {
    NumberFormat format{c.flags, static_cast<std::uint8_t>(c.kind), c.width, c.decimals};
    NumberText out;
    const DecStatus s = formatNumber(num(c.number), format, out);
    if (status) *status = s;
    return std::string(out.text());
}

TEST(DecimalFormat, CaseTable) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.id);
        DecStatus status;
        const std::string text = render(c, &status);
        // A number too wide for its field is not an error: rows expecting asterisks also expect
        // Ok.
        EXPECT_EQ(status, DecStatus::Ok);
        // The brackets make leading and trailing blanks visible in a failure message.
        EXPECT_EQ("[" + text + "]", "[" + std::string(c.expected) + "]");
    }
}

// A double quote is stored right after the text and is not counted in length. Both a fixed-width
// and a free-format result are checked.
TEST(DecimalFormat, TextIsFollowedByTheTerminator) {
    NumberFormat format{W, 'F', 8, 2};
    NumberText out;
    ASSERT_EQ(formatNumber(num("-12.5"), format, out), DecStatus::Ok);
    EXPECT_EQ(out.chars[out.start + out.length], '"');
    format = {0, '#', 0, 0};
    ASSERT_EQ(formatNumber(num("7"), format, out), DecStatus::Ok);
    EXPECT_EQ(out.chars[out.start + out.length], '"');
}

// The changes reach the caller's object: '#' leaves width 31 and decimals 14, 'I' sets decimals to
// 0 and keeps the width. Code that reuses a format for another kind must set these fields again.
TEST(DecimalFormat, FreeAndIntegerKindsRewriteTheFormat) {
    NumberFormat free{0, '#', 3, 7};
    NumberText out;
    ASSERT_EQ(formatNumber(kOne, free, out), DecStatus::Ok);
    EXPECT_EQ(free.width, 31);
    EXPECT_EQ(free.decimals, 14);
    NumberFormat integer{W, 'I', 6, 4};
    ASSERT_EQ(formatNumber(kOne, integer, out), DecStatus::Ok);
    EXPECT_EQ(integer.decimals, 0);
    EXPECT_EQ(integer.width, 6);
}

TEST(DecimalFormat, FormatStatus) {
    NumberFormat unknown{W, 'X', 8, 2};
    NumberText out;
    // An unknown kind gives the Format status and an empty text, not asterisks.
    EXPECT_EQ(formatNumber(kOne, unknown, out), DecStatus::Format);
    EXPECT_EQ(out.length, 0);
    // Rounded to 3 decimals, 0.99999999999999E63 shows as 1.000E+63: past the largest exponent.
    NumberFormat e{W, 'E', 12, 3};
    EXPECT_EQ(formatNumber(num("0.99999999999999E63"), e, out), DecStatus::Format);
    // One power of ten lower, the same carry gives 1.000E+62, which is still allowed. In e009 the
    // E63 number itself prints, because 14 decimals leave nothing to round.
    EXPECT_EQ(formatNumber(num("0.99999999999999E62"), e, out), DecStatus::Ok);
    EXPECT_EQ(out.text(), "   1.000E+62");
}

TEST(DecimalFormat, NeverWritesPastTheArea) {
    // Every kind, flag combination, width and decimals count, on awkward numbers: the text must
    // stay inside the area and hold only characters the formatter produces.
    const char* numbers[] = {"0", "-0.99999999999999E63", "0.1E-63", "99999999999999", "-0.5", "123.456", "9.9999999999999"};
    const std::uint8_t kinds[] = {'#', 'I', 'F', 'E'};
    std::mt19937 rng(3);
    for (int i = 0; i < 30000; ++i) {
        NumberFormat format{static_cast<std::uint8_t>(rng()), kinds[rng() % 4], static_cast<std::uint8_t>(rng() % 140),
                            static_cast<std::uint8_t>(rng() % 140)};
        // Half of the runs take the width from the whole byte range, up to 255, far beyond any
        // field the other draws ask for.
        if (i % 2 == 0) format.width = static_cast<std::uint8_t>(rng());
        NumberText out;
        const Decimal n = num(numbers[rng() % 7]);
        const DecStatus s = formatNumber(n, format, out);
        ASSERT_TRUE(s == DecStatus::Ok || s == DecStatus::Format);
        // The 2 covers the quote after the text and one further character, so the quote can never
        // be the last element of the area.
        ASSERT_LE(out.start + out.length + 2u, NumberText::kCapacity);
        // The quote is not in the allowed set, so a length that wrongly took in the terminator
        // fails here too.
        for (char ch : out.text()) ASSERT_NE(std::string("0123456789 .,-+$E*").find(ch), std::string::npos) << int(ch);
    }
}

TEST(DecimalFormat, FreeFormatReadsBackAsTheSameNumber) {
    // The free form shows every significant digit, so parsing it gives the same bytes back;
    // mantissas with runs of trailing zeros check where the digits are cut.
    std::mt19937_64 rng(4);
    for (int i = 0; i < 30000; ++i) {
        // Draws from 10^13 to 10^14 - 1, so there are exactly 14 digits and the first is not 0.
        std::uint64_t m = 10000000000000ULL + rng() % 90000000000000ULL;
        std::uint64_t p = 1;
        for (std::uint64_t k = rng() % 15; k > 0; --k) p *= 10;
        // Clears the low digits: with p = 10000, 12345678901234 becomes 12345678900000. With p =
        // 10^14 the result is 0, which the next line lifts back to the smallest 14-digit mantissa.
        m = m / p * p;
        if (m < 10000000000000ULL) m = 10000000000000ULL;
        // Exponents run from -63 to 63, stored by pack as 1 to 127, so byte 7 is never 0 and no
        // number here reads as zero.
        const Decimal n = testing::pack(rng() % 2 == 1, m, static_cast<int>(rng() % 127) - 63);
        NumberFormat format{0, '#', 0, 0};
        NumberText out;
        ASSERT_EQ(formatNumber(n, format, out), DecStatus::Ok);
        const std::string text(out.text());
        const ParsedNumber back = parseNumber({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, 0);
        ASSERT_EQ(back.outcome, ParseOutcome::Found) << text;
        ASSERT_EQ(testing::show(back.value), testing::show(n)) << text;
    }
}

TEST(DecimalFormat, ShortcutAgreesWithTheGeneralPath) {
    // The common formats (I, F and E with no flags but the width, commas, plus and dollar, the
    // free form with none) take shortcuts; they must give the general path's text, status and format, byte for byte. Numbers
    // near every rounding edge: runs of 9s, ties of 5 at each place, tiny and huge exponents.
    std::mt19937_64 rng(5);
    const std::uint8_t kinds[] = {'I', 'F', 'E', '#'};
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t m = 10000000000000ULL + rng() % 90000000000000ULL;
        const int place = static_cast<int>(rng() % 15);
        const std::uint64_t p = detail::kPow10[static_cast<std::size_t>(place)];
        // With p = 100, 12345678901234 becomes 12345678901200, then 12345678901299, then
        // 12345678901250 in the three cases.
        switch (rng() % 4) {
        case 0: m = m / p * p; break;                              // trailing zeros
        case 1: m = m / p * p + (p - 1); break;                    // trailing 9s
        case 2: m = m / p * p + p / 2; break;                      // a tie at the place
        default: break;
        }
        // All or nearly all nines make rounding carry into a new leading digit, which changes the
        // length of the text.
        if (rng() % 8 == 0) m = 99999999999999ULL - rng() % 3;
        // At place 14 the first case yields 0, so the mantissa is brought back to 14 digits before
        // packing.
        if (m < 10000000000000ULL || m > 99999999999999ULL) m = 99999999999999ULL;
        // Most exponents lie between -6 and 17, where digits fall on both sides of the point; a
        // quarter span the full range.
        const int exponent = rng() % 4 == 0 ? static_cast<int>(rng() % 127) - 63 : static_cast<int>(rng() % 24) - 6;
        Decimal n = rng() % 64 == 0 ? Decimal{} : testing::pack(rng() % 2 == 1, m, exponent);
        // Bytes from memory or a file: a stray nibble, or d1 = 0, is the general path's.
        if (rng() % 32 == 0) n.bytes[rng() % 7] = static_cast<std::uint8_t>(rng());
        const std::uint8_t anyFlags = static_cast<std::uint8_t>(rng());
        // Each of the four choices comes up about a quarter of the time: any flags, a mix of W, C,
        // P and D, W alone, or none. Z and T appear only in the first.
        const std::uint8_t flags = rng() % 4 == 0   ? anyFlags
                                   : rng() % 3 == 0 ? static_cast<std::uint8_t>(anyFlags & (W | C | P | D))
                                   : rng() % 2 == 0 ? W
                                                    : 0;
        const std::uint8_t width =
            static_cast<std::uint8_t>(rng() % 8 == 0 ? rng() % 140 : rng() % 33);
        const std::uint8_t decimals = static_cast<std::uint8_t>(rng() % (rng() % 4 == 0 ? 40 : 10));
        NumberFormat quick{flags, kinds[rng() % 4], width, decimals};
        // The copy must be taken before either call, since formatNumber may rewrite quick and the
        // general path would then start from different input.
        NumberFormat general = quick;
        NumberText quickOut;
        NumberText generalOut;
        const DecStatus quickStatus = formatNumber(n, quick, quickOut);
        const DecStatus generalStatus = detail::formatNumberGeneral(n, general, generalOut);
        // Built from the drawn width and decimals, not from quick, whose fields may have been
        // rewritten by now.
        const std::string what = testing::show(n) + " kind " + char(quick.kind) + " flags " + std::to_string(flags) +
                                 " width " + std::to_string(width) + " decimals " + std::to_string(decimals);
        ASSERT_EQ(quickStatus, generalStatus) << what;
        ASSERT_EQ(quickOut.text(), generalOut.text()) << what;
        ASSERT_EQ(quickOut.chars[quickOut.start + quickOut.length], '"') << what;
        // The rewritten fields are part of the result, so a shortcut that prints the right text
        // but skips the rewriting still fails.
        ASSERT_EQ(quick.width, general.width) << what;
        ASSERT_EQ(quick.decimals, general.decimals) << what;
    }
}

TEST(DecimalFormat, MalformedDigitsPrintAsDigits) {
    Decimal d = testing::pack(false, 12000000000000ULL, 2);
    // The number starts as 12, and this byte holds d3 and d4, the first two decimals. Both nibbles
    // are above 9 and each prints as 9, giving 12.99.
    d.bytes[1] = 0xAB;
    NumberFormat format{0, '#', 0, 0};
    NumberText out;
    ASSERT_EQ(formatNumber(d, format, out), DecStatus::Ok);
    EXPECT_EQ(out.text(), " 12.99");
}

TEST(DecimalFormat, Unsigned) {
    char buf[8];
    // The characters come without a terminator, so the returned length is needed to build the
    // string.
    auto fu = [&](std::uint16_t v) { return std::string(buf, formatUnsigned(v, buf)); };
    EXPECT_EQ(fu(0), "0");
    EXPECT_EQ(fu(65535), "65535");
    EXPECT_EQ(fu(100), "100");
    EXPECT_EQ(fu(7), "7");
    EXPECT_EQ(fu(10000), "10000");
    char small[2];
    // A buffer that is too small keeps the leading digits, and the count returned is what was
    // written, not what was needed.
    EXPECT_EQ(formatUnsigned(12345, small), 2u);
    EXPECT_EQ(std::string(small, 2), "12");
    char two[2];
    // Writes exactly two characters, with a leading zero for values below 10, and returns no
    // length.
    formatUnsignedTwoDigits(5, two);
    EXPECT_EQ(std::string(two, 2), "05");
    formatUnsignedTwoDigits(64, two);
    EXPECT_EQ(std::string(two, 2), "64");
    formatUnsignedTwoDigits(0, two);
    EXPECT_EQ(std::string(two, 2), "00");
}

}  // namespace
}  // namespace decimal
