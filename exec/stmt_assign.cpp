// The assignment statement: "=" and the splice operator ":=".
#include "core/errors.h"
#include "exec/statements.h"
#include "expr/element.h"
#include "expr/expr.h"
#include "program/program.h"
#include "program/reader.h"

namespace exec {

using core::ErrorCode;
using core::raise;
using core::Machine;
using expr::evaluateString;
using expr::evaluateStringValue;
using program::nextToken;
using expr::numericValue;
using program::peekToken;
using expr::scalarNumber;
using expr::setBlockNumber;
using expr::setVariableNumber;
using expr::StringTemp;
using vars::StringRef;

namespace {

std::uint16_t lengthOf(const Machine& m, const StringRef& s) { return m.varWord(s.lengthWord); }

void setLength(Machine& m, const StringRef& s, std::uint16_t length) { m.setVarWord(s.lengthWord, length); }

// Replaces the slice by the value and moves the rest of the string, losing
// what passes the capacity: the tail first, then the end of the value.
void splice(Machine& m, const StringRef& slice) {
    const StringTemp value = evaluateString(m, 0);
    m.stack.top = value.start;   // read from just above the top; nothing is pushed before the copy
    const std::uint32_t base = vars::linearOf(m, slice.area, static_cast<std::uint16_t>(slice.lengthWord + 2));
    const std::uint32_t source = vars::linearOf(m, vars::Area::Data, value.start);
    const std::uint32_t o = slice.sliceOffset();
    const std::uint32_t k = slice.capacity;
    const std::uint32_t c = slice.wholeCapacity;
    std::uint32_t length = lengthOf(m, slice);
    if (length > c) length = c;
    const std::uint32_t tail = length > o + k ? length - o - k : 0;
    const std::uint32_t n = value.length;
    if (n == k) {
        m.space.move(base + o, source, n);
    } else if (n < k) {
        m.space.move(base + o + n, base + o + k, tail);
        setLength(m, slice, static_cast<std::uint16_t>(o + n + tail));
        m.space.move(base + o, source, n);
    } else {
        const std::uint32_t room = c - o;
        const std::uint32_t fit = n < room ? n : room;
        const std::uint32_t kept = tail < room - fit ? tail : room - fit;
        m.space.move(base + o + fit, base + o + k, kept);
        setLength(m, slice, static_cast<std::uint16_t>(o + fit + kept));
        m.space.move(base + o, source, fit);
    }
}

}  // namespace

namespace {

// "=" or ":=" after a target: true for the splice operator.
[[gnu::noinline]] bool readOtherOperator(Machine& m) {
    const std::uint8_t op = nextToken(m);
    if (op == ':' && peekToken(m) == program::tokenByte(program::Token::Equal)) {
        nextToken(m);
        return true;
    }
    if (op != program::tokenByte(program::Token::Equal)) raise(ErrorCode::Syntax);
    return false;
}

// The plain "=" without a call, as nearly every assignment has it.
[[gnu::always_inline]] inline bool readAssignmentOperator(Machine& m) {
    if (peekToken(m) == program::tokenByte(program::Token::Equal)) [[likely]] {
        ++m.program.textPointer;
        return false;
    }
    return readOtherOperator(m);
}

// "=" and the value for a numeric target already read, the commonest statement
// of all: the same checks in the same order as the general path below.
void assignNumberTo(Machine& m, std::uint16_t target) {
    (void)readAssignmentOperator(m);
    // The value first: evaluating may create variables and grow the block.
    const decimal::Decimal value = numericValue(m);
    setBlockNumber(m, m.memory.variablesBase(), target, value);
}

// Whether "=" and then the target's own name (letter and attribute, so no
// subscripts or ranges) follow at the text pointer.
bool valueStartsWithName(const Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    const std::uint16_t at = m.program.textPointer;
    return m.text(at) == program::tokenByte(program::Token::Equal) &&
           m.text(static_cast<std::uint16_t>(at + 1)) == letter &&
           m.text(static_cast<std::uint16_t>(at + 2)) == attribute;
}

// S$ = S$ ...: the value's first operand is the plain string just read as the
// target, so its second reading (the same lookup, which moves nothing now)
// is left out.
void assignOntoItself(Machine& m, const StringRef& target) {
    m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 3);
    expr::assignOntoItself(m, target);
}

// An element of a numeric array, read as readVariableReference reads it; out
// of line, so that the scalar's path inline in the statement table stays as
// it was.
[[gnu::noinline]] void assignElementTarget(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
    assignNumberTo(m, expr::elementTop(m, letter, attribute));
}

// String = expression, the target read as readVariableReference reads a
// string name (the text pointer past the name before its key is checked),
// then the rest as the general path below has it.
[[gnu::noinline]] void assignStringTarget(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
    (void)vars::variableKey(attribute);
    const StringRef target = vars::readString(m, letter, attribute);
    if ((attribute & vars::kParenFollows) == 0 && valueStartsWithName(m, letter, attribute)) {
        assignOntoItself(m, target);
        return;
    }
    const bool spliceOperator = readAssignmentOperator(m);
    if (spliceOperator && target.slice) {
        splice(m, target);
        return;
    }
    vars::storeString(m, target, evaluateStringValue(m));
}

// The statement itself, inline in the statement table's entry.
[[gnu::always_inline]] inline void assign(Machine& m) {
    const std::uint8_t letter = peekToken(m);
    if (core::isLetter(letter)) {
        const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(m.program.textPointer + 1));
        if ((attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) == 0) {
            m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
            assignNumberTo(m, scalarNumber(m, letter, attribute));
            return;
        }
        if ((attribute & (vars::kStringName | vars::kFunctionName)) == 0 && vars::namesVariable(attribute)) {
            assignElementTarget(m, letter, attribute);
            return;
        }
        if ((attribute & (vars::kStringName | vars::kFunctionName)) == vars::kStringName) {
            assignStringTarget(m, letter, attribute);
            return;
        }
    }
    const vars::VariableReference target = vars::readVariableReference(m);
    const bool spliceOperator = readAssignmentOperator(m);
    if (!target.isString()) {
        setVariableNumber(m, target.number, numericValue(m));
        return;
    }
    if (spliceOperator && target.string.slice) {
        splice(m, target.string);
        return;
    }
    vars::storeString(m, target.string, evaluateStringValue(m));
}

}  // namespace

Flow assignmentStatement(Machine& m) {
    assign(m);
    return Flow::Next;
}

}  // namespace exec
