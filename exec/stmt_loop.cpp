// FOR, WHILE, NEXT and EXIT: loop frames on the run-time stack, and the
// search for a loop's NEXT with its small cache.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "core/frames.h"
#include "exec/loop_next.h"
#include "exec/statements.h"
#include "expr/expr.h"
#include "program/program.h"
#include "program/reader.h"
#include "vars/vars.h"

namespace exec {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

// The loop frames' fields (core/frames.h), from each frame's lowest byte.
using core::frames::kForBodyStart;
using core::frames::kForIfState;
using core::frames::kForLimit;
using core::frames::kForRangeEnd;
using core::frames::kForSize;
using core::frames::kForStart;
using core::frames::kForStep;
using core::frames::kForType;
using core::frames::kForVariable;
using core::frames::kWhileCondition;
using core::frames::kWhileIfState;
using core::frames::kWhileSize;
using core::frames::kWhileType;

constexpr std::uint8_t kTo = program::tokenByte(program::Token::To);
constexpr std::uint8_t kStep = program::tokenByte(program::Token::Step);
constexpr std::uint8_t kEqual = program::tokenByte(program::Token::Equal);
constexpr std::uint8_t kOpenBracket = program::tokenByte(program::Token::OpenBracket);
constexpr std::uint8_t kForToken = program::tokenByte(program::Token::For);
constexpr std::uint8_t kWhileToken = program::tokenByte(program::Token::While);
constexpr std::uint8_t kNextToken = program::tokenByte(program::Token::Next);

// A Decimal of this exponent byte (sign bit aside) or more is at least 10^14,
// beyond the digits an integer step of 1 can still count through.
constexpr std::uint8_t kCountableExponentLimit = 0x4F;

// Words of a frame that lies whole inside its segment, at a host pointer.
using memory::loadWord;
using memory::storeWord;

void storeIfState(Machine& m, std::uint16_t at) {
    m.setData(at, m.context.clauseActive);
    m.setData(static_cast<std::uint16_t>(at + 1), m.context.blockDepth);
}
void restoreIfState(Machine& m, std::uint16_t at) {
    m.context.clauseActive = m.data(at);
    m.context.blockDepth = m.data(static_cast<std::uint16_t>(at + 1));
}

// The frame's Decimal that starts at offset `field`.
decimal::Decimal frameNumber(const Machine& m, std::uint16_t frame, std::uint16_t field) {
    return expr::dataNumber(m, static_cast<std::uint16_t>(frame + field + 7));
}

// Scans forward from a loop's first position for the NEXT that closes it,
// passing over the loops nested inside and over bracketed blocks.
std::uint16_t scanLoopEnd(const Machine& m, std::uint16_t from) {
    int nesting = 1;
    int brackets = 0;
    std::uint16_t p = from;
    for (;;) {
        // The text always ends in a CR and the end marker; a position past
        // the marker means the text was damaged, and there is no NEXT.
        if (p > m.program.programEnd) raise(ErrorCode::MissingNext);
        const std::uint8_t b = m.text(p++);
        if (b == program::kLineRef) {
            p = static_cast<std::uint16_t>(p + 2);
        } else if (b == kOpenBracket) {
            ++brackets;
        } else if (b >= program::kFirstToken) {
            if (brackets != 0) continue;
            if (b == kForToken || b == kWhileToken) {
                ++nesting;
            } else if (b == kNextToken && --nesting == 0) {
                return p;
            }
        } else if (b == '"' || b == '\'') {
            while (m.text(p) != b && m.text(p) != program::kCR) ++p;
            if (m.text(p) == b) ++p;
        } else if (core::isLetter(b)) {
            // A letter of a print format item has no attribute byte; what
            // ends the statement after it must still be seen.
            if (!program::endsStatement(m.text(p))) ++p;
        } else if (b == program::kCloseBracket) {
            if (--brackets < 0) raise(ErrorCode::MissingNext);
        } else if (b == program::kCR) {
            if (m.text(p) == program::kEndMarker) raise(ErrorCode::MissingNext);
            brackets = 0;
            p = static_cast<std::uint16_t>(p + 3);
        }
    }
}

// The position just after the NEXT of the loop whose key is given.
std::uint16_t findLoopEnd(Machine& m, std::uint16_t key) {
    if (const auto* known = m.loopEnds.lookup(key, m.program.textGeneration)) {
        // The scan reads only the text: in this generation it ends where it did.
        assert(scanLoopEnd(m, key) == known->end);
        return known->end;
    }
    std::uint16_t end;
    if (const auto* kept = m.loopEndTable.lookup(key, key, m.program.textGeneration)) {
        assert(scanLoopEnd(m, key) == kept->end);
        end = kept->end;
    } else {
        end = scanLoopEnd(m, key);
        if (auto* e = m.loopEndTable.store(key, key, m.program.textGeneration)) e->end = end;
    }
    m.loopEnds.store(key, end, m.program.textGeneration);
    return end;
}

// Debug builds check a kept FOR shape against the scans themselves.
[[maybe_unused]] bool shapeAgrees(Machine& m, const ForShapeEntry& e) {
    const std::uint16_t textPointer = m.program.textPointer;
    const std::uint16_t statementStart = m.context.statementStart;
    const bool agrees = skipToEnd(m) == ScanResult::EndReached && m.context.statementStart == e.statementEnd &&
                        advancePlain(m) == Advance::Continue && m.program.textPointer == e.bodyStart &&
                        scanLoopEnd(m, e.bodyStart) == e.loopEnd;
    m.program.textPointer = textPointer;
    m.context.statementStart = statementStart;
    return agrees;
}

// How the test of a range came out. A finished range leaves the TextPointer
// at its end in the FOR statement and remembers where its NEXT ended.
struct [[nodiscard]] RangeOutcome {
    bool entered;
    std::uint16_t afterNext;
    std::uint16_t variable;
};

// The first test of the range whose FOR frame is on top, with the
// TextPointer just after its NEXT: the step is not added. If the loop runs,
// the TextPointer goes to the body; otherwise the frame is popped.
RangeOutcome testRange(Machine& m) {
    const std::uint16_t afterNext = m.program.textPointer;
    const std::uint16_t frame = static_cast<std::uint16_t>(m.stack.top - kForSize);
    const std::uint8_t* const f = m.space.data(m.memory.dataBase()) + frame;
    const std::uint16_t variable = loadWord(f + kForVariable);
    decimal::Decimal step;
    decimal::Decimal limit;
    std::memcpy(step.bytes.data(), f + kForStep, 8);
    std::memcpy(limit.bytes.data(), f + kForLimit, 8);
    const decimal::Decimal value = expr::variableNumber(m, variable);
    const decimal::Ordering order = decimal::compareDecimal(value, limit);
    const bool goesOn = decimal::isNegative(step) ? order != decimal::Ordering::Below
                                                  : order != decimal::Ordering::Above;
    if (goesOn) {
        m.program.textPointer = loadWord(f + kForBodyStart);
        return {true, afterNext, variable};
    }
    m.stack.top = frame;
    m.program.textPointer = m.context.statementStart = loadWord(f + kForRangeEnd);
    return {false, afterNext, variable};
}

// Pushes the frame of the range at the TextPointer and runs its first test,
// which does not add the step: a range already beyond its limit never runs.
RangeOutcome setUpRange(Machine& m, std::uint16_t variable) {
    const std::uint16_t frame = expr::reserve(m, 2);
    storeIfState(m, static_cast<std::uint16_t>(frame + kForIfState));
    expr::evaluateNumeric(m);
    bool stepGiven = false;
    if (program::matchToken(m, kTo)) {
        expr::evaluateNumeric(m);
        if (program::matchToken(m, kStep)) {
            expr::evaluateNumeric(m);
            stepGiven = true;
        }
    } else {
        expr::duplicateTop(m);
    }
    if (!stepGiven) {
        const std::uint16_t step = expr::reserveNumber(m);
        if ((m.data(static_cast<std::uint16_t>(frame + kForLimit + 7)) & 0x7F) >= kCountableExponentLimit)
            raise(ErrorCode::OutOfBounds);
        expr::setDataNumber(m, static_cast<std::uint16_t>(step + 7), decimal::kOne);
    }
    (void)expr::reserve(m, kForSize - kForRangeEnd);
    // The frame is whole now and nothing below moves it: its fields are
    // written through one pointer, in the order the steps can fail.
    std::uint8_t* const f = m.space.data(m.memory.dataBase()) + frame;
    const std::uint16_t rangeEnd = m.program.textPointer;
    storeWord(f + kForRangeEnd, rangeEnd);
    // The scans after the range read only the text: a set-up of this FOR in
    // this generation finds what the last one found, and raises nothing.
    const ForShapeEntry* const shape = m.forShapes.lookup(rangeEnd, rangeEnd, m.program.textGeneration);
    std::uint16_t bodyStart;
    std::uint16_t statementEnd = 0;
    if (shape != nullptr) {
        assert(shapeAgrees(m, *shape));
        bodyStart = shape->bodyStart;
        m.context.statementStart = shape->statementEnd;
    } else {
        if (skipToEnd(m) == ScanResult::EndReached) statementEnd = m.context.statementStart;
        if (advancePlain(m) == Advance::EndOfProgram) raise(ErrorCode::MissingNext);
        bodyStart = m.program.textPointer;
    }
    storeWord(f + kForBodyStart, bodyStart);
    storeWord(f + kForVariable, variable);
    f[kForType] = core::frames::kFor;
    decimal::Decimal start;
    std::memcpy(start.bytes.data(), f + kForStart, 8);
    expr::setVariableNumber(m, variable, start);
    if (shape != nullptr) {
        m.program.textPointer = shape->loopEnd;
    } else {
        m.program.textPointer = findLoopEnd(m, bodyStart);
        // A statement that ends at an ELSE leaves the StatementStart as it
        // was, which a kept shape cannot say: such a FOR is not kept.
        if (statementEnd != 0)
            if (auto* e = m.forShapes.store(rangeEnd, rangeEnd, m.program.textGeneration)) {
                e->statementEnd = statementEnd;
                e->bodyStart = bodyStart;
                e->loopEnd = m.program.textPointer;
            }
    }
    return testRange(m);
}

// A range has finished: the FOR's next range, or on past the NEXT.
Flow afterRange(Machine& m, RangeOutcome outcome) {
    while (!outcome.entered) {
        if (!program::matchComma(m)) {
            if (!program::atEndOfStatement(m)) raise(ErrorCode::Syntax);
            m.program.textPointer = m.context.statementStart = outcome.afterNext;
            return Flow::Next;
        }
        outcome = setUpRange(m, outcome.variable);
    }
    return Flow::Transferred;
}

// With the TextPointer just after the NEXT of the WHILE frame on top.
Flow whileTest(Machine& m) {
    const std::uint16_t afterNext = m.program.textPointer;
    const std::uint16_t frame = static_cast<std::uint16_t>(m.stack.top - kWhileSize);
    m.program.textPointer = m.dataWord(static_cast<std::uint16_t>(frame + kWhileCondition));
    if (expr::evaluateCondition(m)) return Flow::Next;   // into the body
    m.stack.top = frame;
    m.program.textPointer = afterNext;
    return Flow::Next;
}

}  // namespace

