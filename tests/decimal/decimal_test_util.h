// Helpers shared by the decimal tests: readable operands and an independent digit-level view.
#pragma once

#include "decimal/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace decimal::testing {

// A number from its text form; the parser has its own tests.
inline Decimal num(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const ParsedNumber p = parseNumber({bytes, text.size()}, 0);
    EXPECT_EQ(p.outcome, ParseOutcome::Found) << text;
    EXPECT_EQ(p.next, text.size()) << text;
    return p.value;
}

// Packs sign x 0.(14 digits of mantissa) x 10^exponent nibble by nibble.
inline Decimal pack(bool negative, std::uint64_t mantissa, int exponent) {
    Decimal d{};
    for (int i = 13; i >= 0; --i) {
        const auto digit = static_cast<std::uint8_t>(mantissa % 10);
        mantissa /= 10;
        auto& b = d.bytes[static_cast<std::size_t>(i / 2)];
        b = static_cast<std::uint8_t>((i % 2 == 0) ? (b | (digit << 4)) : (b | digit));
    }
    d.bytes[7] = static_cast<std::uint8_t>((exponent + 64) | (negative ? 0x80 : 0));
    return d;
}

// "-0.12345678901234E5" style, or "0" for zero: every digit and the exponent, unambiguous.
inline std::string show(const Decimal& d) {
    if (d.bytes[7] == 0) return "0";
    std::string s = isNegative(d) ? "-0." : "0.";
    for (int i = 1; i <= 14; ++i) s += static_cast<char>('0' + digitAt(d, i));
    s += "E" + std::to_string(exponentOf(d));
    return s;
}

// Well-formed: zero is byte 7 = 0 alone; a nonzero number has BCD digits, d1 != 0.
inline bool wellFormedDecimal(const Decimal& d) {
    if (d.bytes[7] == 0) return true;
    if ((d.bytes[7] & 0x7F) == 0) return false;
    for (int i = 0; i < 7; ++i) {
        if ((d.bytes[static_cast<std::size_t>(i)] >> 4) > 9 || (d.bytes[static_cast<std::size_t>(i)] & 0x0F) > 9) return false;
    }
    return digitAt(d, 1) != 0;
}

inline bool sameNumber(const Decimal& a, const Decimal& b) {
    if (a.bytes[7] == 0 || b.bytes[7] == 0) return a.bytes[7] == b.bytes[7];
    return a.bytes == b.bytes;
}

}  // namespace decimal::testing
