// The two 75-entry function tables, indexed by token - kFirstFunction, and the
// templates that read a function's arguments before its body runs.
#include "core/errors.h"
#include "expr/internal.h"

namespace expr {

using core::ErrorCode;
using core::raise;
using program::Token;
using core::Machine;

namespace {

// Works in place: a stacked number is addressed by its last byte, top - 1, so the operand is
// overwritten where it lies and the stack top does not move.
void negate(Machine& m) {
    const std::uint16_t top = static_cast<std::uint16_t>(m.stack.top - 1);
    setDataNumber(m, top, decimal::negateDecimal(dataNumber(m, top)));
}

// Only a numeric operand comes here; dispatchNumericFunction sends a string operand of NOT to
// complement instead. Zero becomes one and every other value becomes zero, so applying it twice
// gives 0 or 1 and not the first value.
void logicalNot(Machine& m) {
    const std::uint16_t top = static_cast<std::uint16_t>(m.stack.top - 1);
    setDataNumber(m, top, decimal::isZero(dataNumber(m, top)) ? decimal::kOne : decimal::kZero);
}

// Inverts every byte from start up to the stack top, so the string must be the last thing on the
// stack. 0x41 becomes 0xBE, and an empty string (start equal to the top) is left as it is. Both
// dispatchers use it for NOT on strings.
void complement(Machine& m, std::uint16_t start) {
    std::uint8_t* p = m.space.data(m.memory.dataBase() + start);
    for (std::uint16_t i = 0; i < m.stack.top - start; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
}

using N = NumericTemplate;
using S = StringTemplate;

// The body may also be left out for shapes that never reach runBody, such as StringInNumeric,
// Parenthesised and OperandOnly; for those a null body raises nothing.
constexpr NumericFunctionRecord numeric(Token t, N shape, NumericBody body = nullptr) { return {t, shape, body}; }
constexpr StringFunctionRecord string(Token t, S shape, StringBody body = nullptr) { return {t, shape, body}; }

// The rows of the tokens that are functions, or that open a term, in a
// numeric expression. A null body belongs to a built-in function whose body
// is not in this build yet: its arguments are read, then it raises
// "Internal System". Every other byte from the first function token up is
// no operand there.
constexpr NumericFunctionRecord kNumericFunctions[] = {
    numeric(Token::Chr, N::StringInNumeric),
    numeric(Token::Asc, N::OpenParenthesis, ascFunction),
    numeric(Token::Val, N::OpenParenthesis, valFunction),
    numeric(Token::Str, N::StringInNumeric),
    numeric(Token::InputStr, N::StringInNumeric),
    numeric(Token::File, N::OwnSyntax, fileFunction),
    numeric(Token::Frac, N::OneArgument, fracFunction),
    numeric(Token::Mod, N::TwoArguments, modFunction),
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
    numeric(Token::Rnd, N::OneArgument, rndFunction),
    numeric(Token::DiskFree, N::OneArgument, diskFreeFunction),
    numeric(Token::Poly, N::FirstArgument, polyFunction),
    numeric(Token::Tan, N::OneArgument, tanFunction),
    numeric(Token::Atn, N::OneArgument, atnFunction),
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
    numeric(Token::Plus, N::OperandOnly),
    numeric(Token::Minus, N::SingleOperand, negate),
    numeric(Token::Rotate, N::StringInNumeric),
    numeric(Token::System, N::OneArgument, systemFunction),
    numeric(Token::Not, N::NotOperand, logicalNot),
    numeric(Token::Match, N::OpenParenthesis, matchFunction),
    numeric(Token::OpenBracket, N::OwnSyntax, varptrFunction),         // VARPTR
    numeric(Token::Min, N::FirstArgument, minFunction),
    numeric(Token::Max, N::FirstArgument, maxFunction),
    numeric(Token::Lines, N::OneArgument, linesFunction),
    numeric(Token::Pos, N::OneArgument, posFunction),
};

// The rows of the string functions, and of the tokens that open a term, in
// a string expression.
constexpr StringFunctionRecord kStringFunctions[] = {
    string(Token::Chr, S::StringFunction, chrFunction),
    string(Token::Str, S::StringFunction, strFunction),
    string(Token::InputStr, S::StringFunction, inputFunction),
    string(Token::Reverse, S::StringFunction, reverseFunction),
    string(Token::Trim, S::StringFunction, trimFunction),
    string(Token::Xlate, S::StringFunction, xlateFunction),
    string(Token::Inp, S::StringFunction, inpStringFunction),
    string(Token::OpenParen, S::Parenthesised),
    string(Token::Rotate, S::StringFunction, rotateFunction),
    string(Token::Not, S::StringNot),
};

// What a string expression makes of the other bytes: a numeric function is
// "Type" unless listed here; tokens that stand between operands, and three
// bytes no token uses, are "Out of Context"; the rest "Syntax".
constexpr Token kOperatorLikeTokens[] = {
    Token::NoMark, Token::Call, Token::Power, Token::Times, Token::Plus, Token::Minus, Token::Divide,
    Token::System, Token::Xor, Token::And, Token::Or, Token::Eqv, Token::GreaterEqual, Token::LessEqual,
    Token::NotEqual, Token::Less, Token::Equal, Token::Greater,
};
constexpr std::uint8_t kOperatorLikeUnusedBytes[] = {0xEA, 0xF2, 0xF3};
// Without this list these bytes would keep the default NumericFunction shape and raise "Type"
// instead of "Syntax".
constexpr std::uint8_t kOtherUnusedBytes[] = {0xE4, 0xE6, 0xF8};

// The token must not lie below kFirstFunction: the difference would wrap to a huge index. While
// kStringRows is built, such an index stops the compilation.
constexpr std::size_t rowOf(Token t) { return program::tokenByte(t) - kFirstFunction; }

// The filler row keeps its own byte as its token, so that the table still passes
// functionRowsFollowTokens.
constexpr NumericFunctionRecord noOperand(std::uint8_t b) { return {static_cast<Token>(b), N::NotAnOperand, nullptr}; }
constexpr auto kNumericRows =
    rowsByToken<NumericFunctionRecord, kFunctionCount>(kFirstFunction, kNumericFunctions, noOperand);

// Built in layers, a later write winning: first every row is a numeric function, then the
// exceptions change shape, and last the real string functions are laid over them. The default pass
// has to stay first, since it overwrites whole rows.
constexpr std::array<StringFunctionRecord, kFunctionCount> kStringRows = [] {
    std::array<StringFunctionRecord, kFunctionCount> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = {static_cast<Token>(kFirstFunction + i), S::NumericFunction, nullptr};
    // Only the shape changes here; the token set by the default pass stays, as the check below
    // needs.
    for (Token t : kOperatorLikeTokens) rows[rowOf(t)].shape = S::Operator;
    for (std::uint8_t b : kOperatorLikeUnusedBytes) rows[b - kFirstFunction].shape = S::Operator;
    for (std::uint8_t b : kOtherUnusedBytes) rows[b - kFirstFunction].shape = S::Other;
    rows[rowOf(Token::UnresolvedLineRef)].shape = S::Other;
    // The whole row is replaced, body included, and placed by its own token, so the order of
    // kStringFunctions does not matter. If a token were listed twice, the later row would win.
    for (const StringFunctionRecord& f : kStringFunctions) rows[rowOf(f.token)] = f;
    return rows;
}();

// The dispatchers index by token and never compare the row's token with the one asked for, so a
// shifted row would quietly run another function. This turns such a slip into a compile error.
template <typename Rows>
consteval bool functionRowsFollowTokens(const Rows& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].token) != kFirstFunction + i) return false;
    return true;
}
static_assert(functionRowsFollowTokens(kNumericRows), "kNumericRows: row i must hold token kFirstFunction + i");
static_assert(functionRowsFollowTokens(kStringRows), "kStringRows: row i must hold token kFirstFunction + i");