namespace {

// The kept form of the FOR whose counter's name is at `at`, read from the
// text and the caches of what it says after a set-up that raised nothing:
// false for any other form, or where those caches no longer hold it.
bool learnRange(const Machine& m, std::uint16_t at, ForRangeEntry& e) {
    const std::uint32_t generation = m.program.textGeneration;
    const std::uint8_t letter = m.text(at);
    const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(at + 1));
    if (!core::isLetter(letter) || (attribute & (vars::kStringName | vars::kFunctionName | vars::kParenFollows)) != 0 ||
        m.text(static_cast<std::uint16_t>(at + 2)) != kEqual)
        return false;
    // Each value a lone literal, as the evaluation's form for it says.
    const auto literalAt = [&](std::uint16_t p, decimal::Decimal& value) -> std::uint16_t {
        const expr::ExpressionEntry& form = m.expressions.slot(p);
        if (!expr::ExpressionCache::holds(form, p, generation) || form.quick != expr::QuickForm::Literal) return 0;
        value = form.operands[0].value;
        return form.end;
    };
    const std::uint16_t startEnd = literalAt(static_cast<std::uint16_t>(at + 3), e.start);
    if (startEnd == 0 || m.text(startEnd) != kTo) return false;
    const std::uint16_t rangeEnd = literalAt(static_cast<std::uint16_t>(startEnd + 1), e.limit);
    if (rangeEnd == 0 || m.text(rangeEnd) == kStep) return false;
    const ForShapeEntry* const shape = m.forShapes.lookup(rangeEnd, rangeEnd, generation);
    if (shape == nullptr) return false;
    e.rangeEnd = rangeEnd;
    e.statementEnd = shape->statementEnd;
    e.bodyStart = shape->bodyStart;
    e.loopEnd = shape->loopEnd;
    e.letter = letter;
    e.attribute = attribute;
    e.startUnit = counterUnit(decimal::detail::wordOf(e.start));
    e.entered = decimal::compareDecimal(e.start, e.limit) != decimal::Ordering::Above;
    return true;
}

