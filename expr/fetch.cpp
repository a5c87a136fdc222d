// Integer argument fetches and the stores that fill a resolved variable.
#include <cassert>

#include "core/errors.h"
#include "expr/internal.h"
#include "program/program.h"

namespace expr {

using decimal::Decimal;
using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

[[gnu::always_inline]] inline std::uint16_t checkedUnsigned(const Decimal& d) {
    const decimal::UnsignedResult r = decimal::decimalToUnsigned(d);
    if (r.status != decimal::DecStatus::Ok) [[unlikely]] raiseOnStatus(r.status);
    return r.value;
}

// A literal argument ending at next, read as its evaluation reads it: pushed
// and popped, under one level of the depth budget and the room a push needs,
// so its bytes stay just above the top. False, with nothing touched, where
// the general path must take it.
[[gnu::always_inline]] inline bool literalArgument(Machine& m, const Decimal& value, std::uint16_t next) {
    if (kStatementDepth + m.expr.depthUsed + kLevelDepth > kDepthBudget) return false;
    const std::uint16_t top = m.stack.top;
    if (std::uint32_t{top} + kNumberSize > m.memory.stackLimit()) return false;
    setBlockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(top + 7), value);
    m.program.textPointer = next;
    return true;
}

// What an integer argument nearly always is, a plain numeric scalar or a
// literal parsed before, with no operator after it: its value, read as the
// general evaluation would read it, leaving the same bytes behind. False,
// with nothing touched, for anything else.
[[gnu::always_inline]] inline bool quickArgument(Machine& m, Decimal& value) {
    const std::uint16_t at = m.program.textPointer;
    const std::uint8_t b = m.text(at);
    if (core::isLetter(b)) {
        const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(at + 1));
        if ((attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) != 0) return false;
        // A lone scalar is answered in place, without touching the stack.
        if (m.text(static_cast<std::uint16_t>(at + 2)) >= program::kFirstToken) return false;
        m.program.textPointer = static_cast<std::uint16_t>(at + 2);
        value = blockNumber(m, m.memory.variablesBase(), scalarNumber(m, b, attribute));
        return true;
    }
    if (b < 0x28 || b > 0x40) return false;
    const LiteralEntry* known = knownLiteral(m, at);
    if (known == nullptr) return false;
    if (m.text(known->next) >= program::kFirstToken || !literalArgument(m, known->value, known->next)) return false;
    value = known->value;
    return true;
}

// An argument of any other form: a value the form computed as a whole number
// in binary is taken as it is, where decimalToUnsigned would give the same.
[[gnu::always_inline]] inline std::uint16_t expressionUnsigned(Machine& m) {
    std::int64_t whole;
    const Decimal value = numericValueWhole(m, whole);
    if (static_cast<std::uint64_t>(whole) <= 0xFFFF) return static_cast<std::uint16_t>(whole);
    return checkedUnsigned(value);
}

}  // namespace

std::uint16_t popUnsigned(Machine& m) { return checkedUnsigned(dataNumber(m, popNumber(m))); }

std::uint16_t fetchUnsigned(Machine& m) {
    Decimal value;
    if (quickArgument(m, value)) [[likely]]
        return checkedUnsigned(value);
    return expressionUnsigned(m);
}

namespace {

// An argument of a range: a plain operand followed by the byte the shape
// needs, which is below 0x80, so that fetchUnsigned's quick reading takes it;
// or any other expression of a cached form, which fetchUnsigned would hand to
// the evaluation.
bool isRangeSeparator(std::uint8_t b) { return b == ':' || b == ',' || b == ')'; }

bool rangeArgument(Machine& m, std::uint16_t at, expr::RangeArgument& a) {
    a = {};
    a.end = plainOperandEnd(m, at, &a.value);
    if (a.end == 0 || !isRangeSeparator(m.text(a.end))) {
        a = {};
        if (m.text(at) == ':') return false;
        a.end = cachedExpressionEnd(m, at);
        a.expression = true;
        return a.end != 0;
    }
    if (core::isLetter(m.text(at))) {
        a.letter = m.text(at);
        a.attribute = m.text(static_cast<std::uint16_t>(at + 1));
        a.place = vars::VariableLookupCache::nameOf(a.letter, a.attribute);
    } else {
        const decimal::UnsignedResult r = decimal::decimalToUnsigned(a.value);
        a.whole = r.value;
        a.hasWhole = r.status == decimal::DecStatus::Ok;
    }
    return true;
}

[[gnu::noinline]] [[gnu::cold]] void compileRange(Machine& m, expr::RangeEntry& e, std::uint16_t at) {
    using expr::RangeShape;
    e = {};
    e.generation = m.program.textGeneration;
    e.position = at;
    expr::RangeEntry form = e;
    if (!rangeArgument(m, at, form.first)) return;
    const std::uint16_t after = form.first.end;
    const std::uint8_t separator = m.text(after);
    const auto second = static_cast<std::uint16_t>(after + 1);
    if (separator == ')') {
        form.shape = RangeShape::ToEnd;
    } else if (separator == ':' && m.text(second) == ')') {
        form.shape = RangeShape::One;
    } else if (separator == ':' || separator == ',') {
        if (!rangeArgument(m, second, form.second) || m.text(form.second.end) != ')') return;
        form.shape = separator == ':' ? RangeShape::Count : RangeShape::Last;
    } else {
        return;
    }
    e = form;
}

bool sameArgument(const expr::RangeArgument& a, const expr::RangeArgument& b) {
    return a.value.bytes == b.value.bytes && a.end == b.end && a.whole == b.whole && a.hasWhole == b.hasWhole &&
           a.letter == b.letter && a.attribute == b.attribute && a.expression == b.expression &&
           a.place.index == b.place.index && a.place.chain == b.place.chain;
}

// Debug builds check every hit against a fresh reading of the text, as for
// the expression forms.
[[maybe_unused]] bool rangeAgrees(Machine& m, const expr::RangeEntry& e, std::uint16_t at) {
    expr::RangeEntry fresh{};
    compileRange(m, fresh, at);
    return fresh.shape == e.shape && sameArgument(fresh.first, e.first) && sameArgument(fresh.second, e.second);
}

// fetchUnsigned of an argument that is no plain operand, without the tries of
// one; apart, so that the plain arguments' reading keeps no frame.
[[gnu::noinline]] std::uint16_t fetchExpressionUnsigned(Machine& m) { return expressionUnsigned(m); }

}  // namespace

