// core/expr_state.h: the evaluator's state: the run-time stack's levels, the depth budget, the built-in functions' state and the expression, literal and range caches.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/text_cache.h"
#include "core/vars_state.h"
#include "decimal/decimal.h"
#include "decimal/math.h"
#include "decimal/unpacked.h"
#include "decimal/whole.h"

namespace expr {

// The run-time stack's levels, offsets in the data segment.
struct StackState {
    std::uint16_t top = 0;
    std::uint16_t mark = 0;
};

// Expression evaluation: how much of the depth budget the evaluations in
// progress hold (expr/run_stack.h), and the user-function calls in progress
// (expr/user_function.cpp): the type byte of the innermost one's frame (0
// while none runs) and how many there are.
struct ExpressionState {
    std::uint16_t depthUsed = 0;
    std::uint16_t callFrame = 0;
    std::uint16_t callDepth = 0;
    // User-function calls begun, ever: while it stays, no statement ran, so
    // no variable changed (no built-in function writes one).
    std::uint32_t callsBegun = 0;
};

// The last sum of a number and a small whole literal that added the literal
// to its units digit alone (expr/sum_memo.h): the sum's bytes as they lie
// (a positive well-formed number whose units digit is in its mantissa), the
// literal's, and the literal, the units digit's mask and the highest units
// digit that takes it without a carry, each at the units digit's place among
// those bytes. A pure fact of the arithmetic, so nothing that writes a
// variable or the text needs to forget it; only the quick forms, off with the
// caches, read it. The defaults match no bytes' units digit. It is filled
// only from a sum whose left operand is a sum given before, so that X + 3
// over a counter that something else moves costs no filling.
struct SumMemo {
    std::uint64_t sum = ~std::uint64_t{0};
    std::uint64_t literal = 0;
    std::uint64_t add = 0;
    std::uint64_t digitMask = ~std::uint64_t{0};
    std::uint64_t most = 0;
    std::uint64_t missed = ~std::uint64_t{0};   // the last sum the memo did not give
};

// The built-in functions' own state: the random generator's three bytes
// (reset when a run starts) and the position INDEX reports, which MIN, MAX
// and SEARCH set.
struct FunctionState {
    decimal::RandomState random = decimal::kRandomStart;
    std::uint16_t lastPosition = 0;
};

// The value of each numeric literal the evaluator has read, by the literal's
// offset in the program text, with the offset just after it.
struct LiteralEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    std::uint16_t next = 0;
    decimal::Decimal value{};
};
struct LiteralCache : core::TextTable<LiteralEntry, 4096> {};

// Numeric expressions already read once, by the offset where they start: those
// made only of plain numeric scalars, numeric literals, elements of numeric
// arrays by plain subscripts, one-argument functions of one plain operand in
// parentheses, binary operators and parentheses. An entry keeps the operands
// in order, each with the offset just after it, and the steps that run them:
// each step takes the next operand or applies an operation to the two values
// on top, in the order the climb would, with the text pointer where the climb
// has it then. An entry of no operands marks a text that does not have that
// form. The evaluator runs an entry with the same variable lookups,
// operations and stack bytes as the climb.
enum class ExpressionKind : std::uint8_t { Literal, Scalar, Element, Function };

struct ExpressionOperand {
    decimal::Decimal value{};   // a literal's value, or a function's literal argument
    std::uint16_t after = 0;    // the text offset just after the operand
    std::uint16_t inner = 0;    // where an element's subscript or a function's argument starts
    ExpressionKind kind = ExpressionKind::Literal;
    std::uint8_t name = 0;        // a variable's letter, or a function's token
    std::uint8_t attribute = 0;   // a variable's, with the parenthesis bit for an element
    std::uint8_t argumentLetter = 0;   // a function's scalar argument; 0 for a literal one
    std::uint8_t argumentAttribute = 0;
    std::uint8_t pure = 0;   // a function's pure form (expr::pureFunctions), 1 up; 0: none
    // The scalar's, or the function's scalar argument's, place in the
    // variable lookup cache (VariableLookupCache::nameOf).
    std::uint16_t nameIndex = 0;
    std::uint8_t nameChain = 0;
    // A literal's value in the binary working form, for chains that run on it.
    decimal::detail::Unpacked unpacked{};
    // A literal's value as a binary integer (decimal::wholeOf), for the forms
    // that are not chains.
    std::int64_t whole = decimal::kNotWhole;
};
inline constexpr std::size_t kMostCachedOperands = 6;
inline constexpr std::uint8_t kOperandStep = 255;   // a step that takes the next operand, no operation
// The forms the evaluator runs in small functions of their own: an arithmetic
// operation on two literals or scalars, a lone one-argument function of a
// plain argument whose body is a number function, a lone scalar, a lone
// literal, none in parentheses; a sum or difference with a product, of any
// operands, parentheses or not; and every other form that is not a chain, run
// by its steps.
enum class QuickForm : std::uint8_t {
    None, Plus, Minus, Times, Divide, Power, Function, Scalar,
    SumOfProduct, DifferenceOfProduct,           // x + y * z, x - y * z
    ScalarPlusElements, ScalarMinusElements,     // the same, x a scalar, y and z elements
    Steps,
    Literal
};
struct ExpressionStep {
    std::uint8_t operation = kOperandStep;   // a NumericOperation, or kOperandStep
    std::uint16_t pointer = 0;               // the text pointer while an operation runs
};
struct ExpressionEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    std::uint16_t end = 0;           // the text pointer after the whole expression
    std::uint8_t count = 0;          // operands; 0: not of this form
    std::uint8_t steps = 0;
    std::uint8_t slots = 0;          // the most values on the stack at once
    std::uint8_t depth = 0;          // the most of the depth budget the climb would hold
    bool loneVariable = false;       // one operand, a scalar or an element, in no parentheses
    bool chain = false;              // each operation at once after its right operand
    bool comparison = false;         // a chain of two operands, plain or an element first, and a comparison
    bool unpackedChain = false;      // a chain of + - * / alone, run in the binary working form
    bool wholeSteps = false;         // not a chain, and some operation may run on whole numbers in binary
    QuickForm quick = QuickForm::None;
    std::array<std::uint8_t, kMostCachedOperands - 1> operations{};   // a chain's, in order
    std::array<ExpressionOperand, kMostCachedOperands> operands{};
    std::array<ExpressionStep, 2 * kMostCachedOperands - 1> program{};
};
struct ExpressionCache : core::TextTable<ExpressionEntry, 2048> {
    using Kind = ExpressionKind;
    using Operand = ExpressionOperand;
    using Step = ExpressionStep;
    static constexpr std::size_t kMostOperands = kMostCachedOperands;
};