// The null test stands here, after the caller has read the arguments its shape calls for, so an
// error in those arguments is raised before "Internal System".
void runBody(Machine& m, NumericBody body) {
    if (body == nullptr) raise(ErrorCode::InternalSystem);
    body(m);
}

}  // namespace

const std::array<NumericFunctionRecord, kFunctionCount> kNumericFunctionTable = kNumericRows;
const std::array<StringFunctionRecord, kFunctionCount> kStringFunctionTable = kStringRows;

// The token is already consumed and must lie within the table, as the index is not checked. The
// shape settles how much is read here and how much the body reads. The result stays on the stack;
// the return value tells whether it is a number or, from NOT or StringInNumeric, possibly a
// string.
Result dispatchNumericFunction(Machine& m, std::uint8_t token, Place place) {
    const NumericFunctionRecord& f = kNumericFunctionTable[token - kFirstFunction];
    switch (f.shape) {
    case N::OneArgument:
        // Parentheses are optional for this shape: without them a single operand is the argument.
        // Either way the body finds its number on the stack and must not look for a closing
        // parenthesis.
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
        // The second argument ends up on top of the first, so the body meets them in reverse
        // order.
        evaluateNumeric(m);
        expectCloseParen(m);
        runBody(m, f.body);
        break;
    // Nothing after the first argument is read here; the body has to take any further arguments
    // and the closing parenthesis itself.
    case N::FirstArgument:
        expectOpenParen(m);
        evaluateNumeric(m);
        runBody(m, f.body);
        break;
    // The body reads everything after the opening parenthesis, the closing one included:
    // lenFunction, for example, evaluates its string, calls expectCloseParen and then pushes the
    // length.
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
        // ParenClosed means climb has already taken the closing parenthesis; asking for it again
        // would demand a second one.
        if (climb(m, kExpressionBase, Place::AfterParen).outcome != Outcome::ParenClosed) expectCloseParen(m);
        break;
    case N::NotOperand: {
        // StartOfAny is passed on only if the caller gave it; any other place becomes Plain.
        const Result r = climb(m, kNotBase, place == Place::StartOfAny ? Place::StartOfAny : Place::Plain);
        if (r.outcome == Outcome::String) {
            // r.start marks where the string begins on the stack. Returning at once keeps
            // logicalNot from treating the string's bytes as a number.
            complement(m, r.start);
            return r;
        }
        runBody(m, f.body);
        break;
    }
    case N::StringInNumeric:
        // Steps back over the one-byte token, so that stringInNumeric meets the function from its
        // first byte.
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

// Start is taken before anything is evaluated, so the result is whatever lies between it and the
// final stack top. The token must lie within the table here too.
std::uint16_t dispatchStringFunction(Machine& m, std::uint8_t token) {
    const StringFunctionRecord& f = kStringFunctionTable[token - kFirstFunction];
    const std::uint16_t start = m.stack.top;
    switch (f.shape) {
    case S::StringFunction:
        // Both parentheses are read here, unlike the numeric shapes that leave the closing one to
        // the body. A string body must therefore stop before it.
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
    // The length comes from the stack and the body's own count is dropped, so a body must leave
    // the top just past its result. With start 100, trimFunction on two spaces, AB and one space
    // evaluates up to 105, moves AB down to 100 and sets the top to 102, which gives 2 here.
    return static_cast<std::uint16_t>(m.stack.top - start);
}

}  // namespace expr
