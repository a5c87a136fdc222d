// DATA, READ and RESTORE: constants in the program text, taken in order
// through the DataPointer of the execution context.
#include <algorithm>

#include "exec/statements.h"
#include "expr/expr.h"
#include "program/program.h"
#include "program/reader.h"
#include "vars/vars.h"

namespace exec {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

constexpr std::uint8_t kDataToken = program::tokenByte(program::Token::Data);


// Searches from the DataPointer for the statement that holds the next item.
// On success the DataPointer designates the item; on failure it is left
// where it was, so that a trapped "Read" does not lose the position.
bool findNextItem(Machine& m) {
    const std::uint16_t at = m.context.dataPointer;
    if (m.text(at) == ',') {
        m.context.dataPointer = static_cast<std::uint16_t>(at + 1);
        return true;
    }
    // The forward scanner works on the TextPointer and moves StatementStart;
    // both belong to the READ statement and are put back.
    const std::uint16_t textPointer = m.program.textPointer;
    const std::uint16_t statementStart = m.context.statementStart;
    m.program.textPointer = at;
    bool found = false;
    for (;;) {
        skipToEnd(m);
        if (advancePlain(m) == Advance::EndOfProgram) break;
        const std::uint8_t first = m.text(m.program.textPointer);
        if (first == program::kCR) break;   // an empty statement ends the data
        if (first == kDataToken) {
            m.context.dataPointer = static_cast<std::uint16_t>(m.program.textPointer + 1);
            found = true;
            break;
        }
    }
    m.program.textPointer = textPointer;
    m.context.statementStart = statementStart;
    return found;
}

// The number at the DataPointer, moved past; nothing when there is none.
std::optional<decimal::Decimal> takeDataNumber(Machine& m) {
    const std::uint16_t at = m.context.dataPointer;
    const std::uint16_t end = m.program.programEnd;
    if (at > end) return std::nullopt;
    const std::span<const std::uint8_t> text(m.space.data(m.memory.programBase() + at),
                                             static_cast<std::size_t>(end - at) + 1);
    const decimal::ParsedNumber parsed = decimal::parseNumber(text, 0);
    if (parsed.outcome != decimal::ParseOutcome::Found) return std::nullopt;
    m.context.dataPointer = static_cast<std::uint16_t>(at + parsed.next);
    return parsed.value;
}

}  // namespace

void restoreDataToLine(Machine& m, std::uint16_t reference) {
    // The search for DATA starts at the CR before the record.
    m.context.dataPointer = static_cast<std::uint16_t>(program::resolveLineReference(m, reference) - 1);
}

Flow dataStatement(Machine& m) {
    skipToEnd(m);
    return Flow::Next;
}

Flow readStatement(Machine& m) {
    if (program::peekToken(m) == '#') return readFileStatement(m);
    do {
        if (!findNextItem(m)) {
            m.context.statementStart = m.program.textPointer;
            raise(ErrorCode::Read);
        }
        const vars::VariableReference target = vars::readVariableReference(m);
        if (!target.isString()) {
            auto value = takeDataNumber(m);
            if (!value) {
                // Named at the DATA line, where the item is wrong.
                m.context.statementStart = m.context.dataPointer;
                raise(ErrorCode::Read);
            }
            expr::assignNumber(m, target, *value);
        } else {
            const std::uint16_t textPointer = m.program.textPointer;
            m.program.textPointer = m.context.dataPointer;
            expr::assignStringLiteral(m, target.string);
            m.context.dataPointer = m.program.textPointer;
            m.program.textPointer = textPointer;
        }
    } while (program::matchComma(m));
    return Flow::Next;
}

Flow restoreVariables(Machine& m) {
    do {
        const vars::NameListItem name = vars::readNameListItem(m);
        const vars::VariableSlot slot = vars::findVariable(m, name.letter, name.attribute);
        // Only variables the program has made can be restored; the entry
        // just created is rolled back by the error.
        if (slot.creation == vars::Creation::Created) raise(ErrorCode::Syntax);
        vars::reinitializeVariable(m, name.attribute, slot.data);
    } while (program::matchComma(m));
    return Flow::Next;
}

Flow restoreStatement(Machine& m) {
    if (core::isLetter(program::peekToken(m))) return restoreVariables(m);
    if (auto reference = program::readLineReference(m)) {
        restoreDataToLine(m, *reference);
    } else {
        m.context.dataPointer = program::kLineStart;
    }
    return Flow::Next;
}

}  // namespace exec