[[maybe_unused]] bool rangeAgrees(const Machine& m, std::uint16_t at, const ForRangeEntry& e) {
    ForRangeEntry fresh{};
    if (!learnRange(m, at, fresh)) return true;   // what it was read from is no longer kept
    return std::memcmp(fresh.start.bytes.data(), e.start.bytes.data(), 8) == 0 &&
           std::memcmp(fresh.limit.bytes.data(), e.limit.bytes.data(), 8) == 0 && fresh.rangeEnd == e.rangeEnd &&
           fresh.statementEnd == e.statementEnd && fresh.bodyStart == e.bodyStart && fresh.loopEnd == e.loopEnd &&
           fresh.letter == e.letter && fresh.attribute == e.attribute && fresh.startUnit == e.startUnit && fresh.entered == e.entered;
}

// The set-up of a kept FOR e at once, as the counter's reading, the two
// literals' evaluations and setUpRange leave it: the frame's bytes, the
// counter, the stack top, the TextPointer and StatementStart. Only where
// none of those steps could raise or grow anything: the counter known to
// the variable lookup cache, room for the frame and the evaluations, the
// depth budget as the literals' evaluation asks it. Otherwise false, with
// nothing done.
[[gnu::always_inline]] inline bool setUpKnownRange(Machine& m, const ForRangeEntry& e, RangeOutcome& outcome) {
    const std::uint16_t frame = m.stack.top;
    if (std::uint32_t{frame} + kForSize > m.memory.stackLimit() ||
        std::uint32_t{frame} + kForLimit + 2 * expr::kNumberSize > m.memory.stackLimit() ||
        expr::kStatementDepth + m.expr.depthUsed + 4 * expr::kLevelDepth + 2 * expr::kOperatorDepth > expr::kDepthBudget)
        [[unlikely]]
        return false;
    const auto* place = vars::cachedPlace(m, e.letter, e.attribute);
    if (place == nullptr) [[unlikely]] return false;
    const auto variable = static_cast<std::uint16_t>(place->entry + expr::kEntryNumberTop);
    std::uint8_t* const f = m.space.data(m.memory.dataBase()) + frame;
    f[kForIfState] = m.context.clauseActive;
    f[kForIfState + 1] = m.context.blockDepth;
    std::memcpy(f + kForStart, e.start.bytes.data(), 8);
    std::memcpy(f + kForLimit, e.limit.bytes.data(), 8);
    std::memcpy(f + kForStep, decimal::kOne.bytes.data(), 8);
    storeWord(f + kForRangeEnd, e.rangeEnd);
    storeWord(f + kForBodyStart, e.bodyStart);
    storeWord(f + kForVariable, variable);
    f[kForType] = core::frames::kFor;
    expr::setVariableNumber(m, variable, e.start);
    // The first NEXT then counts it at once.
    if (e.startUnit != 0) rememberCounter(m.counterMemo, variable, e.start, e.startUnit);
    m.context.statementStart = e.statementEnd;
    // The first test, as testRange makes it: of the two literals, with the
    // step 1.
    if (e.entered) [[likely]] {
        m.stack.top = static_cast<std::uint16_t>(frame + kForSize);
        m.program.textPointer = e.bodyStart;
        outcome = {true, e.loopEnd, variable};
        return true;
    }
    m.program.textPointer = m.context.statementStart = e.rangeEnd;
    outcome = {false, e.loopEnd, variable};
    return true;
}

}  // namespace

