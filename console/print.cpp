/*
 * Runs a PRINT statement from the program text: it picks the channel, then handles items separated
 * by commas until the statement ends. Each statement starts from a copy of the default format; a %
 * item changes that copy for the numbers after it, and a # within the format text makes the result
 * the default for later statements as well. The channel has to be chosen before the first item,
 * because the output goes to the current channel held in the Machine. Items read their arguments
 * at the shared TextPointer and leave it behind what they used.
 */
#include "console/print.h"

#include <algorithm>
#include <array>

#include "console/console.h"
#include "console/text.h"
#include "decimal/decimal.h"
#include "exec/errors.h"
#include "expr/expr.h"
#include "files/files.h"
#include "program/program.h"
#include "program/tokens.h"

namespace console {

using exec::ErrorCode;
using exec::Flow;
using exec::raise;
using program::Token;
using program::tokenByte;
using startup::Machine;

namespace {

constexpr std::uint8_t kFlagDefault = decimal::kFormatMakeDefault;
// The string buffer in formatItem is sized from this, with one byte to spare.
constexpr std::uint8_t kFormatTextLimit = 20;

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Reads a format text from wherever it lies; a CR ends it.
class FormatReader {
public:
    explicit FormatReader(std::span<const std::uint8_t> text) : m_text(text) {}
    [[nodiscard]] std::uint8_t peek() const { return m_next < m_text.size() ? m_text[m_next] : 0x0D; }
    // Steps without a bounds check; peek copes with a position past the end, and parsing stops at
    // the CR it then returns.
    void take() { ++m_next; }
    [[nodiscard]] std::size_t taken() const { return m_next; }
    void skipSpaces() {
        while (peek() == ' ') take();
    }
    // Decimal digits as a number; "Out of Bounds" past 65535.
    [[nodiscard]] std::uint32_t digits() {
        std::uint32_t value = 0;
        while (isDigit(peek())) {
            value = value * 10 + (peek() - '0');
            // Tested after each digit, so a long run of digits raises before value can overflow:
            // 65535 passes, and the last digit of 65536 raises.
            if (value > 0xFFFF) raise(ErrorCode::OutOfBounds);
            take();
        }
        return value;
    }

private:
    std::span<const std::uint8_t> m_text;
    std::size_t m_next = 0;
};

// Uses whatever format the items before it left in CurrentFormat. A number that cannot be
// formatted raises before anything of it is printed.
void printNumber(Machine& m, const decimal::Decimal& number) {
    decimal::NumberText text;
    const decimal::DecStatus status = decimal::formatNumber(number, m.console.currentFormat, text);
    if (status != decimal::DecStatus::Ok) expr::raiseOnStatus(status);
    printText(m, text.text());
}

// The first byte decides the item, and the expression evaluator comes last. A plus token in front
// is therefore taken as an item of its own and does not reach the evaluator as a sign.
void printItem(Machine& m) {
    const std::uint8_t b = m.text(m.program.textPointer);
    if (b == tokenByte(Token::Tab)) {
        ++m.program.textPointer;
        expr::expectOpenParen(m);
        const std::uint8_t column = expr::fetchByte(m);
        expr::expectCloseParen(m);
        tabTo(m, column);
    } else if (b == '%') {
        ++m.program.textPointer;
        formatItem(m);
    } else if (b == tokenByte(Token::Plus)) {
        ++m.program.textPointer;
        // Prints nothing; it only restarts the channel's line count. The mask keeps the index
        // within the 16 counters.
        m.console.lineCount[m.console.currentChannel & 15] = 0;
    } else if (b == tokenByte(Token::Divide)) {
        // A run of divide tokens is one item and needs no commas: three in a row give three new
        // lines, and printStatement adds its own unless a comma follows.
        while (m.text(m.program.textPointer) == tokenByte(Token::Divide)) {
            ++m.program.textPointer;
            newLine(m);
        }
    } else {
        const expr::AnyValue value = expr::evaluateAny(m);
        if (value.isString()) {
            const auto bytes = vars::bytesOf(m, value.where);
            printCharacters(m, bytes.data(), bytes.size());
        } else {
            printNumber(m, expr::numberAt(m, value.where));
        }
    }
}

}  // namespace

ChannelChoice selectChannel(Machine& m) {
    std::uint8_t channel = m.console.defaultChannel;
    if (m.text(m.program.textPointer) == '#') {
        ++m.program.textPointer;
        channel = expr::fetchByte(m);
    }
    // Checked before the channel is stored, for the default channel too, since the per-channel
    // arrays have 16 entries.
    if (channel >= 16) raise(ErrorCode::OutOfBounds);
    m.console.currentChannel = channel;
    if (channel >= files::kFirstFileChannel) {
        files::requireOpenChannel(m, channel);
        m.files.readMode = 0;
    }
    // The comma is consumed here and reported, so that PRINT can tell a bare channel from one
    // followed by a comma.
    return {channel, expr::matchComma(m) ? CommaTaken::Yes : CommaTaken::No};
}

Flow printStatement(Machine& m) {
    // A fresh copy for each statement, so formats set by % last only until the statement ends,
    // unless they became the default.
    m.console.currentFormat = m.console.defaultFormat;
    const ChannelChoice choice = selectChannel(m);
    // A bare PRINT, or one with only a channel, gives an empty line. With a comma after the
    // channel the loop below finds the end at once and prints nothing.
    if (choice.comma == CommaTaken::No && program::atEndOfStatement(m)) {
        newLine(m);
        return Flow::Next;
    }
    for (;;) {
        // Reached after a comma, so a comma at the end of the statement suppresses the new line. A
        // format or tab item also needs a comma after it for the next item to be read.
        if (program::atEndOfStatement(m)) return Flow::Next;
        printItem(m);
        if (!expr::matchComma(m)) {
            newLine(m);
            return Flow::Next;
        }
    }
}

void formatItem(Machine& m) {
    const std::uint8_t b = m.text(m.program.textPointer);
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(m.program.textPointer + 1));
    // Letters such as F or C can start either a format text or a string variable's name, so the
    // byte after the letter decides. A quote or a byte above Z goes to the expression reader; a
    // digit, as in 8F2, is read in place.
    const bool fromString = b == '"' || b == '\'' || b > 'Z' ||
                            (program::isLetter(b) && (attribute & vars::kStringName) != 0 &&
                             !program::endsStatement(attribute));
    if (fromString) {
        std::array<std::uint8_t, kFormatTextLimit + 1> text{};
        // The parser's count is dropped because it counts bytes of the string value, not of the
        // program text.
        const std::size_t n = textFromExpression(m, text, kFormatTextLimit);
        (void)parseFormatText(m, std::span<const std::uint8_t>(text.data(), n));
        return;
    }
    // The format text stands in the program text itself; the statement's
    // end (at the latest the line's CR) stops the parser.
    const std::uint16_t start = m.program.textPointer;
    const std::uint32_t available = 0x10000u - start;
    const std::span<const std::uint8_t> text(m.space.data(m.memory.programBase() + start),
                                             std::min<std::uint32_t>(available, 256));
    // The pointer moves only once the parse has succeeded; if it raises, the TextPointer still
    // stands at the start of the format text.
    m.program.textPointer = static_cast<std::uint16_t>(start + parseFormatText(m, text));
}