const expr::RangeEntry* knownRange(Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    expr::RangeEntry& e = m.ranges.slot(at);
    if (!expr::RangeCache::holds(e, at, m.program.textGeneration)) [[unlikely]] {
        if (!m.ranges.enabled) return nullptr;
        compileRange(m, e, at);
    }
    assert(rangeAgrees(m, e, at));
    return e.shape == expr::RangeShape::None ? nullptr : &e;
}

namespace {

// A known range's argument read without a call where it is a scalar the
// lookup cache knows holding a number the unsigned conversion takes, or a
// literal with a whole value whose bytes can go just above the stack at once:
// the value fetchKnownUnsigned gives and the bytes it leaves; false, with
// nothing touched, for anything else, which fetchKnownUnsigned must read.
[[gnu::always_inline]] inline bool quickBound(Machine& m, const RangeArgument& a, std::uint16_t& value) {
    if (a.letter != 0) {
        const auto* place = vars::cachedPlace(m, a.letter, a.attribute, a.place);
        if (place == nullptr) return false;
        Decimal d;
        std::memcpy(d.bytes.data(), m.memory.variablesBytes() + place->entry + (kEntryNumberTop - 7), kNumberSize);
        const decimal::UnsignedResult r = decimal::decimalToUnsigned(d);
        value = r.value;
        return r.status == decimal::DecStatus::Ok;
    }
    if (a.expression || !a.hasWhole) return false;
    if (kStatementDepth + m.expr.depthUsed + kLevelDepth > kDepthBudget) return false;
    const std::uint16_t top = m.stack.top;
    if (std::uint32_t{top} + kNumberSize > m.memory.stackLimit()) return false;
    std::memcpy(m.memory.dataBytes() + top, a.value.bytes.data(), kNumberSize);
    value = a.whole;
    return true;
}

}  // namespace

// The range reader's reading of a known range (knownOffsetAndCount, then the
// clamp and the ranges after it), its plain arguments without a call.
std::uint32_t quickRange(Machine& m, std::uint16_t length) {
    const std::uint16_t at = m.program.textPointer;
    const RangeEntry& e = m.ranges.slot(at);
    if (!RangeCache::holds(e, at, m.program.textGeneration) || e.shape == RangeShape::None) [[unlikely]]
        return kNoQuickRange;
    assert(rangeAgrees(m, m.ranges.slot(at), at));
    std::uint16_t first = 0;
    if (!quickBound(m, e.first, first)) [[unlikely]]
        first = fetchKnownUnsigned(m, e.first);
    std::uint16_t end = static_cast<std::uint16_t>(e.first.end + 1);   // past the separator
    if (first == 0) [[unlikely]] {
        m.program.textPointer = e.first.end;
        raise(ErrorCode::OutOfBounds);
    }
    std::uint32_t count = 0x10000;
    if (e.shape == RangeShape::One) {
        count = 1;
        end = static_cast<std::uint16_t>(end + 1);
    } else if (e.shape != RangeShape::ToEnd) {
        std::uint16_t second = 0;
        if (!quickBound(m, e.second, second)) [[unlikely]] {
            m.program.textPointer = end;
            second = fetchKnownUnsigned(m, e.second);
        }
        count = e.shape == RangeShape::Count ? second : (second < first ? 0 : second - first + 1u);
        end = static_cast<std::uint16_t>(e.second.end + 1);
    }
    m.program.textPointer = end;
    std::uint32_t offset = first - 1u;
    if (offset > length) offset = length;
    if (count > length - offset) count = length - offset;
    if (m.text(end) == program::tokenByte(program::Token::OpenParen)) [[unlikely]] {
        // A range of this range, read on as the range reader reads it.
        m.program.textPointer = static_cast<std::uint16_t>(end + 1);
        const vars::SubstringRange r = vars::parseSubstringRange(m, static_cast<std::uint16_t>(count), true);
        offset = static_cast<std::uint16_t>(offset + r.offset);
        count = r.count;
    }
    return offset | count << 16;
}