Flow forStatement(Machine& m) {
    const std::uint16_t at = m.program.textPointer;
    const ForRangeEntry* const known = m.forRanges.lookup(at, at, m.program.textGeneration);
    if (known != nullptr) {
        assert(rangeAgrees(m, at, *known));
        if (RangeOutcome outcome{}; setUpKnownRange(m, *known, outcome)) [[likely]]
            return afterRange(m, outcome);
    }
    const std::uint16_t counter = expr::numericTarget(m);
    if (program::nextToken(m) != kEqual) raise(ErrorCode::Syntax);
    const RangeOutcome outcome = setUpRange(m, counter);
    if (known == nullptr) {
        if (ForRangeEntry e{}; learnRange(m, at, e))
            if (ForRangeEntry* kept = m.forRanges.store(at, at, m.program.textGeneration)) {
                e.generation = kept->generation;
                e.position = kept->position;
                *kept = e;
            }
    }
    return afterRange(m, outcome);
}

// The counter plus the step when both have one sign, the counter is at least
// as large in exponent and the step, aligned to it, still fits in fourteen
// digits without a carry out of the first: then the sum is exact and the
// general addition would give these very bytes. Anything else (a zero, a
// malformed number, a rounding or a carry) answers false and takes it.
[[gnu::always_inline]] inline bool addCounterStep(const decimal::Decimal& value, const decimal::Decimal& step, decimal::Decimal& sum) {
    using namespace decimal::detail;
    const std::uint64_t valueWord = wordOf(value);
    const std::uint64_t stepWord = wordOf(step);
    const std::uint64_t valueTop = valueWord & kExponentByte;
    const std::uint64_t stepTop = stepWord & kExponentByte;
    if (valueTop == 0 || stepTop == 0 || ((valueTop ^ stepTop) & decimal::kSignBit) != 0) return false;
    const int diff = static_cast<int>(valueTop & 0x7F) - static_cast<int>(stepTop & 0x7F);
    if (diff < 0 || diff > 13) return false;
    const std::uint64_t x = valueWord & ~kExponentByte;
    const std::uint64_t y = stepWord & ~kExponentByte;
    if ((strayNibbles(x) | strayNibbles(y)) != 0 || std::min(x, y) <= ~kTopNibble) return false;
    const std::uint64_t aligned = y >> (4 * diff);
    if ((aligned & kExponentByte) != 0) return false;   // digits would pass d14
    std::uint64_t carry;
    const std::uint64_t window = bcdAdd(x, aligned, carry);
    if (carry != 0) return false;
    sum = decimalOf(window >> 8, valueTop);
    return true;
}

