// The two 75-entry function tables, indexed by token - 0xB5, and the
// templates that read a function's arguments before its body runs.
#include "core/errors.h"
#include "expr/internal.h"

namespace expr {

using core::ErrorCode;
using core::raise;
using program::Token;
using core::Machine;

namespace {

void negate(Machine& m) {
    const std::uint16_t top = static_cast<std::uint16_t>(m.stack.top - 1);
    setDataNumber(m, top, decimal::negateDecimal(dataNumber(m, top)));
}

void logicalNot(Machine& m) {
    const std::uint16_t top = static_cast<std::uint16_t>(m.stack.top - 1);
    setDataNumber(m, top, decimal::isZero(dataNumber(m, top)) ? decimal::kOne : decimal::kZero);
}

void complement(Machine& m, std::uint16_t start) {
    std::uint8_t* p = m.space.data(m.memory.dataBase() + start);
    for (std::uint16_t i = 0; i < m.stack.top - start; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
}

using N = NumericTemplate;
using S = StringTemplate;

constexpr NumericFunctionRecord numeric(Token t, N shape, NumericBody body = nullptr) { return {t, shape, body}; }
constexpr NumericFunctionRecord noOperand(std::uint8_t t) { return {static_cast<Token>(t), N::NotAnOperand, nullptr}; }
constexpr StringFunctionRecord string(Token t, S shape, StringBody body = nullptr) { return {t, shape, body}; }
constexpr StringFunctionRecord stringRow(std::uint8_t t, S shape) { return {static_cast<Token>(t), shape, nullptr}; }

// A null body belongs to a built-in function whose body is not in this
// build yet: its arguments are read, then it raises "Internal System".
constexpr std::array<NumericFunctionRecord, kFunctionCount> kNumericRows{{
    numeric(Token::Chr, N::StringInNumeric),
    numeric(Token::Asc, N::OpenParenthesis, ascFunction),
    numeric(Token::Val, N::OpenParenthesis, valFunction),
    numeric(Token::Str, N::StringInNumeric),
    noOperand(0xB9),                                   // NOMARK
    numeric(Token::InputStr, N::StringInNumeric),
    numeric(Token::File, N::OwnSyntax, fileFunction),
    numeric(Token::Frac, N::OneArgument, fracFunction),
    numeric(Token::Mod, N::TwoArguments, modFunction),
    noOperand(0xBE),                                   // SWAP
    numeric(Token::Bits, N::OpenParenthesis, bitsFunction),
    numeric(Token::Acs, N::OneArgument, acsFunction),
    numeric(Token::Asn, N::OneArgument, asnFunction),
    numeric(Token::Log, N::OneArgument, logFunction),
    numeric(Token::Reverse, N::StringInNumeric),
    numeric(Token::Sqr, N::OneArgument, sqrFunction),
    numeric(Token::Trim, N::StringInNumeric),
    numeric(Token::Int, N::OneArgument, intFunction),
    numeric(Token::Ceil, N::OneArgument, ceilFunction),
    numeric(Token::Fix, N::OneArgument, fixFunction),
    numeric(Token::Round, N::FirstArgument, roundFunction),
    numeric(Token::Sgn, N::FirstArgument, sgnFunction),
    numeric(Token::Sin, N::OneArgument, sinFunction),
    numeric(Token::Len, N::OpenParenthesis, lenFunction),
    noOperand(0xCD),                                   // CALL
    numeric(Token::Rnd, N::OneArgument, rndFunction),
    numeric(Token::DiskFree, N::OneArgument, diskFreeFunction),
    numeric(Token::Poly, N::FirstArgument, polyFunction),
    numeric(Token::Tan, N::OneArgument, tanFunction),
    numeric(Token::Atn, N::OneArgument, atnFunction),
    noOperand(0xD3),                                   // SEGMENT
    numeric(Token::Xlate, N::StringInNumeric),
    numeric(Token::Search, N::OpenParenthesis, searchFunction),
    numeric(Token::Index, N::OwnSyntax, indexFunction),
    numeric(Token::Pi, N::OwnSyntax, piFunction),
    numeric(Token::Free, N::OneArgument, freeFunction),
    numeric(Token::Inp, N::OneArgument, inpFunction),
    numeric(Token::Peek, N::OwnSyntax, peekFunction),
    numeric(Token::Abs, N::OneArgument, absFunction),
    numeric(Token::Cos, N::OneArgument, cosFunction),
    numeric(Token::Ln, N::OneArgument, lnFunction),
    numeric(Token::Exp, N::OneArgument, expFunction),
    numeric(Token::Typ, N::OneArgument, typFunction),
    numeric(Token::OpenParen, N::Parenthesised),
    noOperand(0xE1), noOperand(0xE2),                  // ^ *
    numeric(Token::Plus, N::OperandOnly),
    noOperand(0xE4),
    numeric(Token::Minus, N::SingleOperand, negate),
    noOperand(0xE6), noOperand(0xE7),                  // /
    numeric(Token::Rotate, N::StringInNumeric),
    numeric(Token::System, N::OneArgument, systemFunction),
    noOperand(0xEA),
    noOperand(0xEB), noOperand(0xEC), noOperand(0xED), noOperand(0xEE),   // XOR AND OR EQV
    noOperand(0xEF), noOperand(0xF0), noOperand(0xF1), noOperand(0xF2),   // comparisons
    noOperand(0xF3), noOperand(0xF4), noOperand(0xF5), noOperand(0xF6),
    numeric(Token::Not, N::NotOperand, logicalNot),
    noOperand(0xF8),
    numeric(Token::Match, N::OpenParenthesis, matchFunction),
    numeric(Token::OpenBracket, N::OwnSyntax, varptrFunction),         // VARPTR
    numeric(Token::Min, N::FirstArgument, minFunction),
    numeric(Token::Max, N::FirstArgument, maxFunction),
    numeric(Token::Lines, N::OneArgument, linesFunction),
    numeric(Token::Pos, N::OneArgument, posFunction),
    noOperand(0xFF),
}};

constexpr std::array<StringFunctionRecord, kFunctionCount> kStringRows{{
    string(Token::Chr, S::StringFunction, chrFunction),
    stringRow(0xB6, S::NumericFunction), stringRow(0xB7, S::NumericFunction),   // ASC VAL
    string(Token::Str, S::StringFunction, strFunction),
    stringRow(0xB9, S::Operator),                                               // NOMARK
    string(Token::InputStr, S::StringFunction, inputFunction),
    stringRow(0xBB, S::NumericFunction), stringRow(0xBC, S::NumericFunction),   // FILE FRAC
    stringRow(0xBD, S::NumericFunction), stringRow(0xBE, S::NumericFunction),   // MOD SWAP
    stringRow(0xBF, S::NumericFunction), stringRow(0xC0, S::NumericFunction),   // BITS ACS
    stringRow(0xC1, S::NumericFunction), stringRow(0xC2, S::NumericFunction),   // ASN LOG
    string(Token::Reverse, S::StringFunction, reverseFunction),
    stringRow(0xC4, S::NumericFunction),                                        // SQR
    string(Token::Trim, S::StringFunction, trimFunction),
    stringRow(0xC6, S::NumericFunction), stringRow(0xC7, S::NumericFunction),   // INT CEIL
    stringRow(0xC8, S::NumericFunction), stringRow(0xC9, S::NumericFunction),   // FIX ROUND
    stringRow(0xCA, S::NumericFunction), stringRow(0xCB, S::NumericFunction),   // SGN SIN
    stringRow(0xCC, S::NumericFunction),                                        // LEN
    stringRow(0xCD, S::Operator),                                               // CALL
    stringRow(0xCE, S::NumericFunction), stringRow(0xCF, S::NumericFunction),   // RND DISKFREE
    stringRow(0xD0, S::NumericFunction), stringRow(0xD1, S::NumericFunction),   // POLY TAN
    stringRow(0xD2, S::NumericFunction), stringRow(0xD3, S::NumericFunction),   // ATN SEGMENT
    string(Token::Xlate, S::StringFunction, xlateFunction),
    stringRow(0xD5, S::NumericFunction), stringRow(0xD6, S::NumericFunction),   // SEARCH INDEX
    stringRow(0xD7, S::NumericFunction), stringRow(0xD8, S::NumericFunction),   // PI FREE
    string(Token::Inp, S::StringFunction, inpStringFunction),
    stringRow(0xDA, S::NumericFunction), stringRow(0xDB, S::NumericFunction),   // PEEK ABS
    stringRow(0xDC, S::NumericFunction), stringRow(0xDD, S::NumericFunction),   // COS LN
    stringRow(0xDE, S::NumericFunction), stringRow(0xDF, S::NumericFunction),   // EXP TYP
    string(Token::OpenParen, S::Parenthesised),
    stringRow(0xE1, S::Operator), stringRow(0xE2, S::Operator), stringRow(0xE3, S::Operator),
    stringRow(0xE4, S::Other),
    stringRow(0xE5, S::Operator),
    stringRow(0xE6, S::Other),
    stringRow(0xE7, S::Operator),
    string(Token::Rotate, S::StringFunction, rotateFunction),
    stringRow(0xE9, S::Operator),                                               // SYSTEM
    stringRow(0xEA, S::Operator),
    stringRow(0xEB, S::Operator), stringRow(0xEC, S::Operator), stringRow(0xED, S::Operator),
    stringRow(0xEE, S::Operator), stringRow(0xEF, S::Operator), stringRow(0xF0, S::Operator),
    stringRow(0xF1, S::Operator), stringRow(0xF2, S::Operator), stringRow(0xF3, S::Operator),
    stringRow(0xF4, S::Operator), stringRow(0xF5, S::Operator), stringRow(0xF6, S::Operator),
    string(Token::Not, S::StringNot),
    stringRow(0xF8, S::Other),
    stringRow(0xF9, S::NumericFunction), stringRow(0xFA, S::NumericFunction),   // MATCH VARPTR
    stringRow(0xFB, S::NumericFunction), stringRow(0xFC, S::NumericFunction),   // MIN MAX
    stringRow(0xFD, S::NumericFunction), stringRow(0xFE, S::NumericFunction),   // LINES POS
    stringRow(0xFF, S::Other),
}};

template <typename Rows>
consteval bool functionRowsFollowTokens(const Rows& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].token) != kFirstFunction + i) return false;
    return true;
}
static_assert(functionRowsFollowTokens(kNumericRows), "kNumericRows: row i must hold token 0xB5 + i");
static_assert(functionRowsFollowTokens(kStringRows), "kStringRows: row i must hold token 0xB5 + i");

