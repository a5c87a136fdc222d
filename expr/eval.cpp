// The numeric and string evaluators: precedence climbing over the operator
// tables, operands, and the rules for strings in numeric expressions.
#include <algorithm>
#include <cassert>

#include "core/errors.h"
#include "decimal/math.h"
#include "expr/element.h"
#include "expr/condition_quick.h"
#include "expr/internal.h"
#include "expr/sum_memo.h"
#include "program/program.h"

namespace expr {

using decimal::Decimal;
using core::ErrorCode;
using core::raise;
using core::Machine;
using vars::Area;
using vars::StringLocation;

namespace {

constexpr std::uint8_t kStringTermBase = 4;
constexpr std::uint8_t kReplicationBase = 0x60;

std::uint8_t* dataBytes(Machine& m, std::uint16_t offset) { return m.space.data(m.memory.dataBase() + offset); }

std::uint8_t attributeAfter(const Machine& m) {
    return m.text(static_cast<std::uint16_t>(m.program.textPointer + 1));
}

[[nodiscard]] inline Decimal truth(bool b) { return b ? decimal::kOne : decimal::kZero; }

// The operator between two numbers, quiet: a status other than Ok is for the
// caller to raise, once it has left the stack bytes and the text pointer as
// the climb has them there. The arithmetic is inline.
[[gnu::always_inline]] inline decimal::DecResult operateQuiet(NumericOperation op, const Decimal& l, const Decimal& r) {
    using decimal::DecStatus;
    switch (op) {
    case NumericOperation::Plus: return decimal::addOperator(l, r);
    case NumericOperation::Minus: return decimal::subtractOperator(l, r);
    case NumericOperation::Times: return decimal::multiplyOperator(l, r);
    case NumericOperation::Divide: return decimal::divideOperator(l, r);
    case NumericOperation::Less: return {truth(decimal::compareDecimal(l, r) == decimal::Ordering::Below), DecStatus::Ok};
    case NumericOperation::Greater: return {truth(decimal::compareDecimal(l, r) == decimal::Ordering::Above), DecStatus::Ok};
    case NumericOperation::Equal: return {truth(decimal::compareDecimal(l, r) == decimal::Ordering::Equal), DecStatus::Ok};
    case NumericOperation::NotEqual:
        return {truth(decimal::compareDecimal(l, r) != decimal::Ordering::Equal), DecStatus::Ok};
    case NumericOperation::LessEqual:
        return {truth(decimal::compareDecimal(l, r) != decimal::Ordering::Above), DecStatus::Ok};
    case NumericOperation::GreaterEqual:
        return {truth(decimal::compareDecimal(l, r) != decimal::Ordering::Below), DecStatus::Ok};
    case NumericOperation::And: return {truth(!decimal::isZero(l) && !decimal::isZero(r)), DecStatus::Ok};
    case NumericOperation::Or: return {truth(!decimal::isZero(l) || !decimal::isZero(r)), DecStatus::Ok};
    case NumericOperation::Xor: return {truth(decimal::isZero(l) != decimal::isZero(r)), DecStatus::Ok};
    case NumericOperation::Eqv: return {truth(decimal::isZero(l) == decimal::isZero(r)), DecStatus::Ok};
    case NumericOperation::Power: return decimal::powerOperator(l, r);
    case NumericOperation::Mod: return decimal::modDecimal(l, r);
    case NumericOperation::SignTransfer: return {decimal::sgnOperator(l, r), DecStatus::Ok};
    case NumericOperation::None: break;
    }
    raise(ErrorCode::InternalSystem);
}

// The same, raising at once. applyValue takes the right operand as a value,
// the left one on the stack top (left is its top byte), which takes the result.
[[gnu::always_inline]] inline Decimal operate(NumericOperation op, const Decimal& l, const Decimal& r) {
    const decimal::DecResult result = operateQuiet(op, l, r);
    if (result.status != decimal::DecStatus::Ok) [[unlikely]] raiseOnStatus(result.status);
    return result.value;
}

[[gnu::always_inline]] inline void applyValue(Machine& m, NumericOperation op, std::uint16_t left, const Decimal& r) {
    const Decimal l = blockNumber(m, m.memory.dataBase(), left);
    setBlockNumber(m, m.memory.dataBase(), left, operate(op, l, r));
}

[[gnu::always_inline]] inline void applyNumeric(Machine& m, NumericOperation op) {
    const std::uint16_t right = popNumber(m);
    applyValue(m, op, static_cast<std::uint16_t>(m.stack.top - 1), blockNumber(m, m.memory.dataBase(), right));
}

// An operator waiting for its right operand, and the base of the level it
// interrupted.
struct Pending {
    NumericOperation run;
    std::uint8_t base;
};
// Each pending operator holds kOperatorDepth + kLevelDepth of the budget.
constexpr std::size_t kMostPending = kDepthBudget / (kOperatorDepth + kLevelDepth) + 1;

// Gives back on the way out, however the climb ends, what the pending
// operators held.
class DepthRestore {
public:
    explicit DepthRestore(Machine& m) : m_machine(m), m_used(m.expr.depthUsed) {}
    ~DepthRestore() { m_machine.expr.depthUsed = m_used; }
    DepthRestore(const DepthRestore&) = delete;
    DepthRestore& operator=(const DepthRestore&) = delete;

private:
    Machine& m_machine;
    std::uint16_t m_used;
};

// The two commonest operands, a numeric literal parsed before and a plain
// numeric scalar, read without the general operand's call and not yet
// pushed; false when the text holds anything else, the text pointer
// untouched. The checks are those of operand() for the same bytes.
[[gnu::always_inline]] inline bool quickValue(Machine& m, Decimal& value) {
    const std::uint16_t at = m.program.textPointer;
    const std::uint8_t b = m.text(at);
    if (b >= 0x28 && b <= 0x40) {
        const LiteralEntry* known = knownLiteral(m, at);
        if (known == nullptr) return false;
        m.program.textPointer = known->next;
        value = known->value;
        return true;
    }
    if (!core::isLetter(b)) return false;
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(at + 1));
    if ((attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) != 0) return false;
    m.program.textPointer = static_cast<std::uint16_t>(at + 2);
    const std::uint16_t number = scalarNumber(m, b, attribute);
    value = blockNumber(m, m.memory.variablesBase(), number);
    return true;
}

[[gnu::always_inline]] inline bool quickOperand(Machine& m) {
    Decimal value;
    if (!quickValue(m, value)) return false;
    pushValue(m, value);
    return true;
}

// A quoted literal at the text pointer, pushed; returns its length.
[[gnu::always_inline]] inline std::uint16_t literalPush(Machine& m) {
    const std::uint8_t quote = nextToken(m);
    const std::uint16_t first = m.program.textPointer;
    const std::uint8_t* text = &m.memory.programBytes()[first];
    std::uint16_t length = 0;
    for (;;) {
        const std::uint8_t c = m.text(static_cast<std::uint16_t>(first + length));
        if (c == quote) break;
        if (c == program::kCR || length == 255) raise(ErrorCode::Syntax);
        ++length;
    }
    const std::uint16_t at = reserve(m, length);
    // Both runs lie inside their blocks: host pointers, no wrap to handle.
    vars::copyBytes(dataBytes(m, at), text, length);
    m.program.textPointer = static_cast<std::uint16_t>(first + length + 1);
    return length;
}

// evaluateString inline, for a comparison's or a concatenation's right
// operand. A quoted literal, the commonest right operand of a comparison, is
// read here as evaluateStringOperand reads it.
[[gnu::always_inline]] inline StringTemp stringAbove(Machine& m, std::uint8_t base) {
    const std::uint16_t start = m.stack.top;
    const std::uint8_t b = peekToken(m);
    if (b == '"' || b == '\'') {
        DepthGuard guard(m, kLevelDepth);
        (void)literalPush(m);
        if (peekToken(m) == program::tokenByte(program::Token::OpenParen)) [[unlikely]]
            sliceOperand(m, start);
    } else {
        (void)evaluateStringOperand(m);
    }
    if (!endsStringTerm(m, base)) continueString(m, start, base);
    return {start, static_cast<std::uint16_t>(m.stack.top - start)};
}

// Pushes 1 or 0 for left (from start to rightStart) against right (to top).
void pushComparison(Machine& m, std::uint8_t comparison, std::uint16_t start, const StringTemp& right) {
    const StringLocation l{Area::Data, start, static_cast<std::uint16_t>(right.start - start)};
    const bool holds = compareStrings(comparison, l, right.location(), m);
    m.stack.top = start;
    pushDecimal(m, holds ? decimal::kOne : decimal::kZero);
}

using Cached = expr::ExpressionCache;

// One operand of a cached form at p, the offset just after it, or 0 for an
// operand of no cached kind. An element's subscripts and a function's
// argument are left to the element reader and the function's own template at
// run time, which read them as ever, whatever the array or the argument turn
// out to be; here only their extent matters.
void nameTo(Cached::Operand& o, std::uint8_t letter, std::uint8_t attribute) {
    const vars::VariableLookupCache::Name name = vars::VariableLookupCache::nameOf(letter, attribute);
    o.nameIndex = name.index;
    o.nameChain = name.chain;
}

std::uint16_t compileOperand(Machine& m, Cached::Operand& o, std::uint16_t p) {
    o = Cached::Operand{};   // nothing of an earlier form in this slot stays
    const std::uint8_t b = m.text(p);
    o.name = b;
    if (core::isLetter(b)) {
        const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(p + 1));
        if ((attribute & (vars::kStringName | vars::kFunctionName)) != 0) return 0;
        o.attribute = attribute;
        o.kind = Cached::Kind::Scalar;
        nameTo(o, b, attribute);
        p = static_cast<std::uint16_t>(p + 2);
        if ((attribute & vars::kParenFollows) != 0) {
            if (!vars::namesVariable(attribute)) return 0;
            o.kind = Cached::Kind::Element;
            o.inner = p;
            // Sums the element cache takes, or any number of plain operands.
            if (const std::uint16_t end = elementFormEnd(m, p); end != 0) {
                o.after = end;
                return end;
            }
            for (;;) {
                p = plainOperandEnd(m, p);
                if (p == 0) return 0;
                const std::uint8_t separator = m.text(p);
                p = static_cast<std::uint16_t>(p + 1);
                if (separator == ')') break;
                if (separator != ',') return 0;
            }
        }
    } else if (b >= kFirstFunction) {
        const NumericFunctionRecord& f = kNumericFunctionTable[b - kFirstFunction];
        if (f.shape != NumericTemplate::OneArgument || f.body == nullptr) return 0;
        if (m.text(static_cast<std::uint16_t>(p + 1)) != program::tokenByte(program::Token::OpenParen)) return 0;
        o.kind = Cached::Kind::Function;
        o.pure = pureFunction(f.body);
        o.inner = static_cast<std::uint16_t>(p + 2);
        p = plainOperandEnd(m, o.inner, &o.value);
        if (p == 0 || m.text(p) != ')') return 0;
        if (core::isLetter(m.text(o.inner))) {
            o.argumentLetter = m.text(o.inner);
            o.argumentAttribute = m.text(static_cast<std::uint16_t>(o.inner + 1));
            nameTo(o, o.argumentLetter, o.argumentAttribute);
        }
        p = static_cast<std::uint16_t>(p + 1);
    } else {
        o.kind = Cached::Kind::Literal;
        p = plainOperandEnd(m, p, &o.value);
        if (p == 0) return 0;
    }
    o.after = p;
    return p;
}

