// expr/expr.h: expressions, evaluated in place on the run-time stack.
// Owns:   Machine::expr (the expression-depth budget), the operator tables
//         and the two function tables.
// Offers: the RunStack operations (expr/run_stack.h) and token primitives;
//         evaluateNumeric, evaluateAbove, evaluateAny,
//         evaluateNumericValue, evaluateString, evaluateStringValue,
//         evaluateStringOperand; the integer fetches; the DecStatus bridge;
//         the stores that READ and INPUT use to fill a variable reference.
// Raises: "Syntax", "Type", "Out of Context", "Out of Bounds",
//         "Exprn-Depth", "Memory Full" and the arithmetic's errors.
// Values carry no tags: the caller knows what it pushed. A popped value
// stays readable until the next reservation on the stack.
#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "core/machine.h"
#include "decimal/decimal.h"
#include "decimal/whole.h"
#include "expr/recursion.h"
#include "expr/run_stack.h"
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
void evaluateNumeric(core::Machine& m);
// evaluateNumeric, then the pop of its value: whether it is not zero (a
// condition's test).
[[nodiscard]] bool evaluateCondition(core::Machine& m);
// The same, binding only operators whose precedence exceeds base.
void evaluateAbove(core::Machine& m, std::uint8_t base);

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

AnyValue evaluateAny(core::Machine& m);
// As evaluateAny, but a string raises "Type".
[[nodiscard]] vars::StringLocation evaluateNumericValue(core::Machine& m);
// The Decimal whose top byte a location designates.
[[nodiscard]] decimal::Decimal numberAt(const core::Machine& m, const vars::StringLocation& where);

// A string temporary on the run-time stack: bytes from start to StackTop.
struct [[nodiscard]] StringTemp {
    std::uint16_t start;
    std::uint16_t length;
    [[nodiscard]] vars::StringLocation location() const { return {vars::Area::Data, start, length}; }
};
StringTemp evaluateString(core::Machine& m, std::uint8_t base = 0);
// For readers only: a lone string variable (or slice) is returned in place,
// anything else is evaluated and dropped at once (read it before pushing).
[[nodiscard]] vars::StringLocation evaluateStringValue(core::Machine& m);
// The value of S$ = S$ ..., the text pointer just after the value's first
// operand, the target read once for both, stored into the target as
// evaluateStringValue and vars::storeString would have it.
void assignOntoItself(core::Machine& m, const vars::StringRef& target);
// One string operand, pushed; returns its length.
std::uint16_t evaluateStringOperand(core::Machine& m);

// Copies the string's current value onto the run-time stack; returns its
// length. Inline, as the string operands' hot path.
inline std::uint16_t pushStringVariable(core::Machine& m, const vars::StringRef& s) {
    const std::uint16_t at = reserve(m, s.length);
    // The reservation may have moved the variables block: address it after.
    if (s.area == vars::Area::Variables && vars::withinBlock(s.data, s.length))
        vars::copyBytes(m.memory.dataBytes() + at, m.memory.variablesBytes() + s.data, s.length);
    else
        m.space.move(vars::linearOf(m, vars::Area::Data, at), vars::linearOf(m, s.area, s.data), s.length);
    return s.length;
}
// vars::readStringVariable then pushStringVariable, for a name the text
// pointer has just passed; the reader inline.
inline std::uint16_t pushStringOperand(core::Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    const vars::StringRef s = vars::readString(m, letter, attribute);
    const std::uint16_t at = reserve(m, s.length);
    if (vars::withinBlock(s.data, s.length))
        vars::copyBytes(m.memory.dataBytes() + at, m.memory.variablesBytes() + s.data, s.length);
    else
        m.space.move(m.memory.dataBase() + at, m.memory.variablesBase() + s.data, s.length);
    return s.length;
}

// vars::readVariableReference, a string variable (the usual target of
// INPUT # and SEARCH) through the string reader inline.
[[gnu::always_inline]] inline vars::VariableReference variableReference(core::Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    const std::uint8_t letter = m.text(at);
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(at + 1));
    if (!core::isLetter(letter) || (attribute & (vars::kStringName | vars::kFunctionName)) != vars::kStringName)
        return vars::readVariableReference(m);
    // Past the name first, as the reference's reader: a bad attribute is
    // reported there.
    m.program.textPointer = static_cast<std::uint16_t>(at + 2);
    (void)vars::variableKey(attribute);
    return {vars::ReferenceKind::String, 0, vars::readString(m, letter, attribute)};
}

