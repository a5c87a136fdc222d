// PRINT and ?: items, TAB, format texts, and the channel they go to.
#include <array>

#include "console/console.h"
#include "console/format.h"
#include "core/errors.h"
#include "decimal/decimal.h"
#include "exec/arguments.h"
#include "exec/statements.h"
#include "expr/expr.h"
#include "expr/text.h"
#include "program/program.h"
#include "program/reader.h"
#include "program/tokens.h"

namespace exec {

using core::ErrorCode;
using core::raise;
using program::Token;
using program::tokenByte;
using core::Machine;
using console::newLine;
using console::printCharacters;
using console::printText;
using console::tabTo;

namespace {

// The format text after '%': from the program text at the TextPointer, or
// from a string expression when one stands there.
void formatItem(Machine& m) {
    // Only a format text in the program text itself is ever kept.
    if (console::takeKeptFormat(m)) return;
    const std::uint8_t b = m.text(m.program.textPointer);
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(m.program.textPointer + 1));
    const bool fromString = b == '"' || b == '\'' || b > 'Z' ||
                            (core::isLetter(b) && (attribute & vars::kStringName) != 0 &&
                             !program::endsStatement(attribute));
    if (fromString) {
        std::array<std::uint8_t, console::kFormatTextLimit + 1> text{};
        const std::size_t n = expr::textFromExpression(m, text, console::kFormatTextLimit);
        (void)console::parseFormatText(m, std::span<const std::uint8_t>(text.data(), n));
        return;
    }
    // The format text stands in the program text itself.
    const std::uint16_t start = m.program.textPointer;
    m.program.textPointer = static_cast<std::uint16_t>(start + console::parseProgramFormat(m, start));
}

void printNumber(Machine& m, const decimal::Decimal& number) {
    decimal::NumberText text;
    const decimal::DecStatus status = decimal::formatNumber(number, m.console.currentFormat, text);
    if (status != decimal::DecStatus::Ok) expr::raiseOnStatus(status);
    // Digits, signs, points, commas, blanks, '$', 'E' or asterisks only.
    const std::string_view shown = text.text();
    console::printPrintable(m, reinterpret_cast<const std::uint8_t*>(shown.data()), shown.size());
}

// A string variable without subscripts or a range that ends the item (a
// comma or the statement's end after it, not ELSE, which the evaluation
// takes past the name): the item's value is the variable's own bytes.
bool loneStringVariable(const Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(at + 1));
    const std::uint8_t next = m.text(static_cast<std::uint16_t>(at + 2));
    return core::isLetter(m.text(at)) &&
           (attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) == vars::kStringName &&
           (next == ',' || (next < program::kFirstToken && program::endsStatement(next)));
}

// Its bytes where they lie, as the evaluation would give them.
[[gnu::noinline]] void printStringVariable(Machine& m) {
    const auto bytes = vars::bytesOf(m, expr::variableReference(m).string.value());
    printCharacters(m, bytes.data(), bytes.size());
}

void printItem(Machine& m) {
    const std::uint8_t b = m.text(m.program.textPointer);
    if (b == tokenByte(Token::Tab)) {
        ++m.program.textPointer;
        program::expectOpenParen(m);
        const std::uint8_t column = expr::fetchByte(m);
        program::expectCloseParen(m);
        tabTo(m, column);
    } else if (b == '%') {
        ++m.program.textPointer;
        formatItem(m);
    } else if (b == tokenByte(Token::Plus)) {
        ++m.program.textPointer;
        m.console.lineCount[m.console.currentChannel & 15] = 0;
    } else if (b == tokenByte(Token::Divide)) {
        while (m.text(m.program.textPointer) == tokenByte(Token::Divide)) {
            ++m.program.textPointer;
            newLine(m);
        }
    } else if (b < program::kFirstToken && numericHead(m)) {
        printNumber(m, expr::numericValue(m));
    } else if (b < program::kFirstToken && loneStringVariable(m)) {
        printStringVariable(m);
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

Flow printStatement(Machine& m) {
    m.console.currentFormat = m.console.defaultFormat;
    const ChannelChoice choice = selectChannel(m);
    if (choice.comma == CommaTaken::No && program::atEndOfStatement(m)) {
        newLine(m);
        return Flow::Next;
    }
    for (;;) {
        if (program::atEndOfStatement(m)) return Flow::Next;
        printItem(m);
        if (!program::matchComma(m)) {
            newLine(m);
            return Flow::Next;
        }
    }
}

}  // namespace exec