// Whether some step of the form may run in binary (wholeSteps below): a MOD,
// or an operation of two values that may be known whole, literals that are
// and the results of such steps.
bool mayRunWhole(const Cached::Entry& form) {
    std::array<bool, Cached::kMostOperands> known{};
    std::size_t depth = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < form.steps; ++i) {
        const std::uint8_t operation = form.program[i].operation;
        if (operation == kOperandStep) {
            const Cached::Operand& o = form.operands[next++];
            known[depth++] = o.kind == Cached::Kind::Literal && o.whole != decimal::kNotWhole;
            continue;
        }
        --depth;
        const bool both = known[depth - 1] && known[depth];
        if (operation == static_cast<std::uint8_t>(NumericOperation::Mod) || both) return true;
        known[depth - 1] = false;
    }
    return false;
}

// + - * /, the operations the binary working form runs exactly as the packed core does.
[[nodiscard]] constexpr bool arithmetic(std::uint8_t operation) {
    return static_cast<std::uint8_t>(operation - static_cast<std::uint8_t>(NumericOperation::Times)) < 4;
}
static_assert(static_cast<int>(NumericOperation::Plus) - static_cast<int>(NumericOperation::Times) < 4 &&
              static_cast<int>(NumericOperation::Minus) - static_cast<int>(NumericOperation::Times) < 4 &&
              static_cast<int>(NumericOperation::Divide) - static_cast<int>(NumericOperation::Times) == 3);

// Bytes whose working form packs back to the same bytes and gives the packed
// core's results: a zero of all bytes zero, or BCD digits with d1 != 0. A zero
// exponent byte with digits left in it is not: the packed addition hands such
// a left operand back as it stands when the right one is zero.
[[nodiscard]] inline bool unpacksExactly(std::uint64_t w) {
    using namespace decimal::detail;
    return (w & kExponentByte) == 0 ? w == 0 : (strayNibbles(w >> 8) | ((w >> 60) == 0)) == 0;
}
[[nodiscard]] inline bool unpacksExactly(const Decimal& d) { return unpacksExactly(decimal::detail::wordOf(d)); }

// The working form of bytes that unpack exactly, kept for the next operand of
// the same bytes (the same scalar read again in one chain): one compare
// instead of the check and the conversion. It starts as bytes of no working
// form, which no operand matches.
class UnpackMemo {
public:
    // False where the bytes have no exact working form.
    [[gnu::always_inline]] bool read(const Decimal& d, decimal::detail::Unpacked& x) {
        const std::uint64_t w = decimal::detail::wordOf(d);
        if (w == m_word) {
            x = m_value;
            return true;
        }
        return first(d, x);
    }

    // The first operand's, with no earlier one to match.
    [[gnu::always_inline]] bool first(const Decimal& d, decimal::detail::Unpacked& x) {
        const std::uint64_t w = decimal::detail::wordOf(d);
        if (!unpacksExactly(w)) [[unlikely]]
            return false;
        x = decimal::detail::unpack(d);
        m_word = w;
        m_value = x;
        return true;
    }

private:
    std::uint64_t m_word = ~std::uint64_t{0};
    decimal::detail::Unpacked m_value{};
};

// x + y * z or x - y * z, whatever its operands and parentheses (y * z + x
// is a chain): its own quick form (productSum).
QuickForm productSumForm(const Cached::Entry& form) {
    if (form.chain || form.count != 3 || form.steps != 5) return QuickForm::None;
    for (std::size_t i = 0; i < 3; ++i)
        if (form.program[i].operation != kOperandStep) return QuickForm::None;
    if (form.program[3].operation != static_cast<std::uint8_t>(NumericOperation::Times)) return QuickForm::None;
    // A scalar plus the product of two elements, the inner product's step,
    // has a form that reads them without asking their kinds.
    const bool elements = form.operands[0].kind == Cached::Kind::Scalar &&
                          form.operands[1].kind == Cached::Kind::Element && form.operands[2].kind == Cached::Kind::Element;
    switch (static_cast<NumericOperation>(form.program[4].operation)) {
    case NumericOperation::Plus: return elements ? QuickForm::ScalarPlusElements : QuickForm::SumOfProduct;
    case NumericOperation::Minus: return elements ? QuickForm::ScalarMinusElements : QuickForm::DifferenceOfProduct;
    default: return QuickForm::None;
    }
}

// Reads the text at the offset as a cached form, or marks the entry as not
// of that form. It reads only the bytes the climb would read there, and
// orders the steps as the climb's pending operators are applied: an operator
// waits while one binding tighter follows, a closing parenthesis or the end
// applies all that wait within it. The depth it records is what the climb
// would hold at most, the levels of parentheses and pending operators.
[[gnu::noinline]] [[gnu::cold]] void compileExpression(Machine& m, Cached::Entry& e, std::uint16_t at) {
    // Nothing of an earlier form in this slot stays: a text of no form keeps
    // no quick form or flag that would still be run.
    e = Cached::Entry{};
    e.generation = m.program.textGeneration;
    e.position = at;
    Cached::Entry form = e;
    constexpr std::uint8_t kParenthesis = 0;   // a mark among the waiting operators
    struct Waiting {
        std::uint8_t precedence;
        std::uint8_t operation;
    };
    std::array<Waiting, 2 * Cached::kMostOperands> waiting{};
    std::size_t waits = 0;
    std::size_t steps = 0;
    std::size_t n = 0;
    std::size_t values = 0;
    std::size_t slots = 0;
    std::size_t depth = kLevelDepth;
    std::size_t deepest = depth;
    bool parenthesised = false;
    const std::uint8_t open = program::tokenByte(program::Token::OpenParen);
    std::uint16_t p = at;
    auto emit = [&](std::uint8_t operation, std::uint16_t pointer) {
        form.program[steps++] = {operation, pointer};
    };
    for (;;) {
        while (m.text(p) == open) {
            if (waits == waiting.size()) return;
            waiting[waits++] = {kParenthesis, 0};
            parenthesised = true;
            depth += kLevelDepth;
            deepest = std::max(deepest, depth);
            p = static_cast<std::uint16_t>(p + 1);
        }
        if (n == Cached::kMostOperands) return;
        p = compileOperand(m, form.operands[n], p);
        if (p == 0) return;
        ++n;
        emit(kOperandStep, 0);
        slots = std::max(slots, ++values);
        for (;;) {
            const std::uint8_t t = m.text(p);
            const std::uint8_t precedence = operatorPrecedence(t);
            if (precedence <= kExpressionBase) {
                while (waits != 0 && waiting[waits - 1].precedence != kParenthesis) {
                    emit(waiting[--waits].operation, p);
                    --values;
                    depth -= kOperatorDepth + kLevelDepth;
                }
                if (waits == 0) break;
                if (t != ')') return;
                --waits;
                depth -= kLevelDepth;
                p = static_cast<std::uint16_t>(p + 1);
                continue;
            }
            while (waits != 0 && waiting[waits - 1].precedence >= precedence) {
                emit(waiting[--waits].operation, p);
                --values;
                depth -= kOperatorDepth + kLevelDepth;
            }
            if (waits == waiting.size()) return;
            waiting[waits++] = {precedence, static_cast<std::uint8_t>(kOperatorTable[t - kFirstOperator].run)};
            depth += kOperatorDepth + kLevelDepth;
            deepest = std::max(deepest, depth);
            p = static_cast<std::uint16_t>(p + 1);
            break;
        }
        if (waits == 0 && operatorPrecedence(m.text(p)) <= kExpressionBase) break;
    }
    form.end = p;
    form.count = static_cast<std::uint8_t>(n);
    form.steps = static_cast<std::uint8_t>(steps);
    form.slots = static_cast<std::uint8_t>(slots);
    form.depth = static_cast<std::uint8_t>(deepest);
    // A lone scalar or element is read in place by evaluations that need no
    // push; only those that push take it from here.
    form.loneVariable = n == 1 && !parenthesised &&
                        (form.operands[0].kind == Cached::Kind::Scalar || form.operands[0].kind == Cached::Kind::Element);
    // The commonest forms apply each operation as soon as its right operand
    // is read, left to right: they run without the steps.
    form.chain = !parenthesised && steps == 2 * n - 1;
    for (std::size_t i = 1; form.chain && i < n; ++i) {
        form.chain = form.program[2 * i - 1].operation == kOperandStep && form.program[2 * i].operation != kOperandStep;
        form.operations[i - 1] = form.program[2 * i].operation;
    }
    form.unpackedChain = form.chain && n >= 2;
    for (std::size_t i = 0; form.unpackedChain && i + 1 < n; ++i) form.unpackedChain = arithmetic(form.operations[i]);
    for (std::size_t i = 0; i < n; ++i) {
        Cached::Operand& o = form.operands[i];
        if (o.kind != Cached::Kind::Literal) continue;
        if (unpacksExactly(o.value)) o.unpacked = decimal::detail::unpack(o.value);
        else form.unpackedChain = false;
    }
    form.comparison = form.chain && n == 2 && form.operands[0].kind <= Cached::Kind::Element &&
                      form.operands[1].kind <= Cached::Kind::Scalar &&
                      form.operations[0] >= static_cast<std::uint8_t>(NumericOperation::GreaterEqual) &&
                      form.operations[0] <= static_cast<std::uint8_t>(NumericOperation::Greater);
    form.quick = QuickForm::None;
    if (form.chain && n == 2 && form.operands[0].kind <= Cached::Kind::Scalar &&
        form.operands[1].kind <= Cached::Kind::Scalar) {
        switch (static_cast<NumericOperation>(form.operations[0])) {
        case NumericOperation::Plus: form.quick = QuickForm::Plus; break;
        case NumericOperation::Minus: form.quick = QuickForm::Minus; break;
        case NumericOperation::Times: form.quick = QuickForm::Times; break;
        case NumericOperation::Divide: form.quick = QuickForm::Divide; break;
        case NumericOperation::Power: form.quick = QuickForm::Power; break;
        default: break;
        }
    }
    if (n == 1 && !parenthesised && form.operands[0].kind == Cached::Kind::Function && form.operands[0].pure != 0)
        form.quick = QuickForm::Function;
    if (n == 1 && !parenthesised && form.operands[0].kind == Cached::Kind::Literal) form.quick = QuickForm::Literal;
    if (n == 1 && !parenthesised && form.operands[0].kind == Cached::Kind::Scalar) form.quick = QuickForm::Scalar;
    if (!form.chain) form.quick = QuickForm::Steps;
    for (std::size_t i = 0; i < n; ++i) {
        Cached::Operand& o = form.operands[i];
        if (o.kind == Cached::Kind::Literal) o.whole = decimal::wholeOf(o.value);
    }
    form.wholeSteps = !form.chain && mayRunWhole(form);
    if (const QuickForm q = productSumForm(form); q != QuickForm::None) form.quick = q;
    e = form;
}

// Debug builds check every hit against a fresh reading of the text: the form
// depends on the text alone, so in one generation of it the two agree.
[[maybe_unused]] bool expressionAgrees(Machine& m, const Cached::Entry& e, std::uint16_t at) {
    Cached::Entry fresh{};
    compileExpression(m, fresh, at);
    if (fresh.count != e.count || fresh.loneVariable != e.loneVariable || fresh.chain != e.chain ||
        fresh.comparison != e.comparison || fresh.quick != e.quick || fresh.unpackedChain != e.unpackedChain ||
        fresh.wholeSteps != e.wholeSteps)
        return false;
    if (e.count == 0) return true;
    for (std::size_t i = 0; e.chain && i + 1 < e.count; ++i)
        if (fresh.operations[i] != e.operations[i]) return false;
    if (fresh.steps != e.steps || fresh.slots != e.slots || fresh.depth != e.depth || fresh.end != e.end) return false;
    for (std::size_t i = 0; i < e.steps; ++i)
        if (fresh.program[i].operation != e.program[i].operation || fresh.program[i].pointer != e.program[i].pointer)
            return false;
    for (std::size_t i = 0; i < e.count; ++i) {
        const Cached::Operand& a = fresh.operands[i];
        const Cached::Operand& b = e.operands[i];
        if (a.value.bytes != b.value.bytes || a.after != b.after || a.inner != b.inner || a.kind != b.kind ||
            a.name != b.name || a.attribute != b.attribute || a.argumentLetter != b.argumentLetter ||
            a.argumentAttribute != b.argumentAttribute || a.pure != b.pure || a.nameIndex != b.nameIndex ||
            a.nameChain != b.nameChain || a.unpacked.mantissa != b.unpacked.mantissa ||
            a.unpacked.exponent != b.unpacked.exponent || a.unpacked.negative != b.unpacked.negative ||
            a.whole != b.whole)
            return false;
    }
    return true;
}