// MATCH and SEARCH look 32 places at a time where the processor has the
// wider compares, else sixteen; off, sixteen everywhere (for tests of the
// narrower scan on such processors).
void setWideStringScan(bool on);

// ---- integer fetches ----

std::uint16_t popUnsigned(core::Machine& m);
[[nodiscard]] std::uint8_t fetchByte(core::Machine& m);
// fetchUnsigned of the channel number after a '#', whose commonest form, a
// literal of one or two digits before a comma, is read in place.
[[nodiscard]] std::uint16_t fetchChannel(core::Machine& m);
// fetchUnsigned, knownRange and fetchKnownUnsigned: expr/recursion.h.
[[nodiscard]] std::int16_t fetchSigned(core::Machine& m);
// 0 .. 16,777,215 (a file position or size); "Out of Bounds" beyond.
[[nodiscard]] std::uint32_t fetchLong(core::Machine& m);
struct [[nodiscard]] Address {
    std::uint16_t segment;
    std::uint16_t offset;
    bool plain = false;   // no segment given: DefaultSegment's block
};
Address fetchAddress(core::Machine& m);
// The segment the address refers to now: a plain address follows its block
// when it moves.
[[nodiscard]] std::uint16_t currentSegment(const core::Machine& m, const Address& a);
// "s, p [: w] )" after BITS and its '(', checked against the string's length.
[[nodiscard]] vars::BitField readBitField(core::Machine& m);

// ---- hot paths the statements share with the evaluator ----

// An entry's key and link, then its 8 value bytes: the top byte's distance.
inline constexpr std::uint16_t kEntryNumberTop = 3 + 7;

// A plain numeric scalar's value, by its top byte: the lookup cache's hit
// inline, anything else through the full lookup.
[[gnu::always_inline]] inline std::uint16_t scalarNumber(core::Machine& m, std::uint8_t letter,
                                                         std::uint8_t attribute) {
    const auto* e = vars::cachedPlace(m, letter, attribute);
    if (e != nullptr) [[likely]]
        return static_cast<std::uint16_t>(e->entry + kEntryNumberTop);
    return vars::numericVariable(m, letter, attribute);
}

// Numbers by their top byte as one 8-byte host copy. A block's base plus any
// 16-bit offset lies inside the address space, so no wrap test is needed.
[[nodiscard]] inline decimal::Decimal blockNumber(const core::Machine& m, std::uint32_t base, std::uint16_t top) {
    decimal::Decimal d;
    std::memcpy(d.bytes.data(), m.space.data(base + top - 7), kNumberSize);
    return d;
}
inline void setBlockNumber(core::Machine& m, std::uint32_t base, std::uint16_t top, const decimal::Decimal& d) {
    std::memcpy(m.space.data(base + top - 7), d.bytes.data(), kNumberSize);
}

// The value of a numeric expression (evaluateNumericValue, read at once).
[[nodiscard]] decimal::Decimal numericValue(core::Machine& m);
// The same, and where the value is known as a whole number in binary (a form
// computed so), that number too; decimal::kNotWhole where it is not known.
[[nodiscard]] decimal::Decimal numericValueWhole(core::Machine& m, std::int64_t& whole);

// ---- stores into a resolved variable ----

// A number goes into a numeric target; "Type" for a string target.
void assignNumber(core::Machine& m, const vars::VariableReference& target, const decimal::Decimal& value);
// A string goes into a string target, cut to its capacity; "Type" for a
// numeric target.
void assignString(core::Machine& m, const vars::VariableReference& target, const vars::StringLocation& value);
// A quoted literal at the TextPointer (a DATA item) into a string target;
// any other byte there raises "Syntax".
void assignStringLiteral(core::Machine& m, const vars::StringRef& target);

// A numeric variable reference at the TextPointer (a FOR's counter), as
// vars::readVariableReference reads it; "Type" for a string. Returns the
// number's top byte in the variables block.
[[nodiscard]] std::uint16_t numericTarget(core::Machine& m);

}  // namespace expr