std::size_t parseFormatText(Machine& m, std::span<const std::uint8_t> text) {
    decimal::NumberFormat& f = m.console.currentFormat;
    FormatReader in(text);
    f.flags = 0;
    f.kind = '#';
    std::uint8_t kind = 0;
    for (;;) {
        in.skipSpaces();
        const std::uint8_t c = in.peek();
        if (isDigit(c)) {
            const std::uint32_t width = in.digits();
            if (width >= 33) raise(ErrorCode::Format);
            f.flags |= decimal::kFormatWidthGiven;
            f.width = static_cast<std::uint8_t>(width);
            kind = in.peek();
            in.take();
            if (kind != 'I' && kind != 'F' && kind != 'E') raise(ErrorCode::Format);
            break;
        }
        if (c == 'D') {
            // Overwrites the flags read before it, a # included; only what follows the D adds to
            // the default's settings.
            f = m.console.defaultFormat;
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
            f.width = 32;
            kind = c;
            in.take();
            break;
        } else {
            // Puts the free kind back in case a D copied another one, and leaves the stopping byte
            // for the caller.
            f.kind = '#';
            kind = 0;
            break;
        }
    }
    if (kind == 'I') {
        f.kind = 'I';
    } else if (kind == 'F' || kind == 'E') {
        // E drops the trailing-sign flag, whether a T or a copied default set it.
        if (kind == 'E') f.flags &= static_cast<std::uint8_t>(~decimal::kFormatTrailingSign);
        in.skipSpaces();
        if (!isDigit(in.peek())) raise(ErrorCode::Format);
        const std::uint32_t decimals = in.digits();
        if (decimals >= f.width) raise(ErrorCode::Format);
        f.decimals = static_cast<std::uint8_t>(decimals);
        f.kind = kind;
    }
    if (f.flags & kFlagDefault) {
        // Removed before the copy so that a later D does not carry it into another format.
        f.flags &= static_cast<std::uint8_t>(~kFlagDefault);
        m.console.defaultFormat = f;
    }
    return in.taken();
}

void resetPrintFormat(Machine& m) {
    m.console.currentFormat.flags = m.console.defaultFormat.flags = 0;
    m.console.currentFormat.kind = m.console.defaultFormat.kind = '#';
}

}  // namespace console