// An element or a function is read by the element reader or the function's
// template from its subscript or argument on, with the stack top where the
// climb has it then (above the left operand for a right one), so that what
// they leave on the stack lands where the climb's would. Their own
// evaluations may use this table too: they start within the same line, so
// never in the entry being run.
[[gnu::noinline]] Decimal cachedCompound(Machine& m, const Cached::Operand& o, std::uint16_t top, std::uint16_t at) {
    m.program.textPointer = o.inner;
    m.stack.top = at;
    Decimal value;
    if (o.kind == Cached::Kind::Element) {
        value = blockNumber(m, m.memory.variablesBase(), elementTop(m, o.name, o.attribute));
    } else {
        // The argument, a plain operand, pushed as its evaluation pushes it,
        // and the closing parenthesis taken.
        Decimal argument = o.value;
        if (o.argumentLetter != 0) {
            m.program.textPointer = static_cast<std::uint16_t>(o.inner + 2);
            argument = variableNumber(m, scalarNumber(m, o.argumentLetter, o.argumentAttribute));
        }
        setBlockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(at + 7), argument);
        m.stack.top = static_cast<std::uint16_t>(at + kNumberSize);
        m.program.textPointer = o.after;
        kNumericFunctionTable[o.name - kFirstFunction].body(m);
        value = blockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(m.stack.top - 1));
    }
    m.stack.top = top;
    return value;
}

// A cached scalar's place in the variable lookup cache.
[[nodiscard]] inline vars::VariableLookupCache::Name nameOf(const Cached::Operand& o) {
    return {o.nameIndex, o.nameChain};
}

// A scalar's value from its place, through the variables block's host
// pointer: the block's start plus a 16-bit offset stays in memory.
[[nodiscard]] inline Decimal placedNumber(const Machine& m, const vars::VariableLookupCache::Entry& place) {
    Decimal d;
    std::memcpy(d.bytes.data(), m.memory.variablesBytes() + place.entry + (kEntryNumberTop - 7), kNumberSize);
    return d;
}

// A chain leaves its left operand in the slot at the top and each right one
// in the slot above, as the climb pushes them, and the text pointer just
// after the operand read last; it writes them only where something can see
// them: before a call that may raise or read the stack (a compound operand, a
// lookup the cache misses), before an operation's error, and at the end.
// Left is null for the first operand, before which the climb has written
// nothing; a right operand followed by one that may settle is written at
// once, so the slot above holds it when that one comes.
constexpr const Decimal* kNoLeft = nullptr;   // the first operand's: nothing to settle

[[gnu::noinline]] [[gnu::cold]] void settleChain(Machine& m, std::uint16_t top, const Decimal* left) {
    std::memcpy(m.memory.dataBytes() + top, left->bytes.data(), kNumberSize);
}
// The same for a left operand held in the working form: packed only here.
[[gnu::noinline]] [[gnu::cold]] void settleChain(Machine& m, std::uint16_t top, const decimal::detail::Unpacked* left) {
    const Decimal packed = decimal::detail::pack(*left);
    settleChain(m, top, &packed);
}

// A function whose body only replaces its argument by its value, as
// cachedCompound runs it but with the body's number function called at once:
// the argument is written where it would be pushed (at) only where something
// can see it, as the value overwrites it there.
template <class Left>
[[gnu::noinline]] [[gnu::cold]] Decimal pureArgumentCreated(Machine& m, const Cached::Operand& o, std::uint16_t top,
                                                           std::uint16_t at, const Left* left) {
    if (left != nullptr) settleChain(m, top, left);
    m.program.textPointer = static_cast<std::uint16_t>(o.inner + 2);
    m.stack.top = at;
    const Decimal argument = variableNumber(m, vars::numericVariable(m, o.argumentLetter, o.argumentAttribute));
    m.stack.top = top;
    return argument;
}
template <class Left>
[[gnu::noinline]] [[gnu::cold]] void pureFails(Machine& m, const Cached::Operand& o, std::uint16_t top, std::uint16_t at,
                                               const Left* left, const Decimal& argument, decimal::DecStatus status) {
    if (left != nullptr) settleChain(m, top, left);
    setBlockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(at + 7), argument);
    m.stack.top = static_cast<std::uint16_t>(at + kNumberSize);
    m.program.textPointer = o.after;
    raiseOnStatus(status);
}
template <class Left>
[[gnu::always_inline]] inline Decimal pureOperand(Machine& m, const Cached::Operand& o, std::uint16_t top,
                                                  std::uint16_t at, const Left* left) {
    Decimal argument = o.value;
    if (o.argumentLetter != 0) {
        if (const auto* place = vars::cachedPlace(m, o.argumentLetter, o.argumentAttribute, nameOf(o))) [[likely]]
            argument = placedNumber(m, *place);
        else
            argument = pureArgumentCreated(m, o, top, at, left);
    }
    const std::size_t pure = o.pure - 1u;
    if (const decimal::KeptFunction kept = kPureKeptTable[pure]; kept != decimal::KeptFunction::Count) {
        if (Decimal value; decimal::keptResult(kept, argument, value)) return value;
    }
    const decimal::DecResult r = kPureFunctionTable[pure](argument);
    if (r.status != decimal::DecStatus::Ok) [[unlikely]] pureFails(m, o, top, at, left, argument, r.status);
    return r.value;
}
[[gnu::noinline]] [[gnu::cold]] void chainFails(Machine& m, std::uint16_t top, const Decimal& left,
                                                const Decimal& right, std::uint16_t after, decimal::DecStatus status) {
    std::memcpy(m.memory.dataBytes() + top, left.bytes.data(), kNumberSize);
    std::memcpy(m.memory.dataBytes() + top + kNumberSize, right.bytes.data(), kNumberSize);
    m.program.textPointer = after;
    raiseOnStatus(status);
}

// A chain's element operand that the inline reading refused: one with a sum
// among its subscripts through the sums' reader, which needs no settling,
// anything else as any refused operand, once the stack bytes are settled.
// Apart: the sums' reader's call in the chain would cost its operands their
// registers.
template <class Left>
[[gnu::noinline]] Decimal missedElement(Machine& m, const Cached::Operand& o, std::uint16_t top, std::uint16_t at,
                                        const Left* left) {
    if (ElementEntry* s = knownSubscripts(m, o.inner); s != nullptr && s->sumDepth != 0) {
        if (const std::uint16_t t = sumElement(m, *s, o.name, o.attribute, at); t != 0) [[likely]] {
            m.program.textPointer = o.after;
            return blockNumber(m, m.memory.variablesBase(), t);
        }
    }
    if (left != nullptr) settleChain(m, top, left);
    return cachedCompound(m, o, top, at);
}

// A chain's operand: a literal's value, or a scalar's from the place the
// lookup cache knows, with nothing written; anything else once the stack
// bytes are settled, the text pointer just after.
template <class Left>
[[gnu::always_inline]] inline Decimal chainOperand(Machine& m, const Cached::Operand& o, std::uint16_t top,
                                                   std::size_t above, const Left* left) {
    if (o.kind == Cached::Kind::Literal) return o.value;
    if (o.kind == Cached::Kind::Scalar) {
        if (const auto* place = vars::cachedPlace(m, o.name, o.attribute, nameOf(o))) [[likely]]
            return placedNumber(m, *place);
        if (left != nullptr) settleChain(m, top, left);
        m.program.textPointer = o.after;
        return blockNumber(m, m.memory.variablesBase(), vars::numericVariable(m, o.name, o.attribute));
    }
    if (o.pure != 0) [[likely]]
        return pureOperand(m, o, top, static_cast<std::uint16_t>(top + above), left);
    if (o.kind == Cached::Kind::Element) {
        // An element of plain subscripts: nothing to raise, nothing read from
        // the stack, the text pointer after it as its reader leaves it.
        if (ElementEntry* s = knownSubscripts(m, o.inner)) {
            const std::uint16_t t = knownElement<true>(m, *s, o.name, o.attribute, static_cast<std::uint16_t>(top + above));
            if (t != 0) [[likely]] {
                m.program.textPointer = o.after;
                return blockNumber(m, m.memory.variablesBase(), t);
            }
        }
        return missedElement(m, o, top, static_cast<std::uint16_t>(top + above), left);
    }
    if (left != nullptr) settleChain(m, top, left);
    return cachedCompound(m, o, top, static_cast<std::uint16_t>(top + above));
}

bool cachedSteps(Machine& m, const Cached::Entry& e, Decimal& value, std::int64_t& whole, std::uint16_t top);

// The rest of a chain on the packed form, from operand i on (its right
// operand already read where right is given), left the value so far: where
// an operand's bytes have no exact working form (a malformed number POKEd
// into a variable, which the packed kernels clean as they read it).
[[gnu::noinline]] [[gnu::cold]] Decimal packedChainFrom(Machine& m, const Cached::Entry& e, std::uint16_t top,
                                                       std::size_t i, Decimal left, const Decimal* right) {
    const std::size_t count = e.count;
    for (; i < count; ++i) {
        const Cached::Operand& o = e.operands[i];
        const Decimal r = right != nullptr ? *right : chainOperand(m, o, top, kNumberSize, &left);
        right = nullptr;
        const decimal::DecResult result = operateQuiet(static_cast<NumericOperation>(e.operations[i - 1]), left, r);
        if (result.status != decimal::DecStatus::Ok) [[unlikely]]
            chainFails(m, top, left, r, o.after, result.status);
        left = result.value;
        std::memcpy(m.memory.dataBytes() + top + kNumberSize, r.bytes.data(), kNumberSize);
    }
    return left;
}

// A chain of + - * / in the binary working form: each scalar unpacked once
// as it is read, a literal's working form kept in its operand, the result
// packed once at the end. The stack bytes are the packed chain's: each right
// operand's bytes in the slot above the top as its step ends, the left
// operand packed where something can see it (settleChain, chainFails).
// Inline where the compiler optimises; a call of its own otherwise, so that an
// unoptimised build's evaluator frames (generalValue and the others that take
// cachedValue in), which recursion through user functions stacks once a level,
// keep the size they had: the working form's locals would nearly double them.
#if defined(__OPTIMIZE__)
#define ZB_CHAIN_INLINE [[gnu::always_inline]] inline
#else
#define ZB_CHAIN_INLINE [[gnu::noinline]]
#endif
ZB_CHAIN_INLINE Decimal unpackedChain(Machine& m, const Cached::Entry& e, std::uint16_t top) {
    using decimal::detail::Unpacked;
    const std::size_t count = e.count;   // read once: the stores below may alias anything
    UnpackMemo memo;
    Unpacked left;
    if (const Cached::Operand& o = e.operands[0]; o.kind == Cached::Kind::Literal) {
        left = o.unpacked;
    } else {
        const Decimal bytes = chainOperand(m, o, top, 0, kNoLeft);
        if (!memo.first(bytes, left)) [[unlikely]]
            return packedChainFrom(m, e, top, 1, bytes, nullptr);
    }
    for (std::size_t i = 1; i < count; ++i) {
        const Cached::Operand& o = e.operands[i];
        Decimal bytes;
        Unpacked right;
        if (o.kind == Cached::Kind::Literal) {
            bytes = o.value;
            right = o.unpacked;
        } else {
            bytes = chainOperand(m, o, top, kNumberSize, &left);
            if (!memo.read(bytes, right)) [[unlikely]]
                return packedChainFrom(m, e, top, i, decimal::detail::pack(left), &bytes);
        }
        decimal::DecStatus status = decimal::DecStatus::Ok;
        Unpacked result;
        switch (static_cast<NumericOperation>(e.operations[i - 1])) {
        case NumericOperation::Minus: right = decimal::detail::negateUnpacked(right); [[fallthrough]];
        case NumericOperation::Plus: result = decimal::detail::addUnpackedInline(left, right, status); break;
        case NumericOperation::Times: result = decimal::detail::multiplyUnpacked(left, right, status); break;
        default: result = decimal::detail::divideUnpacked(left, right, status); break;
        }
        if (status != decimal::DecStatus::Ok) [[unlikely]]
            chainFails(m, top, decimal::detail::pack(left), bytes, o.after, status);
        left = result;
        std::memcpy(m.memory.dataBytes() + top + kNumberSize, bytes.bytes.data(), kNumberSize);
    }
    return decimal::detail::pack(left);
}
#undef ZB_CHAIN_INLINE

