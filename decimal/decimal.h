// decimal/decimal.h: the decimal number core.
// Owns:   Decimal, the interpreter's only number: 14 BCD digits, a decimal exponent and a sign in
//         8 bytes; its arithmetic, comparison, integer conversions, text parsing and formatting.
// Offers: addDecimal, subtractDecimal, multiplyDecimal, divideDecimal, compareDecimal,
//         negateDecimal; kMinusOne, kHalf, kOne; decimalToUnsigned, decimalToSigned,
//         decimalToLong, unsignedToDecimal, longToDecimal; parseNumber, parseUnsigned;
//         formatNumber, formatUnsigned, formatUnsignedTwoDigits.
// Quiet:  nothing here throws or knows the interpreter. Every failure comes back as a DecStatus
//         and the caller (expr/) turns it into the interpreter's error. Any 8 bytes are accepted
//         as a Decimal: a mantissa with stray nibbles gives some valid number, never a crash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace decimal {

// Byte layout, lowest address first: bytes[0..6] hold the mantissa digits d1..d14 as packed BCD,
// d1 in the high nibble of bytes[0]; bytes[7] holds the sign in bit 7 and exponent + 64 in bits
// 0-6. The value is (-1)^sign x 0.d1d2..d14 x 10^E. Zero is bytes[7] == 0, whatever the mantissa
// bytes hold; a nonzero number has d1 != 0.
struct alignas(8) Decimal {
    std::array<std::uint8_t, 8> bytes;
};

inline constexpr int kDigits = 14;
inline constexpr int kMaxExponent = 63;
inline constexpr int kMinExponent = -63;
inline constexpr std::uint8_t kSignBit = 0x80;
inline constexpr std::uint8_t kExponentBias = 64;

enum class DecStatus : std::uint8_t {
    Ok,
    Overflow,        // a result of magnitude 10^63 or more
    DivisionByZero,  // any zero divisor, 0/0 included
    OutOfBounds,     // an integer conversion outside its target range
    Format,          // an unknown format kind, or an E form whose exponent would pass 62
};

struct [[nodiscard]] DecResult {
    Decimal value;
    DecStatus status;
};

enum class Ordering : std::int8_t { Below = -1, Equal = 0, Above = 1 };

// ---- Construction and inspection ---------------------------------------------------------------

