// The format texts of PRINT and FORMAT$: their parser and the reset of the
// formats at the start of a run.
#include "console/format.h"

#include <algorithm>
#include <cassert>

#include "core/bytes.h"
#include "core/errors.h"
#include "program/tokens.h"

namespace console {

using core::ErrorCode;
using core::raise;
using core::Machine;
using program::Token;
using program::tokenByte;

namespace {

// Marks a # in the flags while the text is being parsed. A parse that succeeds clears it again, so
// it stays out of the stored default.
constexpr std::uint8_t kFlagDefault = decimal::kFormatMakeDefault;

// Reads a format text from wherever it lies; a CR ends it.
class FormatReader {
public:
    explicit FormatReader(std::span<const std::uint8_t> text) : m_text(text) {}
    // Past the end of the span this yields a CR, which is no digit, space or format letter, so the
    // parser stops there without a bounds check of its own.
    [[nodiscard]] std::uint8_t peek() const { return m_next < m_text.size() ? m_text[m_next] : 0x0D; }
    void take() { ++m_next; }
    [[nodiscard]] std::size_t taken() const { return m_next; }
    void skipSpaces() {
        while (peek() == ' ') take();
    }
    // Decimal digits as a number; "Out of Bounds" past 65535.
    [[nodiscard]] std::uint32_t digits() {
        // The range test after each digit keeps value at 655359 or less before it raises, so 32
        // bits cannot overflow. With no digit the result is 0, which is why callers test for a
        // digit first.
        std::uint32_t value = 0;
        while (core::isDigit(peek())) {
            value = value * 10 + (peek() - '0');
            if (value > 0xFFFF) raise(ErrorCode::OutOfBounds);
            take();
        }
        return value;
    }

private:
    std::span<const std::uint8_t> m_text;
    std::size_t m_next = 0;
};

struct Parsed {
    std::size_t taken;
    bool readDefault;   // a D copied the default format in
    bool makesDefault;  // a # made the result the default
};

// Works directly on CurrentFormat, so a text that raises leaves it partly changed. Width and
// decimals keep their old values unless the text sets them. For C8F2, C sets the comma flag, 8 the
// width, F ends the loop and 2 becomes the decimals, with 4 bytes taken.
Parsed parse(Machine& m, std::span<const std::uint8_t> text) {
    decimal::NumberFormat& f = m.console.currentFormat;
    bool readDefault = false;
    FormatReader in(text);
    f.flags = 0;
    f.kind = '#';
    std::uint8_t kind = 0;
    for (;;) {
        in.skipSpaces();
        const std::uint8_t c = in.peek();
        if (core::isDigit(c)) {
            const std::uint32_t width = in.digits();
            // Widths 0 to 32 pass. The kind letter must follow the last digit directly, since no
            // spaces are skipped here: 8F2 parses, but 8 F2 raises "Format".
            if (width >= 33) raise(ErrorCode::Format);
            f.flags |= decimal::kFormatWidthGiven;
            f.width = static_cast<std::uint8_t>(width);
            kind = in.peek();
            in.take();
            if (kind != 'I' && kind != 'F' && kind != 'E') raise(ErrorCode::Format);
            break;
        }
        if (c == 'D') {
            // Replaces the whole format, flags gathered so far included, so order matters: in CD
            // the comma flag is overwritten, in DC it is added to the default's flags.
            f = m.console.defaultFormat;
            readDefault = true;
            in.take();
        } else if (c == 'Z' || c == 'C' || c == '+' || c == tokenByte(Token::Plus) || c == 'T' || c == '#' ||
                   c == '$') {
            f.flags |= c == 'Z' ? decimal::kFormatStripZeros
                     : c == 'C' ? decimal::kFormatCommas
                     : c == 'T' ? decimal::kFormatTrailingSign
                     : c == '#' ? kFlagDefault
                     : c == '$' ? decimal::kFormatDollar
                                : decimal::kFormatPlus;
            in.take();
        } else if (c == 'I' || c == 'F' || c == 'E') {
            // Without a width of its own the format gets 32, which also bounds the decimals below:
            // F31 passes and F32 raises. The width-given flag is not set here.
            f.width = 32;
            kind = c;
            in.take();
            break;
        } else {
            // Needed after a D, which may have copied another kind in. The byte that stopped the
            // loop is not taken, but spaces skipped before it are counted.
            f.kind = '#';
            kind = 0;
            break;
        }
    }
    if (kind == 'I') {
        f.kind = 'I';
    } else if (kind == 'F' || kind == 'E') {
        if (kind == 'E') f.flags &= static_cast<std::uint8_t>(~decimal::kFormatTrailingSign);
        in.skipSpaces();
        if (!core::isDigit(in.peek())) raise(ErrorCode::Format);
        const std::uint32_t decimals = in.digits();
        // Decimals must stay below the width: 8F7 passes, 8F8 raises "Format", and a width of 0
        // admits no F or E at all.
        if (decimals >= f.width) raise(ErrorCode::Format);
        f.decimals = static_cast<std::uint8_t>(decimals);
        f.kind = kind;
    }
    const bool makesDefault = (f.flags & kFlagDefault) != 0;
    if (makesDefault) {
        // Cleared before the copy, because a D in a later text would otherwise bring the flag back
        // and make that format the default too.
        f.flags &= static_cast<std::uint8_t>(~kFlagDefault);
        m.console.defaultFormat = f;
    }
    return {in.taken(), readDefault, makesDefault};
}

// The program text from offset on, as far as a format text can reach: the
// statement's end (at the latest the line's CR) stops the parser first.
std::span<const std::uint8_t> programText(Machine& m, std::uint16_t offset) {
    // Offsets are 16 bits wide, so the span must not run past offset 65535: from 0xFFF0 it holds
    // 16 bytes, from lower down at most 256.
    const std::uint32_t available = 0x10000u - offset;
    return {m.space.data(m.memory.programBase() + offset), std::min<std::uint32_t>(available, 256)};
}

// Debug builds check each hit against a fresh parse, which must leave the
// formats as the entry would; the formats are put back after it.
[[maybe_unused]] bool formatAgrees(Machine& m, const FormatEntry& e, std::span<const std::uint8_t> text) {
    // Both formats are saved because the parse below writes the current one and, after a #, the
    // default as well.
    const decimal::NumberFormat current = m.console.currentFormat;
    const decimal::NumberFormat fallback = m.console.defaultFormat;
    const Parsed p = parse(m, text);
    const auto same = [](const decimal::NumberFormat& a, const decimal::NumberFormat& b) {
        return a.flags == b.flags && a.kind == b.kind && a.width == b.width && a.decimals == b.decimals;
    };
    const bool agrees = p.taken == e.taken && !p.readDefault && p.makesDefault == e.makesDefault &&
                        same(m.console.currentFormat, e.format) &&
                        same(m.console.defaultFormat, e.makesDefault ? e.format : fallback);
    m.console.currentFormat = current;
    m.console.defaultFormat = fallback;
    return agrees;
}

}  // namespace

std::size_t parseFormatText(Machine& m, std::span<const std::uint8_t> text) { return parse(m, text).taken; }

// On a miss nothing has changed, so the caller can still parse the text. On a hit at offset 100
// with 4 bytes taken, the TextPointer ends at 104.
bool takeKeptFormat(Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    const FormatEntry* e = m.formats.lookup(at, at, m.program.textGeneration);
    if (e == nullptr) return false;
    assert(formatAgrees(m, *e, programText(m, at)));
    m.console.currentFormat = e->format;
    if (e->makesDefault) m.console.defaultFormat = e->format;
    m.program.textPointer = static_cast<std::uint16_t>(at + e->taken);
    return true;
}

// Leaves the TextPointer alone, unlike takeKeptFormat; the caller steps over the text by the count
// returned. A parse that raises never gets as far as the store.
std::size_t parseProgramFormat(Machine& m, std::uint16_t offset) {
    const Parsed p = parse(m, programText(m, offset));
    if (!p.readDefault) {
        // A null entry only means that nothing is kept; the format just parsed stays in force.
        if (FormatEntry* kept = m.formats.store(offset, offset, m.program.textGeneration)) {
            kept->taken = static_cast<std::uint16_t>(p.taken);
            kept->format = m.console.currentFormat;
            kept->makesDefault = p.makesDefault;
        }
    }
    return p.taken;
}

// Clearing the flags also drops the width-given mark, so a width left over from earlier no longer
// counts as given.
void resetPrintFormat(Machine& m) {
    m.console.currentFormat.flags = m.console.defaultFormat.flags = 0;
    m.console.currentFormat.kind = m.console.defaultFormat.kind = '#';
}

}  // namespace console