// The form of the text at the text pointer, read now if it was not kept.
[[gnu::always_inline]] inline const Cached::Entry& formHere(Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    Cached::Entry& e = m.expressions.slot(at);
    if (!Cached::holds(e, at, m.program.textGeneration)) [[unlikely]] compileExpression(m, e, at);
    assert(expressionAgrees(m, e, at));
    return e;
}

// The value of the expression at the text pointer through its cached form e:
// the same lookups and operations in the same order as the climb, the text
// pointer where the climb has it whenever one of them can raise, and the
// stack bytes the climb leaves (each value in the slot the climb pushes it
// to, each result where its left operand stood), the top itself unchanged.
// False, with nothing done, for a text of another form, or where the climb
// would need to grow the stack or come near the depth limit: the climb then
// takes it. A lone scalar or element is taken only where the caller pushes
// it, as the climb does.
[[gnu::always_inline]] inline bool cachedValue(Machine& m, const Cached::Entry& e, Decimal& value, bool pushes) {
    if ((!e.chain) | (e.loneVariable & !pushes) | !m.expressions.enabled) [[unlikely]] {
        if ((e.count == 0) | e.chain | !m.expressions.enabled) return false;
        std::int64_t whole;
        return cachedSteps(m, e, value, whole, m.stack.top);
    }
    const std::uint16_t top = m.stack.top;
    if (std::uint32_t{top} + 2 * kNumberSize > m.memory.stackLimit()) return false;
    // The most the climb holds at once: its own level, a pending operator
    // with its operand's level, and an element's subscript level within.
    if (kStatementDepth + m.expr.depthUsed + 4 * kLevelDepth + 2 * kOperatorDepth > kDepthBudget) return false;
    // The stack bytes and the text pointer are written as settleChain says.
    if (e.unpackedChain) {
        const std::size_t last = e.count - 1u;
        value = unpackedChain(m, e, top);
        m.program.textPointer = e.operands[last].after;
        std::memcpy(m.memory.dataBytes() + top, value.bytes.data(), kNumberSize);
        return true;
    }
    const std::size_t count = e.count;   // read once: the stores below may alias anything
    Decimal left = chainOperand(m, e.operands[0], top, 0, kNoLeft);
    // Step i: its right operand read and its operation run. The right operand
    // is stored after every step, though a literal's next step overwrites it
    // unseen: the one store costs less than asking what follows.
    const auto step = [&](std::size_t i) __attribute__((always_inline)) {
        const Cached::Operand& o = e.operands[i];
        const Decimal right = chainOperand(m, o, top, kNumberSize, &left);
        const decimal::DecResult r = operateQuiet(static_cast<NumericOperation>(e.operations[i - 1]), left, right);
        if (r.status != decimal::DecStatus::Ok) [[unlikely]]
            chainFails(m, top, left, right, o.after, r.status);
        left = r.value;
        return right;
    };
    // The last step apart: a loop that asks each step whether it is the last
    // (for the text pointer) costs every form more than the copy of the code.
    std::size_t i = 1;
    for (; i + 1 < count; ++i) {
        const Decimal right = step(i);
        std::memcpy(m.memory.dataBytes() + top + kNumberSize, right.bytes.data(), kNumberSize);
    }
    if (count > 1) {
        const Decimal right = step(i);
        std::memcpy(m.memory.dataBytes() + top + kNumberSize, right.bytes.data(), kNumberSize);
    }
    m.program.textPointer = e.operands[i - 1 + (count > 1)].after;
    std::memcpy(m.memory.dataBytes() + top, left.bytes.data(), kNumberSize);
    value = left;
    return true;
}

// The number in a slot of the stack, through its host pointer.
[[nodiscard]] inline Decimal slotNumber(const std::uint8_t* slot) {
    Decimal d;
    std::memcpy(d.bytes.data(), slot, kNumberSize);
    return d;
}

// The operation of a form's step on two whole values, in binary: false where
// it has no whole result below the limit (a division, a power, a sign
// transfer, MOD by zero, a sum or product too large), which the packed
// operators then take. Comparisons and the logical operators give 1 or 0.
[[gnu::always_inline]] inline bool wholeOperation(std::uint8_t operation, std::int64_t l, std::int64_t r,
                                                  std::int64_t& result) {
    switch (static_cast<NumericOperation>(operation)) {
    case NumericOperation::Plus: result = l + r; break;
    case NumericOperation::Minus: result = l - r; break;
    case NumericOperation::Times:
        if (__builtin_mul_overflow(l, r, &result)) return false;
        break;
    case NumericOperation::Mod:
        if (r == 0) return false;
        result = decimal::wholeMod(l, r);
        return true;
    case NumericOperation::Less: result = l < r; return true;
    case NumericOperation::Greater: result = l > r; return true;
    case NumericOperation::Equal: result = l == r; return true;
    case NumericOperation::NotEqual: result = l != r; return true;
    case NumericOperation::LessEqual: result = l <= r; return true;
    case NumericOperation::GreaterEqual: result = l >= r; return true;
    case NumericOperation::And: result = (l != 0) & (r != 0); return true;
    case NumericOperation::Or: result = (l != 0) | (r != 0); return true;
    case NumericOperation::Xor: result = (l != 0) != (r != 0); return true;
    case NumericOperation::Eqv: result = (l != 0) == (r != 0); return true;
    default: return false;
    }
    return decimal::withinWhole(result);
}

// A cached form of any other order that may take an operation in binary
// (wholeSteps in compileExpression): each value in its slot above the top,
// and beside its bytes, where it is known, its value as a whole number in
// binary: a literal's from its form, a result of two such. An operation on
// two known ones is done in binary and packed once, which gives the packed
// operator's bytes; MOD, whose packed form costs most, first reads its
// operands in binary where they are whole. Any other operation runs on the
// bytes: the packed kernels of + - * cost less than a conversion. The value's
// binary form is left in whole (decimal::kNotWhole where it is not known).
[[gnu::noinline]] void wholeSteps(Machine& m, const Cached::Entry& e, Decimal& value, std::int64_t& whole,
                                  std::uint16_t top) {
    constexpr std::int64_t kUnknown = decimal::kNotWhole;
    std::int64_t wholes[Cached::kMostOperands];
    std::int64_t* w = wholes;   // just above the top value's
    const Cached::Operand* next = e.operands.data();
    std::uint8_t* const slots = m.memory.dataBytes() + top;
    std::uint8_t* slot = slots;   // just above the top value's
    const std::size_t steps = e.steps;   // read once: the stores below may alias anything
    for (std::size_t i = 0; i < steps; ++i) {
        const std::uint8_t operation = e.program[i].operation;
        if (operation == kOperandStep) {
            // Every value before it is in its slot already: nothing to settle.
            const Cached::Operand& o = *next++;
            if (o.kind == Cached::Kind::Literal) {
                std::memcpy(slot, o.value.bytes.data(), kNumberSize);
                *w = o.whole;
            } else {
                const Decimal v = chainOperand(m, o, top, static_cast<std::size_t>(slot - slots), kNoLeft);
                std::memcpy(slot, v.bytes.data(), kNumberSize);
                *w = kUnknown;
            }
            slot += kNumberSize;
            ++w;
            continue;
        }
        slot -= kNumberSize;
        --w;
        std::uint8_t* const leftSlot = slot - kNumberSize;
        std::int64_t l = w[-1];
        std::int64_t r = w[0];
        if (operation == static_cast<std::uint8_t>(NumericOperation::Mod)) {
            if (l == kUnknown) l = decimal::wholeOf(slotNumber(leftSlot));
            if (r == kUnknown) r = decimal::wholeOf(slotNumber(slot));
        }
        std::int64_t result;
        if (l != kUnknown && r != kUnknown && wholeOperation(operation, l, r, result)) {
            const Decimal bytes = decimal::wholeDecimal(result);
            std::memcpy(leftSlot, bytes.bytes.data(), kNumberSize);
        } else {
            m.program.textPointer = e.program[i].pointer;
            const Decimal bytes =
                operate(static_cast<NumericOperation>(operation), slotNumber(leftSlot), slotNumber(slot));
            std::memcpy(leftSlot, bytes.bytes.data(), kNumberSize);
            result = kUnknown;
        }
        w[-1] = result;
    }
    m.program.textPointer = e.end;
    value = slotNumber(slots);
    whole = wholes[0];
}

// Whether the climb would hold the form's values and levels here without
// growing the stack or coming near the depth limit.
[[gnu::always_inline]] inline bool roomForSteps(const Machine& m, const Cached::Entry& e, std::uint16_t top) {
    // Beyond what the climb holds itself, an element's subscript or a
    // function's argument may take a level and a pending operator within.
    return std::uint32_t{top} + (e.slots + 1u) * kNumberSize <= m.memory.stackLimit() &&
           kStatementDepth + m.expr.depthUsed + e.depth + 2 * kLevelDepth + kOperatorDepth <= kDepthBudget;
}

// A cached form of any other order: each value in its slot above the top.
// Flattened where the compiler optimises, so that the packed kernels stay
// inline in the loop whatever else the file holds; an unoptimised build keeps
// its calls and its smaller frame, which recursion through subscripts stacks.
#if defined(__OPTIMIZE__)
#define ZB_STEPS_FLATTEN [[gnu::flatten]]
#else
#define ZB_STEPS_FLATTEN
#endif
[[gnu::noinline]] ZB_STEPS_FLATTEN bool cachedSteps(Machine& m, const Cached::Entry& e, Decimal& value,
                                                    std::int64_t& whole, std::uint16_t top) {
    if (!roomForSteps(m, e, top)) return false;
    if (e.wholeSteps) {
        wholeSteps(m, e, value, whole, top);
        return true;
    }
    Decimal values[Cached::kMostOperands];
    std::size_t depth = 0;
    const Cached::Operand* next = e.operands.data();
    const std::size_t steps = e.steps;   // read once: the stores below may alias anything
    for (std::size_t i = 0; i < steps; ++i) {
        const Cached::Step& s = e.program[i];
        if (s.operation == kOperandStep) {
            const auto slot = static_cast<std::uint16_t>(top + depth * kNumberSize);
            // Every value before it is in its slot already: nothing to settle.
            const Cached::Operand& o = *next++;
            const Decimal v = chainOperand(m, o, top, depth * kNumberSize, kNoLeft);
            std::memcpy(m.memory.dataBytes() + slot, v.bytes.data(), kNumberSize);
            values[depth++] = v;
        } else {
            --depth;
            m.program.textPointer = s.pointer;
            const Decimal r = operate(static_cast<NumericOperation>(s.operation), values[depth - 1], values[depth]);
            std::memcpy(m.memory.dataBytes() + top + (depth - 1) * kNumberSize, r.bytes.data(), kNumberSize);
            values[depth - 1] = r;
        }
    }
    m.program.textPointer = e.end;
    value = values[0];
    whole = decimal::kNotWhole;
    return true;
}
#undef ZB_STEPS_FLATTEN