// The FOR frame on top has run out: its next range, or on past the NEXT.
[[gnu::noinline]] Flow endRange(Machine& m, std::uint16_t frame, std::uint16_t variable) {
    const std::uint16_t afterNext = m.program.textPointer;
    m.stack.top = frame;
    const std::uint16_t rangeEnd = m.dataWord(static_cast<std::uint16_t>(frame + kForRangeEnd));
    // The last range of its FOR, nearly always: on past the NEXT, as
    // afterRange would go.
    if (program::endsStatement(m.text(rangeEnd))) [[likely]] {
        m.program.textPointer = m.context.statementStart = afterNext;
        return Flow::Next;
    }
    m.program.textPointer = m.context.statementStart = rangeEnd;
    return afterRange(m, {false, afterNext, variable});
}

namespace {

// NEXT on a frame whose variable word is too low for the direct path.
[[gnu::noinline]] Flow nextByAccessors(Machine& m, std::uint16_t frame, std::uint16_t variable) {
    const decimal::Decimal step = frameNumber(m, frame, kForStep);
    decimal::Decimal value = expr::variableNumber(m, variable);
    if (!decimal::isZero(step)) {
        value = expr::checked(decimal::addDecimal(value, step));
        expr::setVariableNumber(m, variable, value);
    }
    const decimal::Ordering order = decimal::compareDecimal(value, frameNumber(m, frame, kForLimit));
    const bool goesOn = decimal::isNegative(step) ? order != decimal::Ordering::Below
                                                  : order != decimal::Ordering::Above;
    if (goesOn) {
        m.program.textPointer = m.dataWord(static_cast<std::uint16_t>(frame + kForBodyStart));
        return Flow::Transferred;
    }
    return endRange(m, frame, variable);
}

}  // namespace

