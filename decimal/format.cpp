// Number to text. The field is built right-aligned in NumberText, right to left from the point,
// with a guard position left of the field: anything that would land on the guard means the field
// overflowed and the text becomes asterisks. Rounding works on the digit characters, never on
// the value.
#include "decimal/decimal.h"
#include "decimal/digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace decimal {

using namespace detail;

namespace {

constexpr int kGuard = 0;
constexpr char kGuardMark = '!';
constexpr char kTerminator = '"';

struct Field {
    char* f;             // f[0] is the guard, f[1..width] the field
    int width;           // field width, 1..127
    int left;            // leftmost occupied position (width + 1 while empty)
    int integerDigits;   // integer digits placed, for the comma rule
    bool commas;
    bool overflow = false;

    void placeLeft(char c) {
        if (left - 1 == kGuard) {
            overflow = true;
            return;
        }
        f[--left] = c;
    }
    // An integer digit, preceded by a comma before the 4th, 7th, 10th... digit.
    void placeIntegerDigit(char c) {
        if (commas && integerDigits > 0 && integerDigits % 3 == 0) {
            placeLeft(',');
            if (overflow) return;
        }
        placeLeft(c);
        ++integerDigits;
    }
};

struct Digits {
    std::array<char, kDigits> d;
    // d1..d14 as characters; any other index reads as '0'.
    [[nodiscard]] char at(int index) const {
        return (index >= 1 && index <= kDigits) ? d[static_cast<std::size_t>(index - 1)] : '0';
    }
};

enum class Built : std::uint8_t { Done, Overflow, ExponentRaised };

// The fixed form (and the mantissa of the E form): steps of placing, rounding, stripping and
// completing, in a field of width fieldWidth with `decimals` digits after the point. `exponent`
// says where the point falls among the digits (1 for the E form).
Built buildFixed(Field& field, const Digits& digits, bool zero, bool negative, int exponent, int decimals,
                 bool eForm, bool stripZeros, const NumberFormat& format, int& end) {
    const int w = field.width;
    char* f = field.f;
    f[kGuard] = kGuardMark;
    if (decimals >= w) return Built::Overflow;
    for (int p = 1; p <= w; ++p) f[p] = ' ';
    const int point = w - decimals;  // position of the '.' when decimals > 0
    if (decimals > 0) {
        f[point] = '.';
        for (int p = point + 1; p <= w; ++p) f[p] = '0';
        field.left = point;
    } else {
        field.left = w + 1;
    }
    end = w;

    bool raised = false;
    if (!zero) {
        // Integer part d1..dE, right to left from the point.
        for (int i = exponent; i >= 1; --i) {
            field.placeIntegerDigit(digits.at(i));
            if (field.overflow) return Built::Overflow;
        }
        // Fraction: the digits that follow the integer part, zeros first when E <= 0.
        for (int j = 1; j <= decimals; ++j) f[point + j] = digits.at(exponent + j);
        // The first digit that did not fit decides the rounding.
        if (digits.at(exponent + decimals + 1) >= '5') {
            int p = w;
            for (;;) {
                const char c = f[p];
                if (c == '.' || c == ',' || c == kTerminator) {
                    --p;
                } else if (c >= '0' && c < '9') {
                    ++f[p];
                    break;
                } else if (c == '9') {
                    f[p] = '0';
                    --p;
                } else {
                    // Every digit was a 9.
                    if (eForm) {
                        f[field.left] = '1';
                        raised = true;
                    } else {
                        field.placeIntegerDigit('1');
                        if (field.overflow) return Built::Overflow;
                    }
                    break;
                }
            }
        }
    }

    // Trailing zeros of the fraction become blanks; without a width they are cut off, and a bare
    // point with them.
    int last = end;
    if (decimals > 0 && stripZeros) {
        int p = w;
        while (p > point && f[p] == '0') f[p--] = ' ';
        last = p;
        if ((format.flags & kFormatWidthGiven) == 0) {
            if (f[p] == '.') --p;
            end = p;
            last = p;
            if (field.left > end) field.left = end + 1;
        }
    }

    // Completion: a units '0' when nothing shows, then '$', then the sign.
    if (f[last] == ' ') {
        f[last] = '0';
        field.left = std::min(field.left, last);
    }
    if (format.flags & kFormatDollar) {
        field.placeLeft('$');
        if (field.overflow) return Built::Overflow;
    }
    char sign = 0;
    if (negative) {
        sign = '-';
    } else if (format.flags & kFormatPlus) {
        sign = '+';
    } else if ((format.flags & kFormatTrailingSign) && (format.flags & kFormatWidthGiven)) {
        sign = ' ';
    }
    if (sign != 0) {
        field.placeLeft(sign);
        if (field.overflow) return Built::Overflow;
        if (format.flags & kFormatTrailingSign) {
            f[field.left] = ' ';
            ++field.left;
            f[++end] = sign;
        }
    }
    return raised ? Built::ExponentRaised : Built::Done;
}

void writeAsterisks(NumberText& out, int width) {
    const int count = std::clamp(width, 0, static_cast<int>(kMaxFieldWidth));
    for (int p = 1; p <= count; ++p) out.chars[static_cast<std::size_t>(p)] = '*';
    out.chars[static_cast<std::size_t>(count + 1)] = kTerminator;
    out.chars[static_cast<std::size_t>(count + 2)] = kTerminator;
    out.start = 1;
    out.length = static_cast<std::uint8_t>(count);
}

}  // namespace