// The form's value, taken to wholeSteps at once where it may use them.
[[gnu::always_inline]] inline bool stepsWhole(Machine& m, const Cached::Entry& e, Decimal& value,
                                              std::int64_t& whole) {
    const std::uint16_t top = m.stack.top;
    if (e.wholeSteps && roomForSteps(m, e, top)) {
        wholeSteps(m, e, value, whole, top);
        return true;
    }
    return cachedSteps(m, e, value, whole, top);
}
[[gnu::noinline]] bool stepsValue(Machine& m, const Cached::Entry& e, Decimal& value) {
    std::int64_t whole;
    return cachedSteps(m, e, value, whole, m.stack.top);
}

}  // namespace

// The end of a plain operand at p, a numeric scalar or a literal, as the
// climb's operand would read it; 0 for anything else. A literal's value goes
// into the literal cache too, as the climb's operand would put it there, for
// the quick readers that look there (subscripts, ranges, the climb's).
std::uint16_t plainOperandEnd(Machine& m, std::uint16_t p, decimal::Decimal* literal) {
    const std::uint8_t b = m.text(p);
    if (core::isLetter(b)) {
        const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(p + 1));
        if ((attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) != 0) return 0;
        return static_cast<std::uint16_t>(p + 2);
    }
    if (b < 0x28 || b > 0x40) return 0;
    const std::uint16_t end = static_cast<std::uint16_t>(m.program.programEnd + 1);
    if (p >= end) return 0;
    const std::span<const std::uint8_t> text(m.space.data(m.memory.programBase()), end);
    const decimal::ParsedNumber number = decimal::parseNumber(text, p);
    if (number.outcome != decimal::ParseOutcome::Found || number.next <= p) return 0;
    if (literal != nullptr) *literal = number.value;
    const auto next = static_cast<std::uint16_t>(number.next);
    keepLiteral(m, p, next, number.value);
    return next;
}

std::uint16_t cachedExpressionEnd(Machine& m, std::uint16_t p) {
    Cached::Entry& e = m.expressions.slot(p);
    if (!Cached::holds(e, p, m.program.textGeneration)) compileExpression(m, e, p);
    assert(expressionAgrees(m, e, p));
    return e.count == 0 ? 0 : e.end;
}

// ---- numeric ----

Result climb(Machine& m, std::uint8_t base, Place place) {
    DepthGuard guard(m, kLevelDepth);
    if (!quickOperand(m)) {
        const Result first = operand(m, place);
        if (first.outcome != Outcome::Number) return first;
    }
    continueNumeric(m, base);
    return {Outcome::Number};
}

// Precedence climbing as one loop: each operator that binds above the
// current base waits on a small stack while its right operand and the
// operators binding tighter are taken, exactly as a recursive climb per
// operator would, charging the depth budget the same amounts at the same
// points (a pending operator, then the level of its right operand).
void continueNumeric(Machine& m, std::uint8_t base) {
    std::uint8_t t = peekToken(m);
    std::uint8_t precedence = operatorPrecedence(t);
    if (precedence <= base) return;   // a lone operand
    const DepthRestore restore(m);
    Pending pending[kMostPending];
    std::size_t count = 0;
    for (;;) {
        nextToken(m);
        if (kStatementDepth + m.expr.depthUsed + kOperatorDepth + kLevelDepth > kDepthBudget)
            raise(ErrorCode::ExpressionDepth);
        m.expr.depthUsed = static_cast<std::uint16_t>(m.expr.depthUsed + kOperatorDepth + kLevelDepth);
        const NumericOperation run = kOperatorTable[t - kFirstOperator].run;
        Decimal right;
        if (quickValue(m, right)) {
            const std::uint16_t top = m.stack.top;
            const std::uint8_t next = peekToken(m);
            const std::uint8_t nextPrecedence = operatorPrecedence(next);
            if (nextPrecedence <= precedence && std::uint32_t{top} + kNumberSize <= m.memory.stackLimit()) {
                // The operator takes its right operand at once: no push and
                // pop, but the operand's bytes are left just above the top,
                // where the push would have put them.
                setBlockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(top + 7), right);
                m.expr.depthUsed = static_cast<std::uint16_t>(m.expr.depthUsed - kOperatorDepth - kLevelDepth);
                applyValue(m, run, static_cast<std::uint16_t>(top - 1), right);
            } else {
                pushValue(m, right);
                pending[count++] = {run, base};
                base = precedence;
            }
        } else {
            pending[count++] = {run, base};
            base = precedence;
            (void)operand(m, Place::Plain);
        }
        for (;;) {
            t = peekToken(m);
            precedence = operatorPrecedence(t);
            if (precedence > base) break;
            if (count == 0) return;
            const Pending& p = pending[--count];
            m.expr.depthUsed = static_cast<std::uint16_t>(m.expr.depthUsed - kOperatorDepth - kLevelDepth);
            applyNumeric(m, p.run);
            base = p.base;
        }
    }
}

namespace {

// An element operand, read as readVariableReference reads a numeric one, and
// pushed; out of line, away from the climb's commoner operands.
[[gnu::noinline]] void pushElement(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
    pushVariableNumber(m, elementTop(m, letter, attribute));
}

}  // namespace

Result operand(Machine& m, Place place) {
    const std::uint8_t b = peekToken(m);
    if (b >= program::kFirstToken) {
        nextToken(m);
        if (b <= program::kElse) raise(ErrorCode::OutOfContext);
        return dispatchNumericFunction(m, b, place);
    }
    if (core::isLetter(b)) {
        const std::uint8_t attribute = attributeAfter(m);
        if ((attribute & vars::kStringName) != 0) return stringInNumeric(m, place);
        if ((attribute & vars::kFunctionName) != 0) {
            (void)vars::variableKey(attribute);
            m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
            callUserFunction(m, b, attribute);
            return {Outcome::Number};
        }
        if ((attribute & vars::kParenFollows) == 0) {
            // A plain numeric scalar, the commonest operand of all.
            m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
            pushVariableNumber(m, scalarNumber(m, b, attribute));
            return {Outcome::Number};
        }
        if (vars::namesVariable(attribute)) {
            pushElement(m, b, attribute);
            return {Outcome::Number};
        }
        const vars::VariableReference ref = vars::readVariableReference(m);
        pushVariableNumber(m, ref.number);
        return {Outcome::Number};
    }
    if (b >= 0x28 && b <= 0x40) {
        const std::uint16_t at = m.program.textPointer;
        if (const LiteralEntry* known = knownLiteral(m, at)) {
            m.program.textPointer = known->next;
            pushValue(m, known->value);
            return {Outcome::Number};
        }
        // The text from the pointer to the end marker: a number never runs
        // past the CR that ends its line.
        const std::uint16_t end = static_cast<std::uint16_t>(m.program.programEnd + 1);
        if (at >= end) raise(ErrorCode::Syntax);
        const std::span<const std::uint8_t> text(m.space.data(m.memory.programBase()), end);
        const decimal::ParsedNumber n = decimal::parseNumber(text, at);
        if (n.outcome != decimal::ParseOutcome::Found || n.next <= at) raise(ErrorCode::Syntax);
        m.program.textPointer = static_cast<std::uint16_t>(n.next);
        keepLiteral(m, at, m.program.textPointer, n.value);
        pushDecimal(m, n.value);
        return {Outcome::Number};
    }
    if (b <= 0x27) return stringInNumeric(m, place);
    raise(ErrorCode::Syntax);
}

Result stringInNumeric(Machine& m, Place place) {
    const std::uint16_t start = m.stack.top;
    (void)evaluateStringOperand(m);
    return finishStringTerm(m, start, place);
}

Result finishStringTerm(Machine& m, std::uint16_t start, Place place) {
    if (!endsStringTerm(m, kStringTermBase)) continueString(m, start, kStringTermBase);
    if (operatorPrecedence(peekToken(m)) == kComparisonPrecedence) {
        const std::uint8_t comparison = nextToken(m);
        pushComparison(m, comparison, start, stringAbove(m, kStringTermBase));
        return {Outcome::Number};
    }
    if (place == Place::StartOfAny) return {Outcome::String, start};
    if (place == Place::AfterParen) {
        continueString(m, start, 0);
        expectCloseParen(m);
        if (!isComparison(peekToken(m))) raise(ErrorCode::Type);
        const std::uint8_t comparison = nextToken(m);
        pushComparison(m, comparison, start, evaluateString(m, kStringTermBase));
        return {Outcome::ParenClosed};
    }
    raise(ErrorCode::Type);
}

namespace {

template <bool Pushes>
bool quickValue(Machine& m, const Cached::Entry& e, Decimal& value);

[[gnu::noinline]] void generalNumeric(Machine& m, const Cached::Entry& e) {
    Decimal value;
    if (cachedValue(m, e, value, true)) {
        m.stack.top = static_cast<std::uint16_t>(m.stack.top + kNumberSize);   // room was checked
        return;
    }
    (void)climb(m, kExpressionBase, Place::Plain);
}

}  // namespace

