// expr/internal.h: what the evaluators, the operator tables and the function
// tables share inside expr/; nothing outside expr/ includes it.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "core/errors.h"
#include "decimal/math.h"
#include "expr/expr.h"
#include "program/reader.h"
#include "program/tokens.h"

namespace expr {

// The parsers of expr/ read the text with the token primitives, unqualified.
using program::expectCloseParen;
using program::expectComma;
using program::expectOpenParen;
using program::expectToken;
using program::matchComma;
using program::matchOpenParen;
using program::matchToken;
using program::nextToken;
using program::peekToken;
using program::unexpectedToken;

// Where an operand stands, for the rules that let a string turn up in a
// numeric expression.
enum class Place : std::uint8_t {
    Plain,        // a string here must be compared at once
    StartOfAny,   // the head of an evaluateAny expression: it may be a string
    AfterParen,   // first after a sub-expression's '(': a string sub-expression
};

enum class Outcome : std::uint8_t {
    Number,        // one number pushed
    String,        // a string term pushed from start (StartOfAny only)
    ParenClosed,   // a number pushed, and the enclosing ')' already taken
};

struct [[nodiscard]] Result {
    Outcome outcome;
    std::uint16_t start = 0;   // String: where the bytes begin
};

// Precedence climbing with the place of the first operand.
Result climb(core::Machine& m, std::uint8_t base, Place place);
// Steps 3-4 of the climb: the left operand is on the stack.
void continueNumeric(core::Machine& m, std::uint8_t base);
Result operand(core::Machine& m, Place place);
// The string-in-numeric rules, the text pointer at a string operand.
Result stringInNumeric(core::Machine& m, Place place);
// The same with the first operand already pushed from start.
Result finishStringTerm(core::Machine& m, std::uint16_t start, Place place);
// String climbing, the left operand pushed from start.
void continueString(core::Machine& m, std::uint16_t start, std::uint8_t base);
// The ranges after a string operand pushed at start, each cutting it down.
void sliceOperand(core::Machine& m, std::uint16_t start);
// A quoted literal at the text pointer, pushed; returns its length.
std::uint16_t pushStringLiteral(core::Machine& m);

// ---- hot paths ----

// ---- the literal cache ----

// Whether an entry gives what reading its literal from the text gives.
[[nodiscard]] bool literalAgrees(const core::Machine& m, const LiteralEntry& e);

// The literal cache's entry for a literal at the offset, or null. Debug
// builds check a hit against the text.
[[gnu::always_inline]] inline const LiteralEntry* knownLiteral(const core::Machine& m, std::uint16_t at) {
    const LiteralEntry* e = m.literals.lookup(at, at, m.program.textGeneration);
    assert(e == nullptr || literalAgrees(m, *e));
    return e;
}
// Keeps a literal just read at the offset: its value and where it ends.
inline void keepLiteral(core::Machine& m, std::uint16_t at, std::uint16_t next, const decimal::Decimal& value) {
    if (LiteralEntry* e = m.literals.store(at, at, m.program.textGeneration)) {
        e->next = next;
        e->value = value;
    }
}

// pushDecimal with the host copy; the address is taken after the
// reservation, which may move the block.
inline void pushValue(core::Machine& m, const decimal::Decimal& d) {
    const std::uint16_t at = reserve(m, kNumberSize);
    setBlockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(at + 7), d);
}

// The end of a plain operand at p, a numeric scalar or a literal, as the
// climb's operand would read it; 0 for anything else. A literal's value is
// given, and put into the literal cache as the climb's operand would.
std::uint16_t plainOperandEnd(core::Machine& m, std::uint16_t p, decimal::Decimal* literal = nullptr);

// The end of the numeric expression at p when it has a cached form (the form
// read and kept now if it was not), as the climb would leave the text
// pointer after it; 0 for a text of no such form.
std::uint16_t cachedExpressionEnd(core::Machine& m, std::uint16_t p);

// The number parser below program/ knows the sign tokens of the text by
// their bytes; they are the token list's.
static_assert(decimal::kPlusToken == program::tokenByte(program::Token::Plus) &&
              decimal::kMinusToken == program::tokenByte(program::Token::Minus));

// A user function's call, the TextPointer just after its name: the body
// runs and its value is pushed, 8 bytes or a string from the stack top found.
void callUserFunction(core::Machine& m, std::uint8_t letter, std::uint8_t attribute);

// ---- operator tables ----