// Substring ranges already read once, by the offset just after their '(':
// those of the shapes "a:b)", "a,b)", "a:)" and "a)", a and b plain numeric
// scalars, literals or expressions of a cached form (ExpressionCache). The
// range reader runs an entry with the same fetches, the same text pointer at
// each one and the same bytes left above the stack as its own reading of the
// text.
struct RangeArgument {
    decimal::Decimal value{};   // a literal's value
    std::uint16_t end = 0;      // the text offset just after the argument
    std::uint16_t whole = 0;    // a literal's value as an unsigned, when it has one
    bool hasWhole = false;
    std::uint8_t letter = 0;    // a scalar's name; 0 for a literal or an expression
    std::uint8_t attribute = 0;
    bool expression = false;    // evaluated as any other argument, through its cached form
    vars::VariableLookupCache::Name place{};   // a scalar's, in the variable lookup cache
};
enum class RangeShape : std::uint8_t { None, Count, Last, One, ToEnd };
struct RangeEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    RangeShape shape = RangeShape::None;   // None: not of these shapes
    RangeArgument first;
    RangeArgument second;   // Count and Last only
};
struct RangeCache : core::TextTable<RangeEntry, 1024> {};

// Elements of numeric arrays already read once, by the offset of their first
// subscript: those of one or two subscripts, each a plain numeric scalar, a
// literal, or a scalar and a literal added or subtracted (either first). The
// element reader answers an entry only where every lookup hits the variable
// lookup cache and every check passes, so that nothing can be raised;
// anything else it reads from the text as ever.
struct ElementSubscript {
    std::uint16_t whole = 0;      // a literal's value as an unsigned, when it has one
    std::uint16_t seenValue = 0;  // the value of the entry's seen bytes
    vars::VariableLookupCache::Name place{};   // a scalar's (a sum's), in the variable lookup cache
    bool hasWhole = false;
    std::uint8_t letter = 0;      // a plain scalar's name; 0 for a literal and a sum
    std::uint8_t attribute = 0;
    // A sum's (to the commoner reading, a literal of no whole value): whether
    // it is one, a difference, with the literal first, its scalar's name, the
    // literal and its value where it is a whole number below 65536; and once
    // read (known), the result for the scalar's bytes in the entry's seen,
    // and its value in seenValue.
    bool sum = false;
    bool minus = false;
    bool literalFirst = false;
    std::uint8_t sumLetter = 0;
    std::uint8_t sumAttribute = 0;
    bool wholeOperand = false;
    bool known = false;
    std::uint16_t operandWhole = 0;
    decimal::Decimal operand{};
    decimal::Decimal result{};
};
struct ElementEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    std::uint16_t end = 0;        // the text offset just after the ')'; 0: not of this form
    vars::VariableLookupCache::Name array{};   // the array's name (just before the offset)
    std::uint8_t count = 0;       // subscripts, 1 or 2
    bool literal = false;         // a literal among them: the last one's bytes stay above the stack
    decimal::Decimal lastLiteral{};
    std::array<ElementSubscript, 2> subscripts{};
    // A scalar subscript's bytes when last converted, and their value (in
    // elements of two subscripts only): a loop's outer variable is converted
    // once for its inner loop. All zero bytes are zero. A sum's scalar's
    // bytes when last read (its known).
    std::array<std::uint64_t, 2> seen{};
    // The depth a sum's climb charges beyond the fetch's (the most of them);
    // 0: no sum among them. A sum takes two stack slots.
    std::uint8_t sumDepth = 0;
    std::array<std::uint8_t, 7> spare{};
};
static_assert(sizeof(ElementEntry) == 128, "two cache lines, and a shift for the slot's address");
struct ElementCache : core::TextTable<ElementEntry, 1024> {
    // The last bytes converted for any entry's seen, and their value.
    std::uint64_t lastSeen = 0;
    std::uint16_t lastSeenValue = 0;
};

}  // namespace expr