// Small, as numericValue is.
void evaluateNumeric(Machine& m) {
    const Cached::Entry& e = formHere(m);
    if (Decimal value; e.quick != QuickForm::None && m.expressions.enabled && quickValue<true>(m, e, value)) {
        m.stack.top = static_cast<std::uint16_t>(m.stack.top + kNumberSize);   // room was checked
        return;
    }
    generalNumeric(m, e);
}
namespace {

// The left operand of a string condition, the string variable at the text
// pointer, pushed as evaluateStringOperand pushes it; or, where its
// comparison has a quoted literal on the right and nothing binds either
// operand tighter, the comparison answered on the bytes where they lie: the
// truth value pushed at start as finishStringTerm and pushComparison push it,
// and the bytes of both operands above it as their pushes left them, the text
// pointer after the literal. True for the second. It raises only what the
// variable's reading raises, as evaluateStringOperand would; a literal that
// does not end well and a stack without the room are left to the general
// reading, which raises or grows the stack as ever.
[[gnu::always_inline]] inline bool comparedInPlace(Machine& m, std::uint16_t start, bool& holds) {
    DepthGuard guard(m, kLevelDepth);   // evaluateStringOperand's
    const std::uint8_t letter = peekToken(m);
    const std::uint8_t attribute = attributeAfter(m);
    (void)vars::variableKey(attribute);
    m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
    const vars::StringRef left = vars::readString(m, letter, attribute);
    const std::uint16_t at = m.program.textPointer;
    const std::uint8_t comparison = m.text(at);
    const std::uint8_t quote = m.text(static_cast<std::uint16_t>(at + 1));
    if (operatorPrecedence(comparison) == kComparisonPrecedence && (quote == '"' || quote == '\'') &&
        vars::withinBlock(left.data, left.length)) [[likely]] {
        // The literal as literalPush reads it, then what stringAbove reads after it.
        const auto first = static_cast<std::uint16_t>(at + 2);
        std::uint16_t length = 0;
        std::uint8_t c = 0;
        while ((c = m.text(static_cast<std::uint16_t>(first + length))) != quote && c != program::kCR && length != 255)
            ++length;
        const auto after = static_cast<std::uint16_t>(first + length + 1);
        const std::uint32_t pushed = std::uint32_t{left.length} + length;
        if (c == quote && m.text(after) != program::tokenByte(program::Token::OpenParen) &&
            std::uint32_t{start} + std::max<std::uint32_t>(pushed, kNumberSize) <= m.memory.stackLimit()) {
            m.program.textPointer = after;
            if (endsStringTerm(m, kStringTermBase)) {
                const std::uint8_t* l = m.memory.variablesBytes() + left.data;
                const std::uint8_t* r = &m.memory.programBytes()[first];
                holds = compareBytes(comparison, l, left.length, r, length);
                // What the pushes leave past the truth value's eight bytes.
                std::uint8_t* to = m.memory.dataBytes() + start;
                if (left.length > kNumberSize) std::memcpy(to + kNumberSize, l + kNumberSize, left.length - kNumberSize);
                const std::uint16_t skipped = left.length < kNumberSize ? kNumberSize - left.length : 0;
                if (length > skipped) std::memcpy(to + left.length + skipped, r + skipped, length - skipped);
                std::memcpy(to, (holds ? decimal::kOne : decimal::kZero).bytes.data(), kNumberSize);
                m.stack.top = static_cast<std::uint16_t>(start + kNumberSize);
                return true;
            }
            m.program.textPointer = at;
        }
    }
    (void)pushStringVariable(m, left);
    sliceOperand(m, start);
    return false;
}

// A condition headed by a string variable, as the climb takes it (its level
// held through the string term and the operators after it), without the
// climb's tries of the numeric operands first. A comparison with a quoted
// literal, the commonest, is finished here as finishStringTerm and
// pushComparison finish it.
[[gnu::noinline]] bool stringCondition(Machine& m) {
    {
        DepthGuard guard(m, kLevelDepth);
        const std::uint16_t start = m.stack.top;
        if (!m.expressions.enabled) {
            (void)evaluateStringOperand(m);
        } else if (bool holds = false; comparedInPlace(m, start, holds)) {
            if (operatorPrecedence(peekToken(m)) <= kExpressionBase) {
                (void)popNumber(m);
                return holds;
            }
            continueNumeric(m, kExpressionBase);
            return m.data(popNumber(m)) != 0;
        }
        const std::uint16_t at = m.program.textPointer;
        const std::uint8_t comparison = m.text(at);
        const std::uint8_t quote = m.text(static_cast<std::uint16_t>(at + 1));
        if (operatorPrecedence(comparison) == kComparisonPrecedence && (quote == '"' || quote == '\'') &&
            endsStringTerm(m, kStringTermBase)) {
            m.program.textPointer = static_cast<std::uint16_t>(at + 1);
            const StringTemp right = stringAbove(m, kStringTermBase);
            const StringLocation left{Area::Data, start, static_cast<std::uint16_t>(right.start - start)};
            const bool holds = compareStrings(comparison, left, right.location(), m);
            m.stack.top = start;
            pushDecimal(m, holds ? decimal::kOne : decimal::kZero);
            if (operatorPrecedence(peekToken(m)) <= kExpressionBase) {
                (void)popNumber(m);
                return holds;
            }
        } else {
            (void)finishStringTerm(m, start, Place::Plain);
        }
        continueNumeric(m, kExpressionBase);
    }
    return m.data(popNumber(m)) != 0;
}

// A literal's value or a scalar's from the place the lookup cache knows;
// false, with nothing done, for a scalar it does not know.
[[gnu::always_inline]] inline bool plainValue(const Machine& m, const Cached::Operand& o, Decimal& value) {
    if (o.kind == Cached::Kind::Literal) {
        value = o.value;
        return true;
    }
    const auto* place = vars::cachedPlace(m, o.name, o.attribute, nameOf(o));
    if (place == nullptr) [[unlikely]]
        return false;
    value = placedNumber(m, *place);
    return true;
}

// A right operand's scalar that the lookup cache does not know, once the
// left operand is in its slot.
[[gnu::noinline]] [[gnu::cold]] Decimal settledScalar(Machine& m, const Cached::Operand& o, std::uint16_t top,
                                                     const Decimal& left) {
    settleChain(m, top, &left);
    m.program.textPointer = o.after;
    return blockNumber(m, m.memory.variablesBase(), vars::numericVariable(m, o.name, o.attribute));
}

// A comparison's right operand read, the comparison answered and the stack
// bytes left: the truth value where the left operand was pushed, the right
// one above it. Past the left operand's reading whatever follows is this
// form's: a scalar the lookup cache misses is found or made after the left
// operand is settled.
[[gnu::always_inline]] inline Decimal rightOperand(Machine& m, const Cached::Entry& e, std::uint16_t top,
                                                   const Decimal& left) {
    Decimal right;
    if (!plainValue(m, e.operands[1], right)) [[unlikely]]
        right = settledScalar(m, e.operands[1], top, left);
    return right;
}
// What a chain of two leaves: the result where the left operand was pushed,
// the right one above it, the text pointer after it.
[[gnu::always_inline]] inline void leaveTwo(Machine& m, const Cached::Entry& e, std::uint16_t top,
                                            const Decimal& result, const Decimal& right) {
    std::uint8_t* slots = m.memory.dataBytes() + top;
    std::memcpy(slots, result.bytes.data(), kNumberSize);
    std::memcpy(slots + kNumberSize, right.bytes.data(), kNumberSize);
    m.program.textPointer = e.operands[1].after;
}
// Whether the climb would hold a chain of two here without growing the stack
// or coming near the depth limit, as cachedValue asks.
[[gnu::always_inline]] inline bool roomForChain(const Machine& m, std::uint16_t top) {
    return std::uint32_t{top} + 2 * kNumberSize <= m.memory.stackLimit() &&
           kStatementDepth + m.expr.depthUsed + 4 * kLevelDepth + 2 * kOperatorDepth <= kDepthBudget;
}

[[gnu::always_inline]] inline bool finishComparison(Machine& m, const Cached::Entry& e, std::uint16_t top,
                                                    const Decimal& left) {
    const Decimal right = rightOperand(m, e, top, left);
    const decimal::Ordering order = decimal::compareDecimal(left, right);
    bool holds = false;
    switch (static_cast<NumericOperation>(e.operations[0])) {
    case NumericOperation::Less: holds = order == decimal::Ordering::Below; break;
    case NumericOperation::Greater: holds = order == decimal::Ordering::Above; break;
    case NumericOperation::Equal: holds = order == decimal::Ordering::Equal; break;
    case NumericOperation::NotEqual: holds = order != decimal::Ordering::Equal; break;
    case NumericOperation::LessEqual: holds = order != decimal::Ordering::Above; break;
    default: holds = order != decimal::Ordering::Below; break;   // GreaterEqual
    }
    leaveTwo(m, e, top, truth(holds), right);
    return holds;
}

// The same headed by an element, apart: the element reader's call would cost
// the plain comparisons their registers.
[[gnu::noinline]] bool elementComparison(Machine& m, const Cached::Entry& e, std::uint16_t top) {
    const Decimal left = cachedCompound(m, e.operands[0], top, top);
    return finishComparison(m, e, top, left);
}

// Any other condition, its form e.
[[gnu::noinline]] bool generalCondition(Machine& m, const Cached::Entry& e) {
    // A number is zero by its exponent byte alone, the top one.
    Decimal value;
    if (cachedValue(m, e, value, true)) return value.bytes[7] != 0;   // pushed and popped: the top stays
    if (core::isLetter(peekToken(m)) && (attributeAfter(m) & (vars::kStringName | vars::kFunctionName)) == vars::kStringName)
        return stringCondition(m);
    (void)climb(m, kExpressionBase, Place::Plain);
    return m.data(popNumber(m)) != 0;
}

}  // namespace

namespace {

// The commonest condition, a scalar, literal or element compared with a
// scalar or literal, in a function small enough to need few registers: the
// chain's reading of its form, the comparison answered at once. It leaves
// what the chain leaves: the truth value where the left operand was pushed,
// the right one above it.
[[gnu::always_inline]] inline bool conditionOf(Machine& m, const Cached::Entry& e) {
    if (!e.comparison || !m.expressions.enabled) return generalCondition(m, e);
    const std::uint16_t top = m.stack.top;
    if (!roomForChain(m, top)) [[unlikely]]
        return generalCondition(m, e);
    if (e.operands[0].kind == Cached::Kind::Element) return elementComparison(m, e, top);
    Decimal left;
    if (!plainValue(m, e.operands[0], left)) [[unlikely]]
        return generalCondition(m, e);
    return finishComparison(m, e, top, left);
}

}  // namespace

bool evaluateCondition(Machine& m) { return conditionOf(m, formHere(m)); }

bool formAgrees(Machine& m, const ExpressionEntry& e, std::uint16_t at) { return expressionAgrees(m, e, at); }

bool evaluateKeptCondition(Machine& m, const ExpressionEntry& e) {
    assert(expressionAgrees(m, e, m.program.textPointer));
    return conditionOf(m, e);
}

void evaluateAbove(Machine& m, std::uint8_t base) { (void)climb(m, base, Place::Plain); }

Decimal numberAt(const Machine& m, const StringLocation& where) {
    return where.area == Area::Data ? dataNumber(m, where.offset) : variableNumber(m, where.offset);
}

namespace {

// A numeric element at the text pointer (its subscripts), out of line: the
// evaluator's frame, on every recursion's path, stays small.
[[gnu::noinline]] std::uint16_t elementNumber(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    return elementTop(m, letter, attribute);
}

}  // namespace

AnyValue evaluateAny(Machine& m) {
    const std::uint8_t b = peekToken(m);
    if (core::isLetter(b) && (attributeAfter(m) & vars::kFunctionName) == 0) {
        const std::uint8_t attribute = attributeAfter(m);
        const bool element = (attribute & vars::kParenFollows) != 0;
        if ((attribute & vars::kStringName) == 0 && (!element || vars::namesVariable(attribute))) {
            // A numeric scalar or element (as readVariableReference reads
            // one, through the element cache), alone or heading the expression.
            m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
            const std::uint16_t number = element ? elementNumber(m, b, attribute) : scalarNumber(m, b, attribute);
            if (peekToken(m) < program::kFirstToken) return {ValueKind::Number, {Area::Variables, number, kNumberSize}};
            pushVariableNumber(m, number);
            continueNumeric(m, kExpressionBase);
            return {ValueKind::Number, {Area::Data, popNumber(m), kNumberSize}};
        }
        const vars::VariableReference ref = vars::readVariableReference(m);
        const bool alone = peekToken(m) < program::kFirstToken;
        if (!ref.isString()) {
            if (alone) return {ValueKind::Number, {Area::Variables, ref.number, kNumberSize}};
            pushVariableNumber(m, ref.number);
            continueNumeric(m, kExpressionBase);
            return {ValueKind::Number, {Area::Data, popNumber(m), kNumberSize}};
        }
        if (alone) return {ValueKind::String, ref.string.value()};
        const std::uint16_t start = m.stack.top;
        (void)pushStringVariable(m, ref.string);
        const Result r = finishStringTerm(m, start, Place::StartOfAny);
        if (r.outcome == Outcome::Number) {
            continueNumeric(m, kExpressionBase);
            return {ValueKind::Number, {Area::Data, popNumber(m), kNumberSize}};
        }
        continueString(m, start, 0);
        const std::uint16_t length = static_cast<std::uint16_t>(m.stack.top - start);
        m.stack.top = start;
        return {ValueKind::String, {Area::Data, start, length}};
    }
    const Result r = climb(m, kExpressionBase, Place::StartOfAny);
    if (r.outcome == Outcome::String) {
        continueString(m, r.start, 0);
        const std::uint16_t length = static_cast<std::uint16_t>(m.stack.top - r.start);
        m.stack.top = r.start;
        return {ValueKind::String, {Area::Data, r.start, length}};
    }
    return {ValueKind::Number, {Area::Data, popNumber(m), kNumberSize}};
}