// A table of every byte from `first` up, built at compile time: each row
// empty(byte) unless the list holds a row for that byte's token.
template <typename Row, std::size_t N, std::size_t K>
constexpr std::array<Row, N> rowsByToken(std::uint8_t first, const Row (&listed)[K], Row (*empty)(std::uint8_t)) {
    std::array<Row, N> rows{};
    for (std::size_t i = 0; i < N; ++i) rows[i] = empty(static_cast<std::uint8_t>(first + i));
    for (const Row& r : listed) rows[program::tokenByte(r.token) - first] = r;
    return rows;
}

inline constexpr std::uint8_t kComparisonPrecedence = 0x50;
inline constexpr std::uint8_t kFirstOperator = program::tokenByte(program::Token::Mod);
inline constexpr std::uint8_t kFirstStringOperator = program::tokenByte(program::Token::Times);

// The climb dispatches on this with a switch, the arithmetic inline.
enum class NumericOperation : std::uint8_t {
    None, Mod, SignTransfer, Power, Times, Plus, Minus, Divide,
    Xor, And, Or, Eqv, GreaterEqual, LessEqual, NotEqual, Less, Equal, Greater,
};

struct OperatorEntry {
    program::Token token;
    std::uint8_t precedence;   // 0: not an operator, the expression ends
    NumericOperation run;
};
extern const std::array<OperatorEntry, 0x100 - kFirstOperator> kOperatorTable;

// Whether a comparison token's relation holds for an order (negative, zero,
// positive); any other token raises the error given.
template <core::ErrorCode Other>
[[nodiscard]] inline bool relationHolds(std::uint8_t relation, int order) {
    switch (static_cast<program::Token>(relation)) {
    case program::Token::Equal: return order == 0;
    case program::Token::NotEqual: return order != 0;
    case program::Token::Less: return order < 0;
    case program::Token::Greater: return order > 0;
    case program::Token::LessEqual: return order <= 0;
    case program::Token::GreaterEqual: return order >= 0;
    default: core::raise(Other);
    }
}

[[nodiscard]] inline const OperatorEntry* numericOperator(std::uint8_t t) {
    return t < kFirstOperator ? nullptr : &kOperatorTable[t - kFirstOperator];
}
// The precedence of any byte: 0 for all that end an expression.
[[nodiscard]] inline std::uint8_t operatorPrecedence(std::uint8_t t) {
    return t < kFirstOperator ? 0 : kOperatorTable[t - kFirstOperator].precedence;
}
[[nodiscard]] bool isComparison(std::uint8_t t);
[[nodiscard]] bool compareStrings(std::uint8_t comparison, vars::StringLocation left, vars::StringLocation right,
                                  const core::Machine& m);
// The same on host runs; memcmp orders bytes as unsigned, as the comparison
// does.
[[nodiscard]] inline bool compareBytes(std::uint8_t comparison, const std::uint8_t* l, std::size_t leftLength,
                                       const std::uint8_t* r, std::size_t rightLength) {
    const std::size_t n = std::min(leftLength, rightLength);
    // The first bytes decide most comparisons (single characters above all).
    int order = 0;
    if (n != 0) order = l[0] != r[0] ? int{l[0]} - int{r[0]} : n == 1 ? 0 : std::memcmp(l + 1, r + 1, n - 1);
    if (order == 0) order = leftLength < rightLength ? -1 : (leftLength > rightLength ? 1 : 0);
    return relationHolds<core::ErrorCode::InternalSystem>(comparison, order);
}

enum class StringOperation : std::uint8_t {
    None, Replicate, Concatenate, Delete, Min, Max, Match, And, Or, Xor, Eqv,
};
struct StringOperatorEntry {
    program::Token token;
    std::uint8_t precedence;
    StringOperation run;
};
extern const std::array<StringOperatorEntry, 0x100 - kFirstStringOperator> kStringOperatorTable;

// Whether the byte at the text pointer ends a string term whose operators
// must bind above base: the test continueString makes first, inline where
// nearly every term ends at once.
[[nodiscard]] inline bool endsStringTerm(const core::Machine& m, std::uint8_t base) {
    const std::uint8_t t = peekToken(m);
    if (t < kFirstStringOperator) return true;
    const std::uint8_t precedence = kStringOperatorTable[t - kFirstStringOperator].precedence;
    return precedence == 0 || precedence <= base;
}


// ---- function tables (expr/functions.cpp) ----

inline constexpr std::uint8_t kFirstFunction = program::tokenByte(program::Token::Chr);
inline constexpr std::size_t kFunctionCount = 0x100 - kFirstFunction;   // 75