// As quickArgument and the general path read such an argument: a scalar in
// place, a literal as literalArgument has it (the general path takes it
// where that will not do), an expression by the evaluation.
std::uint16_t fetchKnownUnsigned(Machine& m, const expr::RangeArgument& a) {
    if (a.letter != 0) {
        m.program.textPointer = a.end;
        // scalarNumber, its place in the lookup cache worked out once.
        const auto* place = vars::cachedPlace(m, a.letter, a.attribute, a.place);
        const std::uint16_t top = place != nullptr ? static_cast<std::uint16_t>(place->entry + kEntryNumberTop)
                                                   : vars::numericVariable(m, a.letter, a.attribute);
        return checkedUnsigned(blockNumber(m, m.memory.variablesBase(), top));
    }
    // An expression where the text pointer is, as fetchUnsigned would hand it
    // on; tested here, behind the scalars, so that they pay nothing for it.
    if (a.expression) [[unlikely]] return fetchExpressionUnsigned(m);
    if (!literalArgument(m, a.value, a.end)) [[unlikely]] return fetchUnsigned(m);
    return a.hasWhole ? a.whole : checkedUnsigned(a.value);
}

std::uint8_t fetchByte(Machine& m) {
    const std::uint16_t v = fetchUnsigned(m);
    if (v > 0xFF) raise(ErrorCode::OutOfBounds);
    return static_cast<std::uint8_t>(v);
}

std::uint16_t fetchChannel(Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    const unsigned first = m.text(at) - unsigned{'0'};
    if (first < 10) {
        const unsigned second = m.text(static_cast<std::uint16_t>(at + 1)) - unsigned{'0'};
        const unsigned digits = second < 10 ? 2 : 1;
        const unsigned value = second < 10 ? first * 10 + second : first;
        // Only a comma may follow: anything else (a point, an exponent, an
        // operator, a third digit) is a longer expression.
        if (m.text(static_cast<std::uint16_t>(at + digits)) == ',' &&
            literalArgument(m, decimal::wholeDecimal(value), static_cast<std::uint16_t>(at + digits))) [[likely]]
            return static_cast<std::uint16_t>(value);
    }
    return fetchUnsigned(m);
}

std::int16_t fetchSigned(Machine& m) {
    const decimal::SignedResult r = decimal::decimalToSigned(numericValue(m));
    raiseOnStatus(r.status);
    return r.value;
}

std::uint32_t fetchLong(Machine& m) {
    const decimal::LongResult r = decimal::decimalToLong(numericValue(m));
    raiseOnStatus(r.status);
    return r.value;
}

Address fetchAddress(Machine& m) {
    const std::uint16_t first = fetchUnsigned(m);
    if (matchToken(m, ':')) return {first, fetchUnsigned(m)};
    Address a{0, first, true};
    a.segment = currentSegment(m, a);
    return a;
}

std::uint16_t currentSegment(const Machine& m, const Address& a) {
    if (!a.plain) return a.segment;
    const std::uint16_t data = m.memory.dataSegment();
    return m.context.defaultSegment == data ? data : m.memory.variablesSegment();
}

void assignNumber(Machine& m, const vars::VariableReference& target, const Decimal& value) {
    if (target.isString()) raise(ErrorCode::Type);
    setVariableNumber(m, target.number, value);
}

void assignString(Machine& m, const vars::VariableReference& target, const vars::StringLocation& value) {
    if (!target.isString()) raise(ErrorCode::Type);
    vars::storeString(m, target.string, value);
}

void assignStringLiteral(Machine& m, const vars::StringRef& target) {
    const std::uint8_t b = peekToken(m);
    if (b != '"' && b != '\'') raise(ErrorCode::Syntax);
    const std::uint16_t start = m.stack.top;
    const std::uint16_t length = pushStringLiteral(m);
    m.stack.top = start;
    vars::storeString(m, target, {vars::Area::Data, start, length});
}

std::uint16_t numericTarget(Machine& m) {
    const std::uint8_t letter = peekToken(m);
    if (core::isLetter(letter)) {
        const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(m.program.textPointer + 1));
        if ((attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) == 0) {
            m.program.textPointer = static_cast<std::uint16_t>(m.program.textPointer + 2);
            return scalarNumber(m, letter, attribute);
        }
    }
    const vars::VariableReference target = vars::readVariableReference(m);
    if (target.isString()) raise(ErrorCode::Type);
    return target.number;
}

}  // namespace expr