std::size_t formatUnsigned(std::uint16_t value, std::span<char> out) {
    char digits[5];
    int n = 0;
    unsigned v = value;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    std::size_t written = 0;
    while (n > 0 && written < out.size()) out[written++] = digits[--n];
    return written;
}

void formatUnsignedTwoDigits(std::uint8_t value, std::span<char, 2> out) {
    const unsigned v = value % 100u;
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
}

namespace {

// The 16 nibbles of a packed word as 16 digit characters, the top nibble first, eight at a time.
void spreadDigits(std::uint64_t word, char* out) {
    const auto spread = [](std::uint64_t v) {  // 8 nibbles to 8 bytes, the last nibble in the low byte
        v = (v | (v << 16)) & 0x0000FFFF0000FFFFULL;
        v = (v | (v << 8)) & 0x00FF00FF00FF00FFULL;
        v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return __builtin_bswap64(v) + 0x3030303030303030ULL;
    };
    const std::uint64_t high = spread(word >> 32);
    const std::uint64_t low = spread(word & 0xFFFFFFFFULL);
    std::memcpy(out, &high, 8);
    std::memcpy(out + 8, &low, 8);
}

// The shapes PRINT meets most: the kinds I, F and E with no flags but the width, commas, a plus
// and a dollar, of a well-formed number (zero only for I and F). The digits are rounded half up
// at the last place shown by one BCD addition on the packed mantissa, so they are those the
// general path gets by rounding its digit characters, and the pieces of the field are copied
// into place. False leaves the rest (a field too small or wider than 32, an exponent raised past
// 62, more than 18 digits shown) to the general path.
constexpr int kPlainWidth = 32;  // the widest field taken (format texts give at most 32)
static_assert(kPlainWidth + 1 + 24 + 4 + 2 <= static_cast<int>(NumberText::kCapacity));

bool formatPlain(std::uint64_t window, int exponent, bool negative, NumberFormat& format, NumberText& out) {
    int decimals = format.decimals;
    bool eForm = false;
    switch (format.kind) {
    case 'I': decimals = 0; break;
    case 'F': break;
    case 'E': eForm = true; break;
    default: return false;
    }
    const int fieldWidth = eForm ? format.width - 4 : format.width;
    if (decimals >= fieldWidth || fieldWidth > kPlainWidth) return false;
    int integerPlaces = eForm ? 1 : exponent;
    const int kept = integerPlaces + decimals;  // digit places from d1 to the last one shown
    if (kept > 18 || decimals > 18) return false;

    // Nibble 15 (the top) is the carry digit, index 0; d1..d14 are indexes 1..14.
    std::uint64_t digits = window >> 4;
    if (kept < 0) {
        // Too small to reach the last place shown: zeros, and no rounding.
        digits = 0;
        integerPlaces = -decimals;
    }
    if (kept >= 0 && kept < kDigits) {
        const std::uint64_t five = std::uint64_t{5} << (4 * (kDigits - kept));
        const std::uint64_t biased = digits + 0x0666666666666666ULL;
        const std::uint64_t sum = biased + five;
        const std::uint64_t carries = ((sum ^ biased ^ five) >> 4) & 0x0111111111111111ULL;
        digits = sum - (~carries & 0x0111111111111111ULL) * 6;
    }
    // Index i of the shown digits at places[kBase + i]; every place outside d0..d15 is a zero.
    // The pieces are moved in blocks of fixed size (what lands past a piece is overwritten by
    // the next or lies past the text), so the places reach 24 past the last index shown.
    constexpr int kBase = 18;
    std::array<char, 64> places;
    std::memset(places.data(), '0', places.size());
    spreadDigits(digits, places.data() + kBase);
    const bool carried = (digits >> 60) != 0;
    int shownExponent = exponent - 1;
    if (eForm && carried) {
        // Every digit was a 9: the 1 is the units digit, one power of ten up.
        integerPlaces = 0;
        if (++shownExponent > 62) return false;
    }
    const int first = carried ? 0 : 1;
    const int integerDigits = std::max(integerPlaces - first + 1, 0);
    // Below 1 with decimals the point leads; without, a units '0' shows.
    const int shownInteger = integerDigits != 0 ? integerDigits : decimals == 0 ? 1 : 0;
    int length = shownInteger + (decimals > 0 ? decimals + 1 : 0) + (negative ? 1 : 0);
    int commas = 0;
    bool dollar = false;
    char sign = negative ? '-' : 0;
    if ((format.flags & (kFormatCommas | kFormatPlus | kFormatDollar)) != 0) [[unlikely]] {
        // A comma before the 4th, 7th, 10th... integer digit from the point.
        if ((format.flags & kFormatCommas) != 0 && integerDigits > 3) commas = (integerDigits - 1) / 3;
        dollar = (format.flags & kFormatDollar) != 0;
        if (!negative && (format.flags & kFormatPlus) != 0) sign = '+';
        length += commas + (dollar ? 1 : 0) + (sign == '+' ? 1 : 0);
    }
    if (length > fieldWidth) return false;

    char* f = out.chars.data();
    int p = fieldWidth + 1 - length;
    const int start = (format.flags & kFormatWidthGiven) ? 1 : std::max(p - 1, 1);
    std::memset(f + 1, ' ', kPlainWidth);
    if (sign != 0) f[p++] = sign;
    if (dollar) f[p++] = '$';
    if (commas != 0) {
        const char* d = places.data() + kBase + first;
        const int lead = integerDigits - 3 * commas;
        std::memcpy(f + p, d, 4);
        p += lead;
        d += lead;
        for (int group = 0; group < commas; ++group, d += 3) {
            f[p] = ',';
            std::memcpy(f + p + 1, d, 4);
            p += 4;
        }
    } else if (integerDigits != 0) {
        std::memcpy(f + p, places.data() + kBase + first, 24);
        p += integerDigits;
    } else if (decimals == 0) {
        f[p++] = '0';
    }
    if (decimals > 0) {
        f[p++] = '.';
        std::memcpy(f + p, places.data() + kBase + integerPlaces + 1, 24);
    }
    int end = fieldWidth;
    if (eForm) {
        f[++end] = 'E';
        f[++end] = shownExponent < 0 ? '-' : '+';
        const int magnitude = shownExponent < 0 ? -shownExponent : shownExponent;
        formatUnsignedTwoDigits(static_cast<std::uint8_t>(magnitude), std::span<char, 2>(f + end + 1, 2));
        end += 2;
    }
    f[end + 1] = kTerminator;
    f[end + 2] = kTerminator;
    format.decimals = static_cast<std::uint8_t>(decimals);
    out.start = static_cast<std::uint8_t>(start);
    out.length = static_cast<std::uint8_t>(end - start + 1);
    return true;
}

// The free form with no flag, of a well-formed number or zero: every significant digit, the
// point where it falls (none for a whole number), the E form when the point would lie outside
// the digits; a blank before it all. Nothing is rounded, since all 14 digits fit, and nothing
// overflows. The pieces are moved in fixed blocks, as in formatPlain.
[[gnu::noinline]] void formatFree(std::uint64_t window, int exponent, bool negative, NumberFormat& format,
                                  NumberText& out) {
    format.width = kFreeWidth;
    format.decimals = kFreeDecimals;
    char* f = out.chars.data();
    int p = 1;
    f[p++] = ' ';
    if (window == 0) {
        f[p++] = '0';
    } else {
        if (negative) f[p++] = '-';
        // d1..d14 at digits[0..13], zeros after them.
        std::array<char, 32> digits;
        spreadDigits(window, digits.data());
        std::memset(digits.data() + 16, '0', 16);
        const int significant = kDigits - ((std::countr_zero(window) >> 2) - 2);
        if (exponent <= kDigits && exponent >= significant) {
            std::memcpy(f + p, digits.data(), 16);
            p += exponent;
        } else if (exponent <= kDigits && exponent >= 1) {
            std::memcpy(f + p, digits.data(), 16);
            f[p + exponent] = '.';
            std::memcpy(f + p + exponent + 1, digits.data() + exponent, 16);
            p += significant + 1;
        } else if (exponent <= 0 && exponent + kDigits >= significant) {
            f[p++] = '.';
            std::memset(f + p, '0', 16);
            p -= exponent;
            std::memcpy(f + p, digits.data(), 16);
            p += significant;
        } else {
            f[p++] = digits[0];
            if (significant > 1) {
                f[p++] = '.';
                std::memcpy(f + p, digits.data() + 1, 16);
                p += significant - 1;
            }
            const int shown = exponent - 1;
            f[p++] = 'E';
            f[p++] = shown < 0 ? '-' : '+';
            formatUnsignedTwoDigits(static_cast<std::uint8_t>(shown < 0 ? -shown : shown),
                                    std::span<char, 2>(f + p, 2));
            p += 2;
        }
    }
    f[p] = kTerminator;
    f[p + 1] = kTerminator;
    out.start = 1;
    out.length = static_cast<std::uint8_t>(p - 1);
}

}  // namespace