enum class NumericTemplate : std::uint8_t {
    OneArgument,       // ( expression ) or a single operand
    TwoArguments,      // ( expression , expression )
    FirstArgument,     // ( expression, the body reads on
    OpenParenthesis,   // (, the body reads all
    SingleOperand,     // one operand, no parentheses of its own
    OperandOnly,       // one operand, no body
    Parenthesised,     // a complete expression, then ')'
    NotOperand,        // an expression above precedence 0x48
    StringInNumeric,   // the token starts a string operand
    OwnSyntax,         // the body reads everything
    NotAnOperand,      // "Out of Context"
};

// A numeric body works on the arguments the template left on the stack.
using NumericBody = void (*)(core::Machine& m);
// A function of one number, quiet: a status other than Ok is the caller's to
// raise.
using PureFunction = decimal::DecResult (*)(decimal::Decimal);
// The number functions some bodies apply to the number on top, in place, when
// that is all they do (the math library, the integer parts, ABS); a cached
// form calls them on its argument directly.
inline constexpr std::size_t kPureFunctions = 15;
extern const std::array<PureFunction, kPureFunctions> kPureFunctionTable;
// For each, the function whose kept results may be looked up before the call (Count: none).
extern const std::array<decimal::KeptFunction, kPureFunctions> kPureKeptTable;
// The body's place in that table, 1 up; 0 for any other body.
[[nodiscard]] std::uint8_t pureFunction(NumericBody body);

struct NumericFunctionRecord {
    program::Token token;
    NumericTemplate shape;
    NumericBody body;   // null: not in this build yet ("Internal System")
};

enum class StringTemplate : std::uint8_t {
    StringFunction,    // ( ... ), the body runs between the parentheses
    Parenthesised,     // a complete string expression, then ')'
    StringNot,         // a string term above precedence 4, complemented
    NumericFunction,   // "Type"
    Operator,          // "Out of Context"
    Other,             // "Syntax"
};

// A string body reads its own arguments and leaves its result from the
// stack top it found; it returns the result's length.
using StringBody = std::uint16_t (*)(core::Machine& m);

struct StringFunctionRecord {
    program::Token token;
    StringTemplate shape;
    StringBody body;
};

// ---- function bodies (expr/fn_numeric.cpp, expr/fn_string.cpp, expr/fn_system.cpp) ----

void sqrFunction(core::Machine& m);
void logFunction(core::Machine& m);
void lnFunction(core::Machine& m);
void expFunction(core::Machine& m);
void sinFunction(core::Machine& m);
void cosFunction(core::Machine& m);
void tanFunction(core::Machine& m);
void atnFunction(core::Machine& m);
void asnFunction(core::Machine& m);
void acsFunction(core::Machine& m);
void piFunction(core::Machine& m);
void intFunction(core::Machine& m);
void ceilFunction(core::Machine& m);
void fixFunction(core::Machine& m);
void fracFunction(core::Machine& m);
void absFunction(core::Machine& m);
void modFunction(core::Machine& m);
void roundFunction(core::Machine& m);
void sgnFunction(core::Machine& m);
void minFunction(core::Machine& m);
void maxFunction(core::Machine& m);
void indexFunction(core::Machine& m);
void rndFunction(core::Machine& m);
void polyFunction(core::Machine& m);
void inpFunction(core::Machine& m);
void varptrFunction(core::Machine& m);
void freeFunction(core::Machine& m);
void fileFunction(core::Machine& m);
void typFunction(core::Machine& m);
void diskFreeFunction(core::Machine& m);
// expr/fn_system.cpp
void peekFunction(core::Machine& m);
void posFunction(core::Machine& m);
void linesFunction(core::Machine& m);
void systemFunction(core::Machine& m);

void ascFunction(core::Machine& m);
void lenFunction(core::Machine& m);
void valFunction(core::Machine& m);
void matchFunction(core::Machine& m);
void searchFunction(core::Machine& m);
void bitsFunction(core::Machine& m);

std::uint16_t chrFunction(core::Machine& m);
// CHR$ once its first argument is read: the rest of its arguments, then the push.
std::uint16_t chrAfterFirst(core::Machine& m, std::uint8_t first);
std::uint16_t strFunction(core::Machine& m);
std::uint16_t inputFunction(core::Machine& m);
std::uint16_t reverseFunction(core::Machine& m);
std::uint16_t trimFunction(core::Machine& m);
std::uint16_t xlateFunction(core::Machine& m);
std::uint16_t inpStringFunction(core::Machine& m);
std::uint16_t rotateFunction(core::Machine& m);

extern const std::array<NumericFunctionRecord, kFunctionCount> kNumericFunctionTable;
extern const std::array<StringFunctionRecord, kFunctionCount> kStringFunctionTable;

Result dispatchNumericFunction(core::Machine& m, std::uint8_t token, Place place);
std::uint16_t dispatchStringFunction(core::Machine& m, std::uint8_t token);

}  // namespace expr
