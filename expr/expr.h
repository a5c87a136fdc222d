// expr/expr.h: expressions, evaluated in place on the run-time stack.
// Owns:   Machine::expr (the expression-depth budget), the operator tables,
//         the two function tables and the assignment statement.
// Offers: the RunStack operations (expr/run_stack.h) and token primitives;
//         evaluateNumeric, evaluateAbove, evaluateOperand, evaluateAny,
//         evaluateNumericValue, evaluateString, evaluateStringValue,
//         evaluateStringOperand; the integer fetches; the DecStatus bridge;
//         the stores that READ and INPUT use to fill a variable reference.
// Raises: "Syntax", "Type", "Out of Context", "Out of Bounds",
//         "Exprn-Depth", "Memory Full" and the arithmetic's errors.
// Values carry no tags: the caller knows what it pushed. A popped value
// stays readable until the next reservation on the stack.
#pragma once

#include <cstdint>

#include "decimal/decimal.h"
#include "expr/run_stack.h"
#include "startup/machine.h"
#include "vars/vars.h"

namespace expr {

// ---- the one bridge from the quiet number core to the interpreter's errors ----

void raiseOnStatus(decimal::DecStatus status);
[[nodiscard]] inline decimal::Decimal checked(decimal::DecResult r) {
    if (r.status != decimal::DecStatus::Ok) raiseOnStatus(r.status);
    return r.value;
}

// ---- evaluation ----

// Precedence of a complete expression, and of a NOT operand.
inline constexpr std::uint8_t kExpressionBase = 0x01;
inline constexpr std::uint8_t kNotBase = 0x48;

// Pushes the value of the numeric expression at the TextPointer (8 bytes).
void evaluateNumeric(startup::Machine& m);
// evaluateNumeric, then the pop of its value: whether it is not zero (a
// condition's test).
[[nodiscard]] bool evaluateCondition(startup::Machine& m);
// The same, binding only operators whose precedence exceeds base.
void evaluateAbove(startup::Machine& m, std::uint8_t base);
// One operand, pushed.
void evaluateOperand(startup::Machine& m);

enum class ValueKind : std::uint8_t { Number, String };

// Where a value lies. A number is designated by its top (sign and exponent)
// byte: in the variables block when the expression was one numeric variable,
// else the just-popped slot of the run-time stack. A string is its bytes:
// a variable's own storage, or the just-dropped temporary on the stack.
struct [[nodiscard]] AnyValue {
    ValueKind kind;
    vars::StringLocation where;   // numbers: offset = top byte, length 8
    [[nodiscard]] bool isString() const { return kind == ValueKind::String; }
};

AnyValue evaluateAny(startup::Machine& m);
// As evaluateAny, but a string raises "Type".
[[nodiscard]] vars::StringLocation evaluateNumericValue(startup::Machine& m);
// The Decimal whose top byte a location designates.
[[nodiscard]] decimal::Decimal numberAt(const startup::Machine& m, const vars::StringLocation& where);

// A string temporary on the run-time stack: bytes from start to StackTop.
struct [[nodiscard]] StringTemp {
    std::uint16_t start;
    std::uint16_t length;
    [[nodiscard]] vars::StringLocation location() const { return {vars::Area::Data, start, length}; }
};
StringTemp evaluateString(startup::Machine& m, std::uint8_t base = 0);
// For readers only: a lone string variable (or slice) is returned in place,
// anything else is evaluated and dropped at once (read it before pushing).
[[nodiscard]] vars::StringLocation evaluateStringValue(startup::Machine& m);
// One string operand, pushed; returns its length.
std::uint16_t evaluateStringOperand(startup::Machine& m);

// ---- integer fetches ----

std::uint16_t popUnsigned(startup::Machine& m);
std::uint32_t popLong(startup::Machine& m);
[[nodiscard]] std::uint8_t fetchByte(startup::Machine& m);
[[nodiscard]] std::uint16_t fetchUnsigned(startup::Machine& m);
// The substring range at the TextPointer (just after its '('), when it has
// one of the shapes the range cache keeps: its entry, else null.
[[nodiscard]] const startup::RangeEntry* knownRange(startup::Machine& m);
// fetchUnsigned of a known range's argument, the TextPointer at it.
[[nodiscard]] std::uint16_t fetchKnownUnsigned(startup::Machine& m, const startup::RangeArgument& a);
[[nodiscard]] std::int16_t fetchSigned(startup::Machine& m);
[[nodiscard]] std::uint32_t fetchLong(startup::Machine& m);
struct [[nodiscard]] Address {
    std::uint16_t segment;
    std::uint16_t offset;
};
Address fetchAddress(startup::Machine& m);

// ---- file names ----

// A name given by a string expression: its first 16 characters are parsed
// into the FCB at the data-segment offset; an empty name is "File".
void parseNameExpression(startup::Machine& m, std::uint16_t fcb);

// ---- stores into a resolved variable ----

// The number on top of the stack goes into a numeric target; "Type" for a
// string target.
void assignPoppedNumber(startup::Machine& m, const vars::VariableReference& target);
// A number goes into a numeric target; "Type" for a string target.
void assignNumber(startup::Machine& m, const vars::VariableReference& target, const decimal::Decimal& value);
// A string goes into a string target, cut to its capacity; "Type" for a
// numeric target.
void assignString(startup::Machine& m, const vars::VariableReference& target, const vars::StringLocation& value);
// A quoted literal at the TextPointer (a DATA item) into a string target;
// any other byte there raises "Syntax".
void assignStringLiteral(startup::Machine& m, const vars::StringRef& target);

// The assignment statement, with the TextPointer at the target's name.
void assignStatement(startup::Machine& m);
// A numeric variable reference at the TextPointer (a FOR's counter), as
// vars::readVariableReference reads it; "Type" for a string. Returns the
// number's top byte in the variables block.
[[nodiscard]] std::uint16_t numericTarget(startup::Machine& m);

}  // namespace expr