// NEXT in general: any frame, any counter and step; the pass that goes on
// back to the body takes the frame's fields in one read each and leaves at
// once; a range that ends goes on with its next range or past NEXT.
[[gnu::noinline]] Flow nextGeneral(Machine& m) {
    const std::uint16_t top = m.stack.top;
    const std::uint8_t* const segment = m.space.data(m.memory.dataBase());
    const std::uint8_t type = core::frames::topType(m);
    if (type != core::frames::kFor) [[unlikely]] {
        if (type == core::frames::kWhile) return whileTest(m);
        raise(ErrorCode::Next);
    }
    const std::uint16_t frame = static_cast<std::uint16_t>(top - kForSize);
    const std::uint8_t* const f = segment + frame;
    const std::uint16_t variable = loadWord(f + kForVariable);
    // A variable's number lies whole inside its segment; a frame damaged to
    // point below that takes the general accessors, which wrap as the
    // machine did.
    if (variable < expr::kNumberSize - 1) [[unlikely]] return nextByAccessors(m, frame, variable);
    std::uint8_t* const counter = m.space.data(m.memory.variablesBase()) + (variable - (expr::kNumberSize - 1));
    decimal::Decimal step;
    decimal::Decimal value;
    std::memcpy(step.bytes.data(), f + kForStep, 8);
    std::memcpy(value.bytes.data(), counter, 8);
    if (!decimal::isZero(step)) {
        if (!addCounterStep(value, step, value)) {
            const decimal::DecResult sum = decimal::addDecimal(value, step);
            if (sum.status != decimal::DecStatus::Ok) [[unlikely]] (void)expr::checked(sum);
            value = sum.value;
        }
        std::memcpy(counter, value.bytes.data(), 8);
    }
    decimal::Decimal limit;
    std::memcpy(limit.bytes.data(), f + kForLimit, 8);
    const decimal::Ordering order = decimal::compareDecimal(value, limit);
    const bool goesOn = decimal::isNegative(step) ? order != decimal::Ordering::Below
                                                  : order != decimal::Ordering::Above;
    if (goesOn) [[likely]] {
        m.program.textPointer = loadWord(f + kForBodyStart);
        return Flow::Transferred;
    }
    return endRange(m, frame, variable);
}