inline constexpr Decimal kZero{{0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr Decimal kMinusOne{{0x10, 0, 0, 0, 0, 0, 0, kSignBit | (kExponentBias + 1)}};
inline constexpr Decimal kHalf{{0x50, 0, 0, 0, 0, 0, 0, kExponentBias}};
inline constexpr Decimal kOne{{0x10, 0, 0, 0, 0, 0, 0, kExponentBias + 1}};

[[nodiscard]] inline Decimal fromBytes(std::span<const std::uint8_t, 8> bytes) {
    Decimal d;
    for (std::size_t i = 0; i < 8; ++i) d.bytes[i] = bytes[i];
    return d;
}
inline void toBytes(const Decimal& d, std::span<std::uint8_t, 8> out) {
    for (std::size_t i = 0; i < 8; ++i) out[i] = d.bytes[i];
}

[[nodiscard]] constexpr bool isZero(const Decimal& d) { return d.bytes[7] == 0; }
[[nodiscard]] constexpr bool isNegative(const Decimal& d) { return (d.bytes[7] & kSignBit) != 0; }
// E of 0.d1..d14 x 10^E; meaningless for a zero.
[[nodiscard]] constexpr int exponentOf(const Decimal& d) { return (d.bytes[7] & 0x7F) - kExponentBias; }
// Digit d1..d14 for index 1..14 (the raw nibble); 0 for any other index.
[[nodiscard]] constexpr int digitAt(const Decimal& d, int index) {
    if (index < 1 || index > kDigits) return 0;
    const std::uint8_t pair = d.bytes[static_cast<std::size_t>((index - 1) / 2)];
    return (index % 2 == 1) ? (pair >> 4) : (pair & 0x0F);
}
// The 14 mantissa digits as an integer d1d2..d14 (0 to 10^14 - 1 for well-formed numbers).
[[nodiscard]] std::uint64_t mantissaOf(const Decimal& d);

// Builds sign x 0.(mantissa) x 10^exponent from a 14-digit integer mantissa in [10^13, 10^14)
// (any other mantissa is normalised, rounding half away from zero to 14 digits). Overflow and
// silent underflow as for arithmetic results; a zero mantissa gives zero.
[[nodiscard]] DecResult makeDecimal(bool negative, std::uint64_t mantissa, int exponent);
// Exact for |value| < 10^14, rounded half away from zero beyond.
[[nodiscard]] Decimal decimalFromInteger(std::int64_t value);

// ---- Arithmetic ----------------------------------------------------------------------------------
// Operands are taken by value, so a destination may alias either operand. On a status other than
// Ok the value is unspecified and must not be stored. The five are inline (decimal/bcd.h): the
// interpreter calls them for every operator.

[[nodiscard]] inline DecResult addDecimal(Decimal left, Decimal right);
[[nodiscard]] inline DecResult subtractDecimal(Decimal left, Decimal right);
[[nodiscard]] inline DecResult multiplyDecimal(Decimal left, Decimal right);
[[nodiscard]] inline DecResult divideDecimal(Decimal dividend, Decimal divisor);
[[nodiscard]] inline Ordering compareDecimal(const Decimal& left, const Decimal& right);
// Flips the sign unless the number is zero, so no negative zero ever arises.
[[nodiscard]] constexpr Decimal negateDecimal(Decimal d) {
    if (d.bytes[7] != 0) d.bytes[7] ^= kSignBit;
    return d;
}

// ---- Integer conversion --------------------------------------------------------------------------
// Conversions to integers truncate toward zero and refuse what does not fit with OutOfBounds.

struct [[nodiscard]] UnsignedResult {
    std::uint16_t value;
    DecStatus status;
};
struct [[nodiscard]] SignedResult {
    std::int16_t value;
    DecStatus status;
};
struct [[nodiscard]] LongResult {
    std::uint32_t value;  // 0 .. 2^24 - 1
    DecStatus status;
};

inline constexpr std::uint32_t kLongLimit = 1u << 24;

// 0 .. 65535; any negative number (even -0.5) is OutOfBounds. Inline (decimal/bcd.h): a
// well-formed number of one to four integer digits, what subscripts, positions and counts
// nearly always are, is read off its first two bytes without a call.
[[nodiscard]] inline UnsignedResult decimalToUnsigned(const Decimal& d);
// -32767 .. 32767 (the range of the signed argument fetch); -0.5 gives 0.
SignedResult decimalToSigned(const Decimal& d);
// 0 .. 16777215; any negative number is OutOfBounds.
LongResult decimalToLong(const Decimal& d);
[[nodiscard]] Decimal unsignedToDecimal(std::uint16_t value);
// Exact for every 32-bit value (the interpreter passes 24-bit ones).
[[nodiscard]] Decimal longToDecimal(std::uint32_t value);

// ---- Parsing -------------------------------------------------------------------------------------

inline constexpr std::uint8_t kPlusToken = 0xE3;
inline constexpr std::uint8_t kMinusToken = 0xE5;

enum class ParseOutcome : std::uint8_t {
    Found,
    NotANumber,   // parseNumber: the text is not a number; parseUnsigned: no digit
    OutOfBounds,  // parseUnsigned only: the digits exceed 65535
};

struct [[nodiscard]] ParsedNumber {
    Decimal value;         // valid only when Found
    std::size_t next;      // index of the byte that ended the number (text.size() at the end)
    ParseOutcome outcome;
};

struct [[nodiscard]] ParsedUnsigned {
    std::uint16_t value;   // valid only when Found
    std::size_t next;      // Found: first non-digit; NotANumber: after the skipped spaces
    ParseOutcome outcome;
};

// Reads a number starting at text[start]: blanks (space, LF), an optional sign ('+', '-', or the
// operator tokens 0xE3, 0xE5), the mantissa and an optional exponent part. Never reads outside
// the span; the end of the span ends the number like any other byte that cannot continue it.
ParsedNumber parseNumber(std::span<const std::uint8_t> text, std::size_t start);
// Skips spaces and reads plain digits as a 16-bit unsigned integer.
ParsedUnsigned parseUnsigned(std::span<const std::uint8_t> text, std::size_t start);

// ---- Formatting ----------------------------------------------------------------------------------

struct NumberFormat {
    std::uint8_t flags;
    std::uint8_t kind;      // '#' free, 'I' integer, 'F' fixed point, 'E' exponent form
    std::uint8_t width;     // field width, 1-127 when the W flag is set
    std::uint8_t decimals;  // digits after the point
};

inline constexpr std::uint8_t kFormatStripZeros = 0x80;    // Z
inline constexpr std::uint8_t kFormatCommas = 0x40;        // C
inline constexpr std::uint8_t kFormatPlus = 0x20;          // +
inline constexpr std::uint8_t kFormatTrailingSign = 0x10;  // T
inline constexpr std::uint8_t kFormatWidthGiven = 0x08;    // W
inline constexpr std::uint8_t kFormatMakeDefault = 0x02;   // not used by the formatter
inline constexpr std::uint8_t kFormatDollar = 0x01;        // $

inline constexpr std::uint8_t kFreeWidth = 31;
inline constexpr std::uint8_t kFreeDecimals = 14;
inline constexpr std::size_t kMaxFieldWidth = 127;

// The area a number is built in: a guard position, up to 127 field positions, a trailing sign,
// the four-character exponent suffix and two terminating double quotes (the interpreter's string
// terminator follows the text, so it can be printed directly).
struct NumberText {
    static constexpr std::size_t kCapacity = 1 + kMaxFieldWidth + 1 + 4 + 2;
    // Left unset: formatNumber writes every byte it shows, and a PRINT makes one per number.
    std::array<char, kCapacity> chars;
    std::uint8_t start = 0;
    std::uint8_t length = 0;

    [[nodiscard]] std::string_view text() const { return {chars.data() + start, length}; }
};

// Renders number under format into out. The free kind stores width 31 and decimals 14 into the
// format, the kind 'I' stores decimals 0, as the interpreter's current format keeps them.
// Returns Format for an unknown kind or an E form pushed past exponent 62 (out then holds an
// empty text); a field too small gives asterisks, not a status.
[[nodiscard]] DecStatus formatNumber(const Decimal& number, NumberFormat& format, NumberText& out);

// Writes value without leading zeros (0 gives "0") into out and returns the count written; out
// of 5 characters always suffices, a shorter one receives only what fits.
std::size_t formatUnsigned(std::uint16_t value, std::span<char> out);
// Writes the tens and units digits of value (taken modulo 100) unconditionally.
void formatUnsignedTwoDigits(std::uint8_t value, std::span<char, 2> out);

}  // namespace decimal

#include "decimal/bcd.h"  // IWYU pragma: export