void runBody(Machine& m, NumericBody body) {
    if (body == nullptr) raise(ErrorCode::InternalSystem);
    body(m);
}

}  // namespace

const std::array<NumericFunctionRecord, kFunctionCount> kNumericFunctionTable = kNumericRows;
const std::array<StringFunctionRecord, kFunctionCount> kStringFunctionTable = kStringRows;

Result dispatchNumericFunction(Machine& m, std::uint8_t token, Place place) {
    const NumericFunctionRecord& f = kNumericFunctionTable[token - kFirstFunction];
    switch (f.shape) {
    case N::OneArgument:
        if (matchOpenParen(m)) {
            evaluateNumeric(m);
            expectCloseParen(m);
        } else {
            (void)operand(m, Place::Plain);
        }
        runBody(m, f.body);
        break;
    case N::TwoArguments:
        expectOpenParen(m);
        evaluateNumeric(m);
        expectComma(m);
        evaluateNumeric(m);
        expectCloseParen(m);
        runBody(m, f.body);
        break;
    case N::FirstArgument:
        expectOpenParen(m);
        evaluateNumeric(m);
        runBody(m, f.body);
        break;
    case N::OpenParenthesis:
        expectOpenParen(m);
        runBody(m, f.body);
        break;
    case N::SingleOperand:
        (void)operand(m, Place::Plain);
        runBody(m, f.body);
        break;
    case N::OperandOnly:
        (void)operand(m, Place::Plain);
        break;
    case N::Parenthesised:
        if (climb(m, kExpressionBase, Place::AfterParen).outcome != Outcome::ParenClosed) expectCloseParen(m);
        break;
    case N::NotOperand: {
        const Result r = climb(m, kNotBase, place == Place::StartOfAny ? Place::StartOfAny : Place::Plain);
        if (r.outcome == Outcome::String) {
            complement(m, r.start);
            return r;
        }
        runBody(m, f.body);
        break;
    }
    case N::StringInNumeric:
        --m.program.textPointer;
        return stringInNumeric(m, place);
    case N::OwnSyntax:
        runBody(m, f.body);
        break;
    case N::NotAnOperand:
        raise(ErrorCode::OutOfContext);
    }
    return {Outcome::Number};
}

std::uint16_t dispatchStringFunction(Machine& m, std::uint8_t token) {
    const StringFunctionRecord& f = kStringFunctionTable[token - kFirstFunction];
    const std::uint16_t start = m.stack.top;
    switch (f.shape) {
    case S::StringFunction:
        expectOpenParen(m);
        if (f.body == nullptr) raise(ErrorCode::InternalSystem);
        (void)f.body(m);
        expectCloseParen(m);
        break;
    case S::Parenthesised:
        (void)evaluateString(m, 0);
        expectCloseParen(m);
        break;
    case S::StringNot:
        (void)evaluateString(m, 4);
        complement(m, start);
        break;
    case S::NumericFunction: raise(ErrorCode::Type);
    case S::Operator: raise(ErrorCode::OutOfContext);
    case S::Other: raise(ErrorCode::Syntax);
    }
    return static_cast<std::uint16_t>(m.stack.top - start);
}

}  // namespace expr