DecStatus formatNumber(const Decimal& number, NumberFormat& format, NumberText& out) {
    constexpr std::uint8_t kPlainFlags = kFormatWidthGiven | kFormatCommas | kFormatPlus | kFormatDollar;
    if ((format.flags & ~kPlainFlags) == 0) {
        const bool zero = number.bytes[7] == 0;
        // Well-formed: every digit 0-9 and d1 not 0.
        const std::uint64_t word = wordOf(number) & ~kExponentByte;
        if (zero || (strayNibbles(word) == 0 && word > ~kTopNibble)) {
            const std::uint64_t window = zero ? 0 : word;
            const int exponent = zero ? 0 : exponentOf(number);
            const bool negative = !zero && isNegative(number);
            if (format.kind == '#') {
                if (format.flags == 0) {
                    formatFree(window, exponent, negative, format, out);
                    return DecStatus::Ok;
                }
            } else if ((!zero || format.kind != 'E') && formatPlain(window, exponent, negative, format, out)) {
                return DecStatus::Ok;
            }
        }
    }
    return formatNumberGeneral(number, format, out);
}

DecStatus detail::formatNumberGeneral(const Decimal& input, NumberFormat& format, NumberText& out) {
    out.start = 1;
    out.length = 0;
    out.chars[1] = kTerminator;
    out.chars[2] = kTerminator;

    Decimal number = input;
    std::uint64_t mantissa;
    if (number.bytes[7] != 0 && !loadWellFormed(number, mantissa)) [[unlikely]] number = sanitized(number);
    const bool zero = number.bytes[7] == 0;
    const bool negative = isNegative(number);
    const int exponent = zero ? 0 : exponentOf(number);
    // The 14 digit characters at once: the nibbles of the window spread to bytes, d1 first.
    const std::uint64_t window = zero ? 0 : wordOf(number) & ~kExponentByte;
    std::array<char, 16> text;
    spreadDigits(window, text.data());
    Digits digits{};
    std::memcpy(digits.d.data(), text.data(), kDigits);
    const int trailingZeros = window == 0 ? kDigits : (std::countr_zero(window) >> 2) - 2;

    bool eForm = false;
    int decimals = 0;
    switch (format.kind) {
    case '#':
        format.width = kFreeWidth;
        format.decimals = kFreeDecimals;
        if (!zero && exponent >= 15) {
            eForm = true;
            decimals = kFreeDecimals;
        } else if (zero || exponent >= kDigits - trailingZeros) {
            decimals = 0;  // an integer
        } else if (exponent + trailingZeros < 0) {
            eForm = true;
            decimals = kFreeDecimals;
        } else {
            decimals = kFreeDecimals;
        }
        break;
    case 'I':
        format.decimals = 0;
        decimals = 0;
        break;
    case 'F':
        decimals = format.decimals;
        break;
    case 'E':
        eForm = true;
        decimals = format.decimals;
        break;
    default:
        return DecStatus::Format;
    }

    const int fieldWidth = eForm ? format.width - 4 : format.width;
    if (fieldWidth <= 0 || fieldWidth > static_cast<int>(kMaxFieldWidth)) {
        writeAsterisks(out, format.width);
        return DecStatus::Ok;
    }
    Field field{out.chars.data(), fieldWidth, fieldWidth + 1, 0, (format.flags & kFormatCommas) != 0};
    const bool stripZeros = format.kind == '#' || (format.flags & kFormatStripZeros) != 0;
    int end = fieldWidth;
    const Built built = buildFixed(field, digits, zero, negative, eForm && !zero ? 1 : exponent, decimals, eForm,
                                   stripZeros, format, end);
    if (built == Built::Overflow) {
        writeAsterisks(out, format.width);
        return DecStatus::Ok;
    }
    if (eForm) {
        int shown = zero ? 0 : exponent - 1;
        if (built == Built::ExponentRaised && ++shown > 62) {
            out.length = 0;
            out.chars[1] = kTerminator;
            out.chars[2] = kTerminator;
            return DecStatus::Format;
        }
        char* f = out.chars.data();
        f[++end] = 'E';
        f[++end] = shown < 0 ? '-' : '+';
        const int magnitude = shown < 0 ? -shown : shown;
        formatUnsignedTwoDigits(static_cast<std::uint8_t>(magnitude), std::span<char, 2>(f + end + 1, 2));
        end += 2;
    }
    out.chars[static_cast<std::size_t>(end + 1)] = kTerminator;
    out.chars[static_cast<std::size_t>(end + 2)] = kTerminator;
    const int start = (format.flags & kFormatWidthGiven) ? 1 : std::max(field.left - 1, 1);
    out.start = static_cast<std::uint8_t>(start);
    out.length = static_cast<std::uint8_t>(end - start + 1);
    return DecStatus::Ok;
}

}  // namespace decimal