namespace {

// A sum with a literal on the right tries the sum memo first (expr/sum_memo.h):
// a counter's K + 1 is then an addition to its bytes. The addition itself,
// where the memo does not apply, out of line: another inline copy would cost
// the other sums theirs.
[[gnu::noinline]] void literalSumMissed(Machine& m, const Cached::Entry& e, std::uint16_t top, const Decimal& left,
                                        Decimal& value) {
    const Decimal& right = e.operands[1].value;
    const decimal::DecResult sum = decimal::addOperator(left, right);
    if (sum.status != decimal::DecStatus::Ok) [[unlikely]]
        chainFails(m, top, left, right, e.operands[1].after, sum.status);
    rememberSum(m.sumMemo, left, sum.value, right);
    value = sum.value;
    leaveTwo(m, e, top, value, right);
}
[[gnu::always_inline]] inline void literalSum(Machine& m, const Cached::Entry& e, std::uint16_t top,
                                              const Decimal& left, Decimal& value) {
    const Decimal& right = e.operands[1].value;
    std::uint64_t l = 0;
    std::uint64_t r = 0;
    std::memcpy(&l, left.bytes.data(), 8);
    std::memcpy(&r, right.bytes.data(), 8);
    std::uint64_t sum = 0;
    if (!memoSum(m.sumMemo, l, r, sum)) [[unlikely]] {
        literalSumMissed(m, e, top, left, value);
        return;
    }
    std::memcpy(value.bytes.data(), &sum, 8);
    assert(decimal::addOperator(left, right).status == decimal::DecStatus::Ok &&
           decimal::addOperator(left, right).value.bytes == value.bytes);
    leaveTwo(m, e, top, value, right);
}

// The quick forms: an arithmetic operation on two plain operands (one
// function for each, with its kernel alone inline), a lone function of one
// plain argument and a lone literal, in functions of their own as the
// commonest condition is, leaving the chain's stack bytes; false, with
// nothing done, where the chain would not run.
template <NumericOperation Op>
[[gnu::noinline]] bool twoValue(Machine& m, const Cached::Entry& e, Decimal& value) {
    const std::uint16_t top = m.stack.top;
    if (!roomForChain(m, top)) [[unlikely]]
        return false;
    Decimal left;
    if (!plainValue(m, e.operands[0], left)) [[unlikely]]
        return false;
    if constexpr (Op == NumericOperation::Plus) {
        if (e.operands[1].kind == Cached::Kind::Literal) {
            literalSum(m, e, top, left, value);
            return true;
        }
    }
    const Decimal right = rightOperand(m, e, top, left);
    const decimal::DecResult r = operateQuiet(Op, left, right);
    if (r.status != decimal::DecStatus::Ok) [[unlikely]]
        chainFails(m, top, left, right, e.operands[1].after, r.status);
    leaveTwo(m, e, top, r.value, right);
    value = r.value;
    return true;
}

[[gnu::noinline]] bool functionCalled(Machine& m, const Cached::Entry& e, Decimal& value) {
    const std::uint16_t top = m.stack.top;
    if (!roomForChain(m, top)) [[unlikely]]
        return false;
    const Cached::Operand& o = e.operands[0];
    value = pureOperand(m, o, top, top, kNoLeft);
    std::memcpy(m.memory.dataBytes() + top, value.bytes.data(), kNumberSize);
    m.program.textPointer = o.after;
    return true;
}

// A result the function's kept results hold for an argument the lookup cache
// knows, with no call at all (so no frame to save); anything else is left to
// functionCalled, which looks again on the way.
[[gnu::noinline]] bool functionValue(Machine& m, const Cached::Entry& e, Decimal& value) {
    const std::uint16_t top = m.stack.top;
    const Cached::Operand& o = e.operands[0];
    const decimal::KeptFunction kept = kPureKeptTable[o.pure - 1u];
    if (kept != decimal::KeptFunction::Count && roomForChain(m, top)) {
        Decimal argument = o.value;
        const vars::VariableLookupCache::Entry* place = nullptr;
        if (o.argumentLetter == 0 ||
            (place = vars::cachedPlace(m, o.argumentLetter, o.argumentAttribute, nameOf(o))) != nullptr) {
            if (place != nullptr) argument = placedNumber(m, *place);
            if (decimal::keptResult(kept, argument, value)) {
                std::memcpy(m.memory.dataBytes() + top, value.bytes.data(), kNumberSize);
                m.program.textPointer = o.after;
                return true;
            }
        }
    }
    return functionCalled(m, e, value);
}

// A lone scalar the lookup cache knows. Pushed, it is left in its slot as the
// chain leaves it; as a value, read in place as evaluateAny reads it, which
// pushes it first only where a token follows it.
[[gnu::noinline]] bool scalarPushed(Machine& m, const Cached::Entry& e, Decimal& value) {
    const std::uint16_t top = m.stack.top;
    if (!roomForChain(m, top)) [[unlikely]]
        return false;
    const Cached::Operand& o = e.operands[0];
    const auto* place = vars::cachedPlace(m, o.name, o.attribute, nameOf(o));
    if (place == nullptr) [[unlikely]]
        return false;
    value = placedNumber(m, *place);
    std::memcpy(m.memory.dataBytes() + top, value.bytes.data(), kNumberSize);
    m.program.textPointer = o.after;
    return true;
}
[[gnu::noinline]] bool scalarInPlace(Machine& m, const Cached::Entry& e, Decimal& value) {
    const Cached::Operand& o = e.operands[0];
    if (m.text(o.after) >= program::kFirstToken) return false;
    const auto* place = vars::cachedPlace(m, o.name, o.attribute, nameOf(o));
    if (place == nullptr) [[unlikely]]
        return false;
    value = placedNumber(m, *place);
    m.program.textPointer = o.after;
    return true;
}

// An operand whose kind the form knows, a scalar or an element, read as
// chainOperand reads it without asking the kind; chainOperand takes it
// where the lookup or the element cache does not know it.
template <Cached::Kind K>
[[gnu::always_inline]] inline Decimal knownKindOperand(Machine& m, const Cached::Operand& o, std::uint16_t top,
                                                       std::size_t above) {
    static_assert(K == Cached::Kind::Scalar || K == Cached::Kind::Element);
    if constexpr (K == Cached::Kind::Scalar) {
        if (const auto* place = vars::cachedPlace(m, o.name, o.attribute, nameOf(o))) [[likely]]
            return placedNumber(m, *place);
    } else {
        if (ElementEntry* s = knownSubscripts(m, o.inner)) [[likely]] {
            const std::uint16_t t = knownElement<true>(m, *s, o.name, o.attribute, static_cast<std::uint16_t>(top + above));
            if (t != 0) [[likely]] {
                m.program.textPointer = o.after;
                return blockNumber(m, m.memory.variablesBase(), t);
            }
        }
    }
    return chainOperand(m, o, top, above, kNoLeft);
}

// x + y * z or x - y * z (productSumForm), as cachedSteps runs its five
// steps: each operand read into its slot above the top as it comes, the
// product into y's slot, the result into x's, the text pointer at the
// operation's place if it raises and at the end after; false, with nothing
// done, where cachedSteps would refuse it. Elements: x is a scalar, y and z
// elements (the inner product's step), read without asking their kinds.
template <NumericOperation Op, bool Elements>
[[gnu::noinline]] bool productSum(Machine& m, const Cached::Entry& e, Decimal& value) {
    const std::uint16_t top = m.stack.top;
    if (std::uint32_t{top} + (e.slots + 1u) * kNumberSize > m.memory.stackLimit()) [[unlikely]]
        return false;
    if (kStatementDepth + m.expr.depthUsed + e.depth + 2 * kLevelDepth + kOperatorDepth > kDepthBudget) [[unlikely]]
        return false;
    // Each slot from its offset: an operand's reading may move the data
    // block (a variable made), never the offsets within it.
    const auto store = [&](std::size_t slot, const Decimal& v) __attribute__((always_inline)) {
        std::memcpy(m.memory.dataBytes() + top + slot * kNumberSize, v.bytes.data(), kNumberSize);
    };
    const auto apply = [&](NumericOperation op, std::size_t step, const Decimal& l, const Decimal& r)
        __attribute__((always_inline)) {
        const decimal::DecResult result = operateQuiet(op, l, r);
        if (result.status != decimal::DecStatus::Ok) [[unlikely]] {
            m.program.textPointer = e.program[step].pointer;
            raiseOnStatus(result.status);
        }
        return result.value;
    };
    const auto read = [&](std::size_t i) __attribute__((always_inline)) {
        const Cached::Operand& o = e.operands[i];
        if constexpr (Elements) {
            return i == 0 ? knownKindOperand<Cached::Kind::Scalar>(m, o, top, 0)
                          : knownKindOperand<Cached::Kind::Element>(m, o, top, i * kNumberSize);
        } else {
            return chainOperand(m, o, top, i * kNumberSize, kNoLeft);
        }
    };
    const Decimal x = read(0);
    store(0, x);
    const Decimal y = read(1);
    store(1, y);
    const Decimal z = read(2);
    store(2, z);
    const Decimal product = apply(NumericOperation::Times, 3, y, z);
    store(1, product);
    const Decimal sum = apply(Op, 4, x, product);
    store(0, sum);
    m.program.textPointer = e.end;
    value = sum;
    return true;
}

using QuickRun = bool (*)(Machine& m, const Cached::Entry& e, Decimal& value);
template <bool Pushes>
constexpr QuickRun kQuickRuns[] = {
    nullptr,
    twoValue<NumericOperation::Plus>,
    twoValue<NumericOperation::Minus>,
    twoValue<NumericOperation::Times>,
    twoValue<NumericOperation::Divide>,
    twoValue<NumericOperation::Power>,
    functionValue,
    Pushes ? scalarPushed : scalarInPlace,
    productSum<NumericOperation::Plus, false>,
    productSum<NumericOperation::Minus, false>,
    productSum<NumericOperation::Plus, true>,
    productSum<NumericOperation::Minus, true>,
    stepsValue,
    nullptr,   // a literal: inline
};
static_assert(std::size(kQuickRuns<true>) == static_cast<std::size_t>(QuickForm::Literal) + 1);

template <bool Pushes>
bool quickValue(Machine& m, const Cached::Entry& e, Decimal& value) {
    if (e.quick == QuickForm::Literal) {
        // As the chain leaves it: the value in its slot, the pointer after it.
        if (!roomForChain(m, m.stack.top)) [[unlikely]]
            return false;
        value = e.operands[0].value;
        std::memcpy(m.memory.dataBytes() + m.stack.top, value.bytes.data(), kNumberSize);
        m.program.textPointer = e.end;
        return true;
    }
    return kQuickRuns<Pushes>[static_cast<std::size_t>(e.quick)](m, e, value);
}

// evaluateNumericValue's value for any other expression, its form e, with
// its two commonest heads taken here: a plain scalar (as evaluateAny takes
// it) and a literal parsed before (as the climb takes it, under the same
// depth charge).
[[gnu::noinline]] Decimal generalValue(Machine& m, const Cached::Entry& e) {
    if (Decimal value; cachedValue(m, e, value, false)) return value;
    const std::uint8_t b = peekToken(m);
    if (core::isLetter(b)) {
        const std::uint8_t attribute = attributeAfter(m);
        if ((attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) == 0) {
            m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
            const Decimal first = blockNumber(m, m.memory.variablesBase(), scalarNumber(m, b, attribute));
            if (peekToken(m) < program::kFirstToken) return first;
            pushValue(m, first);
            continueNumeric(m, kExpressionBase);
            return blockNumber(m, m.memory.dataBase(), popNumber(m));
        }
    } else if (b >= 0x28 && b <= 0x40) {
        const std::uint16_t at = m.program.textPointer;
        if (const LiteralEntry* known = knownLiteral(m, at)) {
            DepthGuard guard(m, kLevelDepth);
            m.program.textPointer = known->next;
            pushValue(m, known->value);
            continueNumeric(m, kExpressionBase);
            return blockNumber(m, m.memory.dataBase(), popNumber(m));
        }
    }
    return numberAt(m, evaluateNumericValue(m));
}

}  // namespace

