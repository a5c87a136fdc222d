// expr/internal.h: what the evaluators, the operator tables and the function
// tables share inside expr/; nothing outside expr/ includes it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "expr/expr.h"
#include "program/tokens.h"

namespace expr {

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
Result climb(startup::Machine& m, std::uint8_t base, Place place);
// Steps 3-4 of the climb: the left operand is on the stack.
void continueNumeric(startup::Machine& m, std::uint8_t base);
Result operand(startup::Machine& m, Place place);
// The string-in-numeric rules, the text pointer at a string operand.
Result stringInNumeric(startup::Machine& m, Place place);
// The same with the first operand already pushed from start.
Result finishStringTerm(startup::Machine& m, std::uint16_t start, Place place);
// String climbing, the left operand pushed from start.
void continueString(startup::Machine& m, std::uint16_t start, std::uint8_t base);
// A quoted literal at the text pointer, pushed; returns its length.
std::uint16_t pushStringLiteral(startup::Machine& m);

// ---- hot paths ----

// An entry's key and link, then its 8 value bytes: the top byte's distance.
inline constexpr std::uint16_t kEntryNumberTop = 3 + 7;

// A plain numeric scalar's value, by its top byte: the lookup cache's hit
// inline, anything else through the full lookup.
[[gnu::always_inline]] inline std::uint16_t scalarNumber(startup::Machine& m, std::uint8_t letter,
                                                         std::uint8_t attribute) {
    const auto* e = m.variableLookup.hit(m.space.data(m.memory.variablesBase()), letter, attribute);
    if (e != nullptr) [[likely]]
        return static_cast<std::uint16_t>(e->entry + kEntryNumberTop);
    return vars::numericVariable(m, letter, attribute);
}

// Numbers by their top byte as one 8-byte host copy. A block's base plus any
// 16-bit offset lies inside the address space, so no wrap test is needed.
[[nodiscard]] inline decimal::Decimal blockNumber(const startup::Machine& m, std::uint32_t base, std::uint16_t top) {
    decimal::Decimal d;
    std::memcpy(d.bytes.data(), m.space.data(base + top - 7), kNumberSize);
    return d;
}
inline void setBlockNumber(startup::Machine& m, std::uint32_t base, std::uint16_t top, const decimal::Decimal& d) {
    std::memcpy(m.space.data(base + top - 7), d.bytes.data(), kNumberSize);
}

// pushDecimal with the host copy; the address is taken after the
// reservation, which may move the block.
inline void pushValue(startup::Machine& m, const decimal::Decimal& d) {
    const std::uint16_t at = reserve(m, kNumberSize);
    setBlockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(at + 7), d);
}

// The value of a numeric expression (evaluateNumericValue, read at once).
[[nodiscard]] decimal::Decimal numericValue(startup::Machine& m);

// The end of a plain operand at p, a numeric scalar or a literal, as the
// climb's operand would read it; 0 for anything else. A literal's value is
// given, and put into the literal cache as the climb's operand would.
std::uint16_t plainOperandEnd(startup::Machine& m, std::uint16_t p, decimal::Decimal* literal = nullptr);

// A user function's call, the TextPointer just after its name: the body
// runs and its value is pushed, 8 bytes or a string from the stack top found.
void callUserFunction(startup::Machine& m, std::uint8_t letter, std::uint8_t attribute);

// ---- operator tables ----

inline constexpr std::uint8_t kComparisonPrecedence = 0x50;
inline constexpr std::uint8_t kFirstOperator = 0xBD;
inline constexpr std::uint8_t kFirstStringOperator = 0xE2;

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

