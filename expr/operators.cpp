// The binary operator tables of both contexts and the numeric operations.
#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "decimal/math.h"
#include "expr/internal.h"

namespace expr {

using decimal::Decimal;
using decimal::Ordering;
using core::ErrorCode;
using program::Token;

// Turns decimal status codes into language errors and builds the operator tables that evaluators
// index by token byte. Each table starts as a short list, which rowsByToken spreads over every
// byte from its first operator up; compile-time checks then guard the layout before the extern
// copies are defined. The comparison helpers rest on the same tokens and precedences. In the
// status switch no case breaks, so it relies on raise not returning; a status outside the listed
// ones ends as InternalSystem.
void raiseOnStatus(decimal::DecStatus status) {
    switch (status) {
    case decimal::DecStatus::Ok: return;
    case decimal::DecStatus::Overflow: core::raise(ErrorCode::NumericOverflow);
    case decimal::DecStatus::DivisionByZero: core::raise(ErrorCode::DivisionByZero);
    case decimal::DecStatus::OutOfBounds: core::raise(ErrorCode::OutOfBounds);
    case decimal::DecStatus::Format: core::raise(ErrorCode::Format);
    }
    core::raise(ErrorCode::InternalSystem);
}

namespace {

using Op = NumericOperation;

// Keeps the byte as its token even where no operator exists, because operatorRowsFollowTokens
// compares every row's token with its index.
constexpr OperatorEntry none(std::uint8_t t) { return {static_cast<Token>(t), 0, Op::None}; }

}  // namespace

// The binary operators in a numeric expression, with their precedence.
constexpr OperatorEntry kOperators[] = {
    {Token::Mod, 0x70, Op::Mod},
    {Token::Sgn, 0x68, Op::SignTransfer},
    {Token::Power, 0x80, Op::Power},
    {Token::Times, 0x70, Op::Times},
    {Token::Plus, 0x60, Op::Plus},
    {Token::Minus, 0x60, Op::Minus},
    {Token::Divide, 0x70, Op::Divide},
    {Token::Xor, 0x20, Op::Xor},
    {Token::And, 0x40, Op::And},
    {Token::Or, 0x30, Op::Or},
    {Token::Eqv, 0x10, Op::Eqv},
    {Token::GreaterEqual, 0x50, Op::GreaterEqual},
    {Token::LessEqual, 0x50, Op::LessEqual},
    {Token::NotEqual, 0x50, Op::NotEqual},
    {Token::Less, 0x50, Op::Less},
    {Token::Equal, 0x50, Op::Equal},
    {Token::Greater, 0x50, Op::Greater},
};

// Every byte from the first operator token up, with its operator or with
// none: precedence 0 ends an expression.
constexpr auto kOperatorRows = rowsByToken<OperatorEntry, 0x100 - kFirstOperator>(kFirstOperator, kOperators, none);

consteval bool operatorRowsFollowTokens() {
    for (std::size_t i = 0; i < kOperatorRows.size(); ++i) {
        if (static_cast<std::size_t>(kOperatorRows[i].token) != kFirstOperator + i) return false;
        // Precedence 0 and None must go together: the climb stops on the first and dispatches on
        // the second. List each token once, since a later duplicate replaces the earlier row and
        // still passes here.
        if ((kOperatorRows[i].precedence == 0) != (kOperatorRows[i].run == Op::None)) return false;
    }
    return true;
}
static_assert(operatorRowsFollowTokens(), "kOperatorRows: row i must hold token kFirstOperator + i");

const std::array<OperatorEntry, 0x100 - kFirstOperator> kOperatorTable = kOperatorRows;

// Tests the precedence, not the token, so a new operator listed at 0x50 would count as a
// comparison too, and relationHolds would raise on it. Plus, at 0x60, gives false, as does a byte
// below kFirstOperator, which has no row.
bool isComparison(std::uint8_t t) {
    const OperatorEntry* e = numericOperator(t);
    return e != nullptr && e->precedence == kComparisonPrecedence;
}

// Lengths count only when the common prefix is equal: "AB" against "ABC" gives order -1, so Less
// holds and Equal does not. With an empty side no byte is read.
bool compareStrings(std::uint8_t comparison, vars::StringLocation left, vars::StringLocation right,
                    const core::Machine& m) {
    // Both runs lie inside one block each, so host pointers reach every byte.
    return compareBytes(comparison, m.space.data(vars::linearOf(m, left.area, left.offset)), left.length,
                        m.space.data(vars::linearOf(m, right.area, right.offset)), right.length);
}

namespace {

constexpr StringOperatorEntry noString(std::uint8_t t) { return {static_cast<Token>(t), 0, StringOperation::None}; }

}  // namespace

// The binary operators in a string expression, with their precedence.
constexpr StringOperatorEntry kStringOperators[] = {
    {Token::Times, 8, StringOperation::Replicate},
    {Token::Plus, 7, StringOperation::Concatenate},
    {Token::Minus, 7, StringOperation::Delete},
    {Token::Xor, 2, StringOperation::Xor},
    {Token::And, 4, StringOperation::And},
    {Token::Or, 3, StringOperation::Or},
    {Token::Eqv, 1, StringOperation::Eqv},
    {Token::Match, 5, StringOperation::Match},
    {Token::Min, 6, StringOperation::Min},
    {Token::Max, 6, StringOperation::Max},
};

constexpr auto kStringOperatorRows =
    rowsByToken<StringOperatorEntry, 0x100 - kFirstStringOperator>(kFirstStringOperator, kStringOperators, noString);

consteval bool stringOperatorRowsFollowTokens() {
    for (std::size_t i = 0; i < kStringOperatorRows.size(); ++i) {
        if (static_cast<std::size_t>(kStringOperatorRows[i].token) != kFirstStringOperator + i) return false;
        // Same pairing as in the numeric table, on a separate scale of 1 to 8. endsStringTerm
        // stops at a precedence equal to base, so with base 7 a following Plus or Minus ends the
        // term, while Times at 8 goes on.
        if ((kStringOperatorRows[i].precedence == 0) != (kStringOperatorRows[i].run == StringOperation::None))
            return false;
    }
    return true;
}
static_assert(stringOperatorRowsFollowTokens(), "kStringOperatorRows: row i must hold token kFirstStringOperator + i");

const std::array<StringOperatorEntry, 0x100 - kFirstStringOperator> kStringOperatorTable = kStringOperatorRows;

}  // namespace expr