// Small, so that the quick forms pay no frame of the evaluator's.
Decimal numericValue(Machine& m) {
    const Cached::Entry& e = formHere(m);
    if (Decimal value; e.quick != QuickForm::None && m.expressions.enabled && quickValue<false>(m, e, value)) return value;
    return generalValue(m, e);
}

// The same, with a form that is not a chain run here, whose value may come
// out known as a whole number in binary as well; kNotWhole for every other.
Decimal numericValueWhole(Machine& m, std::int64_t& whole) {
    const Cached::Entry& e = formHere(m);
    whole = decimal::kNotWhole;
    if (e.quick != QuickForm::None && m.expressions.enabled) {
        Decimal value;
        if (e.quick != QuickForm::Steps) {
            if (quickValue<false>(m, e, value)) return value;
        } else if (stepsWhole(m, e, value, whole)) {
            return value;
        }
    }
    return generalValue(m, e);
}

StringLocation evaluateNumericValue(Machine& m) {
    const AnyValue v = evaluateAny(m);
    if (v.isString()) raise(ErrorCode::Type);
    return v.where;
}

// ---- strings ----

std::uint16_t pushStringLiteral(Machine& m) { return literalPush(m); }

std::uint16_t evaluateStringOperand(Machine& m) {
    DepthGuard guard(m, kLevelDepth);
    const std::uint16_t start = m.stack.top;
    const std::uint8_t b = peekToken(m);
    if (b == '"' || b == '\'') {
        (void)literalPush(m);
    } else if (b < 0x28) {
        raise(ErrorCode::Syntax);
    } else if (core::isLetter(b)) {
        const std::uint8_t attribute = attributeAfter(m);
        if ((attribute & vars::kStringName) == 0) raise(ErrorCode::Type);
        (void)vars::variableKey(attribute);
        m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
        if ((attribute & vars::kFunctionName) != 0) callUserFunction(m, b, attribute);
        else (void)pushStringOperand(m, b, attribute);
    } else if (b < program::kFirstToken) {
        raise(ErrorCode::Type);
    } else {
        nextToken(m);
        if (b == kFirstFunction) {
            // CHR$, the commonest string function, as its table entry runs it.
            expectOpenParen(m);
            (void)chrFunction(m);
            expectCloseParen(m);
        } else {
            if (b <= program::kElse) raise(ErrorCode::OutOfContext);
            (void)dispatchStringFunction(m, b);
        }
    }
    sliceOperand(m, start);
    return static_cast<std::uint16_t>(m.stack.top - start);
}

void sliceOperand(Machine& m, std::uint16_t start) {
    while (matchOpenParen(m)) {
        const std::uint16_t length = static_cast<std::uint16_t>(m.stack.top - start);
        const vars::SubstringRange r = vars::takenRange(m, length);
        m.space.move(m.memory.dataBase() + start, m.memory.dataBase() + start + r.offset, r.count);
        m.stack.top = static_cast<std::uint16_t>(start + r.count);
    }
}

StringTemp evaluateString(Machine& m, std::uint8_t base) { return stringAbove(m, base); }

namespace {

void replicate(Machine& m, std::uint16_t start) {
    evaluateAbove(m, kReplicationBase);
    const std::uint16_t n = popUnsigned(m);
    const std::uint32_t length = m.stack.top - start;
    if (n == 0) {
        m.stack.top = start;
        return;
    }
    if (n == 1 || length == 0) return;
    const std::uint32_t added = length * (n - 1u);
    if (added > 0xFFFF) raise(ErrorCode::OutOfBounds);
    const std::uint16_t at = reserve(m, added);
    std::uint8_t* p = dataBytes(m, start);
    // Forward copy: each byte repeats the one a length earlier.
    for (std::uint32_t i = 0; i < added; ++i) p[at - start + i] = p[i];
}

void deleteBytes(Machine& m, std::uint16_t start) {
    const StringTemp r = evaluateString(m, 7);
    std::uint16_t length = static_cast<std::uint16_t>(r.start - start);
    std::uint8_t* left = dataBytes(m, start);
    const std::uint8_t* right = dataBytes(m, r.start);
    for (std::uint16_t j = 0; j < r.length && length != 0; ++j) {
        std::uint16_t kept = 0;
        for (std::uint16_t i = 0; i < length; ++i)
            if (left[i] != right[j]) left[kept++] = left[i];
        length = kept;
    }
    m.stack.top = static_cast<std::uint16_t>(start + length);
}

void bytewise(Machine& m, std::uint16_t start, const StringOperatorEntry& op) {
    const StringTemp r = evaluateString(m, op.precedence);
    const std::uint16_t n = std::min<std::uint16_t>(static_cast<std::uint16_t>(r.start - start), r.length);
    std::uint8_t* left = dataBytes(m, start);
    const std::uint8_t* right = dataBytes(m, r.start);
    for (std::uint16_t i = 0; i < n; ++i) {
        const std::uint8_t a = left[i];
        const std::uint8_t b = right[i];
        std::uint8_t c = 0;
        switch (op.run) {
        case StringOperation::Min: c = std::min(a, b); break;
        case StringOperation::Max: c = std::max(a, b); break;
        case StringOperation::Match: c = a == b ? 0xFF : 0x00; break;
        case StringOperation::And: c = a & b; break;
        case StringOperation::Or: c = a | b; break;
        case StringOperation::Xor: c = a ^ b; break;
        case StringOperation::Eqv: c = static_cast<std::uint8_t>(~(a ^ b)); break;
        default: raise(ErrorCode::InternalSystem);
        }
        left[i] = c;
    }
    m.stack.top = static_cast<std::uint16_t>(start + n);
}

}  // namespace

void continueString(Machine& m, std::uint16_t start, std::uint8_t base) {
    for (;;) {
        const std::uint8_t t = peekToken(m);
        if (t < kFirstStringOperator) return;
        const StringOperatorEntry& op = kStringOperatorTable[t - kFirstStringOperator];
        if (op.precedence == 0 || op.precedence <= base) return;
        nextToken(m);
        switch (op.run) {
        case StringOperation::Replicate: replicate(m, start); break;
        case StringOperation::Concatenate: (void)stringAbove(m, op.precedence); break;
        case StringOperation::Delete: deleteBytes(m, start); break;
        default: bytewise(m, start, op); break;
        }
    }
}

namespace {

// "+ CHR$(" or "+" and a string variable at the text pointer, the commonest
// ways a string grows: the concatenation and its right operand run as
// continueString and evaluateStringOperand run them (the same depth charge,
// the text pointer where they have it at every error, the same bytes
// pushed), without their dispatch. False, with nothing read, for any other
// text, and with the caches off (for the tests that compare the two).
[[gnu::always_inline]] inline bool appendedOperand(Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    const std::uint8_t t = m.text(at);
    if (t < kFirstStringOperator || !m.expressions.enabled) return false;
    const StringOperatorEntry& op = kStringOperatorTable[t - kFirstStringOperator];
    if (op.run != StringOperation::Concatenate || op.precedence == 0) return false;
    const std::uint8_t b = m.text(static_cast<std::uint16_t>(at + 1));
    const std::uint8_t next = m.text(static_cast<std::uint16_t>(at + 2));
    const std::uint16_t right = m.stack.top;
    if (b == kFirstFunction && next == program::tokenByte(program::Token::OpenParen)) {
        m.program.textPointer = static_cast<std::uint16_t>(at + 1);
        DepthGuard guard(m, kLevelDepth);
        m.program.textPointer = static_cast<std::uint16_t>(at + 3);
        const auto code = static_cast<std::uint8_t>(fetchUnsigned(m));
        if (peekToken(m) == ',') [[unlikely]] {
            (void)chrAfterFirst(m, code);
        } else {
            const std::uint16_t to = reserve(m, 1);
            *dataBytes(m, to) = code;
        }
        expectCloseParen(m);
        if (peekToken(m) == program::tokenByte(program::Token::OpenParen)) [[unlikely]]
            sliceOperand(m, right);
    } else if (core::isLetter(b) && (next & (vars::kStringName | vars::kFunctionName)) == vars::kStringName) {
        m.program.textPointer = static_cast<std::uint16_t>(at + 1);
        DepthGuard guard(m, kLevelDepth);
        (void)vars::variableKey(next);
        m.program.textPointer = static_cast<std::uint16_t>(at + 3);
        (void)pushStringOperand(m, b, next);
        sliceOperand(m, right);
    } else {
        return false;
    }
    if (!endsStringTerm(m, op.precedence)) continueString(m, right, op.precedence);
    return true;
}

}  // namespace

StringLocation evaluateStringValue(Machine& m) {
    const std::uint8_t b = peekToken(m);
    if (core::isLetter(b)) {
        const std::uint8_t attribute = attributeAfter(m);
        if ((attribute & vars::kStringName) != 0 && (attribute & vars::kFunctionName) == 0) {
            (void)vars::variableKey(attribute);
            m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
            const vars::StringRef ref = vars::readString(m, b, attribute);
            const std::uint8_t next = peekToken(m);
            if (next < program::kFirstToken || next == program::kElse) return ref.value();
            const std::uint16_t start = m.stack.top;
            (void)pushStringVariable(m, ref);
            if (!appendedOperand(m) || !endsStringTerm(m, 0)) continueString(m, start, 0);
            const std::uint16_t length = static_cast<std::uint16_t>(m.stack.top - start);
            m.stack.top = start;
            return {Area::Data, start, length};
        }
    }
    const StringTemp t = evaluateString(m, 0);
    m.stack.top = t.start;
    return t.location();
}

void assignOntoItself(Machine& m, const vars::StringRef& target) {
    const std::uint8_t next = peekToken(m);
    if (next < program::kFirstToken || next == program::kElse) {
        vars::storeString(m, target, target.value());
        return;
    }
    const std::uint16_t start = m.stack.top;
    (void)pushStringVariable(m, target);
    const std::uint32_t calls = m.expr.callsBegun;
    const bool grown = appendedOperand(m) && endsStringTerm(m, 0);
    if (!grown) continueString(m, start, 0);
    const std::uint16_t length = static_cast<std::uint16_t>(m.stack.top - start);
    m.stack.top = start;
    if (!grown || m.expr.callsBegun != calls) {
        vars::storeString(m, target, {Area::Data, start, length});
        return;
    }
    // The value is the target's bytes, unchanged since they were pushed, and
    // what the appended operand pushed after them: only those go in, within
    // the capacity.
    const std::uint16_t n = length < target.capacity ? length : target.capacity;
    m.setVarWord(target.lengthWord, n);
    const std::uint32_t added = n - target.length;
    const auto from = static_cast<std::uint16_t>(start + target.length);
    if (vars::withinBlock(target.data, target.length + added))
        vars::copyBytes(m.memory.variablesBytes() + target.data + target.length, dataBytes(m, from), added);
    else
        m.space.move(vars::linearOf(m, Area::Variables, target.data) + target.length,
                     vars::linearOf(m, Area::Data, from), added);
}

bool literalAgrees(const Machine& m, const LiteralEntry& e) {
    const std::uint16_t end = static_cast<std::uint16_t>(m.program.programEnd + 1);
    if (e.position >= end) return false;
    const std::span<const std::uint8_t> text(m.space.data(m.memory.programBase()), end);
    const decimal::ParsedNumber n = decimal::parseNumber(text, e.position);
    return n.outcome == decimal::ParseOutcome::Found && n.next == e.next && n.value.bytes == e.value.bytes;
}

}  // namespace expr