[[nodiscard]] inline const OperatorEntry* numericOperator(std::uint8_t t) {
    return t < kFirstOperator ? nullptr : &kOperatorTable[t - kFirstOperator];
}
// The precedence of any byte: 0 for all that end an expression.
[[nodiscard]] inline std::uint8_t operatorPrecedence(std::uint8_t t) {
    return t < kFirstOperator ? 0 : kOperatorTable[t - kFirstOperator].precedence;
}
// The operations out of line: those of the math library.
[[nodiscard]] decimal::Decimal powerOperation(const decimal::Decimal& x, const decimal::Decimal& y);
[[nodiscard]] decimal::Decimal modOperation(const decimal::Decimal& l, const decimal::Decimal& r);
[[nodiscard]] decimal::Decimal signTransfer(const decimal::Decimal& l, const decimal::Decimal& r);
[[nodiscard]] bool isComparison(std::uint8_t t);
[[nodiscard]] bool compareStrings(std::uint8_t comparison, vars::StringLocation left, vars::StringLocation right,
                                  const startup::Machine& m);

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
[[nodiscard]] inline bool endsStringTerm(const startup::Machine& m, std::uint8_t base) {
    const std::uint8_t t = peekToken(m);
    if (t < kFirstStringOperator) return true;
    const std::uint8_t precedence = kStringOperatorTable[t - kFirstStringOperator].precedence;
    return precedence == 0 || precedence <= base;
}


// ---- function tables (expr/functions.cpp) ----

inline constexpr std::uint8_t kFirstFunction = 0xB5;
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
using NumericBody = void (*)(startup::Machine& m);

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
using StringBody = std::uint16_t (*)(startup::Machine& m);

struct StringFunctionRecord {
    program::Token token;
    StringTemplate shape;
    StringBody body;
};

// ---- function bodies (expr/fn_numeric.cpp, expr/fn_string.cpp, expr/fn_system.cpp) ----

void sqrFunction(startup::Machine& m);
void logFunction(startup::Machine& m);
void lnFunction(startup::Machine& m);
void expFunction(startup::Machine& m);
void sinFunction(startup::Machine& m);
void cosFunction(startup::Machine& m);
void tanFunction(startup::Machine& m);
void atnFunction(startup::Machine& m);
void asnFunction(startup::Machine& m);
void acsFunction(startup::Machine& m);
void piFunction(startup::Machine& m);
void intFunction(startup::Machine& m);
void ceilFunction(startup::Machine& m);
void fixFunction(startup::Machine& m);
void fracFunction(startup::Machine& m);
void absFunction(startup::Machine& m);
void modFunction(startup::Machine& m);
void roundFunction(startup::Machine& m);
void sgnFunction(startup::Machine& m);
void minFunction(startup::Machine& m);
void maxFunction(startup::Machine& m);
void indexFunction(startup::Machine& m);
void rndFunction(startup::Machine& m);
void polyFunction(startup::Machine& m);
void inpFunction(startup::Machine& m);
void varptrFunction(startup::Machine& m);
void freeFunction(startup::Machine& m);
void fileFunction(startup::Machine& m);
void typFunction(startup::Machine& m);
void diskFreeFunction(startup::Machine& m);
// expr/fn_system.cpp
void peekFunction(startup::Machine& m);
void posFunction(startup::Machine& m);
void linesFunction(startup::Machine& m);
void systemFunction(startup::Machine& m);

void ascFunction(startup::Machine& m);
void lenFunction(startup::Machine& m);
void valFunction(startup::Machine& m);
void matchFunction(startup::Machine& m);
void searchFunction(startup::Machine& m);
void bitsFunction(startup::Machine& m);

std::uint16_t chrFunction(startup::Machine& m);
std::uint16_t strFunction(startup::Machine& m);
std::uint16_t inputFunction(startup::Machine& m);
std::uint16_t reverseFunction(startup::Machine& m);
std::uint16_t trimFunction(startup::Machine& m);
std::uint16_t xlateFunction(startup::Machine& m);
std::uint16_t inpStringFunction(startup::Machine& m);
std::uint16_t rotateFunction(startup::Machine& m);

extern const std::array<NumericFunctionRecord, kFunctionCount> kNumericFunctionTable;
extern const std::array<StringFunctionRecord, kFunctionCount> kStringFunctionTable;

Result dispatchNumericFunction(startup::Machine& m, std::uint8_t token, Place place);
std::uint16_t dispatchStringFunction(startup::Machine& m, std::uint8_t token);

}  // namespace expr
