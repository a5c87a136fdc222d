// The binary operator tables of both contexts and the numeric operations.
#include <algorithm>

#include "decimal/math.h"
#include "core/errors.h"
#include "expr/internal.h"

namespace expr {

using decimal::Decimal;
using decimal::Ordering;
using core::ErrorCode;
using program::Token;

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

Decimal powerOperation(const Decimal& x, const Decimal& y) { return checked(decimal::powerDecimal(x, y)); }
Decimal modOperation(const Decimal& l, const Decimal& r) { return checked(decimal::modDecimal(l, r)); }
Decimal signTransfer(const Decimal& l, const Decimal& r) { return decimal::sgnOperator(l, r); }

namespace {

using Op = NumericOperation;

constexpr OperatorEntry none(std::uint8_t t) { return {static_cast<Token>(t), 0, Op::None}; }

}  // namespace

// Precedence and operation of every token from 0xBD; 0 ends an expression.
constexpr std::array<OperatorEntry, 0x100 - kFirstOperator> kOperatorRows{{
    /* 0xBD */ {Token::Mod, 0x70, Op::Mod},
    none(0xBE), none(0xBF), none(0xC0), none(0xC1), none(0xC2), none(0xC3), none(0xC4), none(0xC5),
    none(0xC6), none(0xC7), none(0xC8), none(0xC9),
    /* 0xCA */ {Token::Sgn, 0x68, Op::SignTransfer},
    none(0xCB), none(0xCC), none(0xCD), none(0xCE), none(0xCF), none(0xD0), none(0xD1), none(0xD2),
    none(0xD3), none(0xD4), none(0xD5), none(0xD6), none(0xD7), none(0xD8), none(0xD9), none(0xDA),
    none(0xDB), none(0xDC), none(0xDD), none(0xDE), none(0xDF), none(0xE0),
    /* 0xE1 */ {Token::Power, 0x80, Op::Power},
    /* 0xE2 */ {Token::Times, 0x70, Op::Times},
    /* 0xE3 */ {Token::Plus, 0x60, Op::Plus},
    none(0xE4),
    /* 0xE5 */ {Token::Minus, 0x60, Op::Minus},
    none(0xE6),
    /* 0xE7 */ {Token::Divide, 0x70, Op::Divide},
    none(0xE8), none(0xE9), none(0xEA),
    /* 0xEB */ {Token::Xor, 0x20, Op::Xor},
    /* 0xEC */ {Token::And, 0x40, Op::And},
    /* 0xED */ {Token::Or, 0x30, Op::Or},
    /* 0xEE */ {Token::Eqv, 0x10, Op::Eqv},
    /* 0xEF */ {Token::GreaterEqual, 0x50, Op::GreaterEqual},
    /* 0xF0 */ {Token::LessEqual, 0x50, Op::LessEqual},
    /* 0xF1 */ {Token::NotEqual, 0x50, Op::NotEqual},
    none(0xF2), none(0xF3),
    /* 0xF4 */ {Token::Less, 0x50, Op::Less},
    /* 0xF5 */ {Token::Equal, 0x50, Op::Equal},
    /* 0xF6 */ {Token::Greater, 0x50, Op::Greater},
    none(0xF7), none(0xF8), none(0xF9), none(0xFA), none(0xFB), none(0xFC), none(0xFD), none(0xFE), none(0xFF),
}};

consteval bool operatorRowsFollowTokens() {
    for (std::size_t i = 0; i < kOperatorRows.size(); ++i) {
        if (static_cast<std::size_t>(kOperatorRows[i].token) != kFirstOperator + i) return false;
        if ((kOperatorRows[i].precedence == 0) != (kOperatorRows[i].run == Op::None)) return false;
    }
    return true;
}
static_assert(operatorRowsFollowTokens(), "kOperatorRows: row i must hold token 0xBD + i");

const std::array<OperatorEntry, 0x100 - kFirstOperator> kOperatorTable = kOperatorRows;

bool isComparison(std::uint8_t t) {
    const OperatorEntry* e = numericOperator(t);
    return e != nullptr && e->precedence == kComparisonPrecedence;
}

bool compareStrings(std::uint8_t comparison, vars::StringLocation left, vars::StringLocation right,
                    const core::Machine& m) {
    // Both runs lie inside one block each, so host pointers reach every byte;
    // memcmp orders bytes as unsigned, as the comparison does.
    const std::uint8_t* l = m.space.data(vars::linearOf(m, left.area, left.offset));
    const std::uint8_t* r = m.space.data(vars::linearOf(m, right.area, right.offset));
    const std::size_t n = std::min(left.length, right.length);
    int order = n == 0 ? 0 : std::memcmp(l, r, n);
    if (order == 0) order = left.length < right.length ? -1 : (left.length > right.length ? 1 : 0);
    switch (static_cast<Token>(comparison)) {
    case Token::Equal: return order == 0;
    case Token::NotEqual: return order != 0;
    case Token::Less: return order < 0;
    case Token::Greater: return order > 0;
    case Token::LessEqual: return order <= 0;
    case Token::GreaterEqual: return order >= 0;
    default: core::raise(ErrorCode::InternalSystem);
    }
}

namespace {

constexpr StringOperatorEntry noString(std::uint8_t t) { return {static_cast<Token>(t), 0, StringOperation::None}; }

}  // namespace

constexpr std::array<StringOperatorEntry, 0x100 - kFirstStringOperator> kStringOperatorRows{{
    /* 0xE2 */ {Token::Times, 8, StringOperation::Replicate},
    /* 0xE3 */ {Token::Plus, 7, StringOperation::Concatenate},
    noString(0xE4),
    /* 0xE5 */ {Token::Minus, 7, StringOperation::Delete},
    noString(0xE6), noString(0xE7), noString(0xE8), noString(0xE9), noString(0xEA),
    /* 0xEB */ {Token::Xor, 2, StringOperation::Xor},
    /* 0xEC */ {Token::And, 4, StringOperation::And},
    /* 0xED */ {Token::Or, 3, StringOperation::Or},
    /* 0xEE */ {Token::Eqv, 1, StringOperation::Eqv},
    noString(0xEF), noString(0xF0), noString(0xF1), noString(0xF2), noString(0xF3), noString(0xF4),
    noString(0xF5), noString(0xF6), noString(0xF7), noString(0xF8),
    /* 0xF9 */ {Token::Match, 5, StringOperation::Match},
    noString(0xFA),
    /* 0xFB */ {Token::Min, 6, StringOperation::Min},
    /* 0xFC */ {Token::Max, 6, StringOperation::Max},
    noString(0xFD), noString(0xFE), noString(0xFF),
}};

consteval bool stringOperatorRowsFollowTokens() {
    for (std::size_t i = 0; i < kStringOperatorRows.size(); ++i) {
        if (static_cast<std::size_t>(kStringOperatorRows[i].token) != kFirstStringOperator + i) return false;
        if ((kStringOperatorRows[i].precedence == 0) != (kStringOperatorRows[i].run == StringOperation::None))
            return false;
    }
    return true;
}
static_assert(stringOperatorRowsFollowTokens(), "kStringOperatorRows: row i must hold token 0xE2 + i");

const std::array<StringOperatorEntry, 0x100 - kFirstStringOperator> kStringOperatorTable = kStringOperatorRows;

}  // namespace expr
