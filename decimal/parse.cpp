// Text to number. Program literals, DATA items and typed input all come through parseNumber;
// the digits of PRINT format texts through parseUnsigned.
//
// The decimal exponent is counted in a wide integer, so a literal of any length (hundreds of
// integer digits, or of zeros after the point) is judged by its true exponent instead of one
// that wrapped around.
#include "decimal/decimal.h"
#include "decimal/digits.h"

namespace decimal {

using namespace detail;

namespace {

constexpr bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

ParsedNumber parseNumber(std::span<const std::uint8_t> text, std::size_t start) {
    const std::size_t size = text.size();
    std::size_t pos = start < size ? start : size;
    auto at = [&](std::size_t i) -> int { return i < size ? text[i] : -1; };

    // 2. Blanks, then at most one sign, directly followed by the mantissa.
    while (at(pos) == ' ' || at(pos) == '\n') ++pos;
    bool negative = false;
    if (at(pos) == '+' || at(pos) == kPlusToken) {
        ++pos;
    } else if (at(pos) == '-' || at(pos) == kMinusToken) {
        negative = true;
        ++pos;
    }
    // 3. A digit, or a point followed by a digit.
    const int first = at(pos);
    if (!(first >= '0' && first <= '9') && !(first == '.' && at(pos + 1) >= '0' && at(pos + 1) <= '9')) {
        return {kZero, pos, ParseOutcome::NotANumber};
    }

    std::uint64_t mantissa = 0;  // the significant digits stored so far, packed BCD
    int stored = 0;              // 0..14
    bool roundUp = false;        // the 15th significant digit was 5 or more
    bool seenNonzero = false;
    long long decimalExponent = 0;
    auto offer = [&](int digit) {
        if (stored < kDigits) {
            mantissa = (mantissa << 4) | static_cast<std::uint64_t>(digit);
            ++stored;
        } else if (stored == kDigits) {
            roundUp = digit >= 5;
            ++stored;
        }
    };

    // 4.-5. Integer digits: leading zeros are skipped, every later digit counts in the exponent.
    while (pos < size && isDigit(text[pos])) {
        const int digit = text[pos] - '0';
        if (digit != 0 || seenNonzero) {
            seenNonzero = true;
            offer(digit);
            ++decimalExponent;
        }
        ++pos;
    }
    // 6. Fraction digits: zeros before the first significant digit lower the exponent.
    if (at(pos) == '.') {
        ++pos;
        while (pos < size && isDigit(text[pos])) {
            const int digit = text[pos] - '0';
            if (digit != 0 || seenNonzero) {
                seenNonzero = true;
                offer(digit);
            } else {
                --decimalExponent;
            }
            ++pos;
        }
    }

    // 7. The exponent part: sign, then leading zeros, then at most two significant digits.
    long long exponentPart = 0;
    if (at(pos) == 'E' || at(pos) == 'e') {
        ++pos;
        bool exponentNegative = false;
        if (at(pos) == '+' || at(pos) == kPlusToken) {
            ++pos;
        } else if (at(pos) == '-' || at(pos) == kMinusToken) {
            exponentNegative = true;
            ++pos;
        }
        if (!(pos < size && isDigit(text[pos]))) return {kZero, pos, ParseOutcome::NotANumber};
        while (at(pos) == '0') ++pos;
        int significant = 0;
        while (pos < size && isDigit(text[pos])) {
            if (++significant > 2) return {kZero, pos, ParseOutcome::NotANumber};
            exponentPart = exponentPart * 10 + (text[pos] - '0');
            ++pos;
        }
        if (exponentNegative) exponentPart = -exponentPart;
    }

    // 8. No significant digit: zero, whatever the sign and exponent.
    if (!seenNonzero) return {kZero, pos, ParseOutcome::Found};

    // 5. (rounding) The 15th digit rounds the 14 stored ones; a carry out of the top gives 0.1
    // with the exponent one higher.
    mantissa <<= 4 * (kDigits - (stored > kDigits ? kDigits : stored));
    if (roundUp) {
        mantissa = bcdIncrement(mantissa, 1);
        if (mantissa >> 56) {
            mantissa >>= 4;
            ++decimalExponent;
        }
    }

    // 9. The final exponent must lie in -64..63; -64 is zero.
    const long long exponent = decimalExponent + exponentPart;
    if (exponent > kMaxExponent || exponent < kMinExponent - 1) return {kZero, pos, ParseOutcome::NotANumber};
    if (exponent == kMinExponent - 1) return {kZero, pos, ParseOutcome::Found};
    const auto top = static_cast<std::uint8_t>((exponent + kExponentBias) | (negative ? kSignBit : 0));
    return {decimalOf(mantissa, top), pos, ParseOutcome::Found};
}

ParsedUnsigned parseUnsigned(std::span<const std::uint8_t> text, std::size_t start) {
    const std::size_t size = text.size();
    std::size_t pos = start < size ? start : size;
    while (pos < size && text[pos] == ' ') ++pos;
    if (!(pos < size && isDigit(text[pos]))) return {0, pos, ParseOutcome::NotANumber};
    std::uint32_t value = 0;
    while (pos < size && isDigit(text[pos])) {
        value = value * 10 + static_cast<std::uint32_t>(text[pos] - '0');
        if (value > 0xFFFF) return {0, pos, ParseOutcome::OutOfBounds};
        ++pos;
    }
    return {static_cast<std::uint16_t>(value), pos, ParseOutcome::Found};
}

}  // namespace decimal