Flow nextCounting(Machine& m, std::uint16_t p, bool started) {
    using namespace decimal::detail;
    TopFor t{};
    (void)topFor(m, t);   // the caller saw a FOR frame
    decimal::Decimal value;
    std::memcpy(value.bytes.data(), t.counter, 8);
    const std::uint64_t word = wordOf(value);
    unsigned unitsShift = 0;
    const std::uint64_t digits = word & ~kExponentByte;
    std::uint64_t carry = 0;
    std::uint64_t sum = 0;
    if (countable(word, unitsShift)) sum = bcdAdd(digits, std::uint64_t{1} << unitsShift, carry);
    if (sum == 0 || carry != 0) [[unlikely]] {
        if (!started) startStatement(m, p);
        return nextGeneral(m);
    }
    value = decimalOf(sum >> 8, word & kExponentByte);
    std::memcpy(t.counter, value.bytes.data(), 8);
    rememberCounter(m.counterMemo, t.variable, value, __builtin_bswap64(std::uint64_t{1} << unitsShift));
    if (!started) startStatement(m, p);
    return testPositive(m, t.f, t.frame, t.variable, sum | (word & kExponentByte));
}

// NEXT with a step other than 1: when it and the counter are positive and
// their sum is exact, the quick test of the limit holds too.
[[gnu::noinline]] Flow nextByStep(Machine& m) {
    TopFor t{};
    (void)topFor(m, t);   // the caller saw a FOR frame
    decimal::Decimal step;
    std::memcpy(step.bytes.data(), t.f + kForStep, 8);
    decimal::Decimal value;
    std::memcpy(value.bytes.data(), t.counter, 8);
    if (((step.bytes[7] & decimal::kSignBit) != 0) | !addCounterStep(value, step, value)) [[unlikely]]
        return nextGeneral(m);
    std::memcpy(t.counter, value.bytes.data(), 8);
    return testPositive(m, t.f, t.frame, t.variable, decimal::detail::wordOf(value));
}


Flow nextStatement(Machine& m) { return nextQuick<true>(m, m.context.statementStart); }

Flow whileStatement(Machine& m) {
    const std::uint16_t condition = m.program.textPointer;
    const std::uint16_t frame = expr::reserve(m, kWhileSize);
    storeIfState(m, static_cast<std::uint16_t>(frame + kWhileIfState));
    m.setDataWord(static_cast<std::uint16_t>(frame + kWhileCondition), condition);
    m.setData(static_cast<std::uint16_t>(frame + kWhileType), core::frames::kWhile);
    m.program.textPointer = findLoopEnd(m, condition);
    return whileTest(m);
}

Flow exitStatement(Machine& m) {
    const std::uint8_t type = core::frames::topType(m);
    std::uint16_t frame = 0;
    std::uint16_t key = 0;
    if (type == core::frames::kFor) {
        frame = static_cast<std::uint16_t>(m.stack.top - kForSize);
        key = m.dataWord(static_cast<std::uint16_t>(frame + kForBodyStart));
    } else if (type == core::frames::kWhile) {
        frame = static_cast<std::uint16_t>(m.stack.top - kWhileSize);
        key = m.dataWord(static_cast<std::uint16_t>(frame + kWhileCondition));
    } else {
        raise(ErrorCode::Exit);
    }
    m.stack.top = frame;
    // Both frames keep IfState in their first two bytes.
    restoreIfState(m, frame);
    if (auto reference = program::readLineReference(m)) {
        transferToLine(m, *reference);
        return Flow::Transferred;
    }
    m.program.textPointer = findLoopEnd(m, key);
    // An ELSE after the NEXT is left for the advance step, which skips it
    // when the NEXT ended a THEN clause.
    if (findMatchingElse(m) == ScanResult::ElseFound) --m.program.textPointer;
    return Flow::Next;
}

}  // namespace exec
