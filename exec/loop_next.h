// exec/loop_next.h: NEXT's quick path, inline for the statement loop
// (exec/run.cpp) and the statement table's NEXT (exec/stmt_loop.cpp), and the
// paths it leaves to.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "core/frames.h"
#include "core/machine.h"
#include "decimal/bcd.h"
#include "exec/exec.h"
#include "expr/expr.h"
#include "expr/sum_memo.h"
#include "memory/words.h"

namespace exec {

// The FOR frame on top has run out: its next range, or on past the NEXT.
Flow endRange(core::Machine& m, std::uint16_t frame, std::uint16_t variable);
// NEXT in general: any frame, any counter and step.
Flow nextGeneral(core::Machine& m);
// NEXT with a step other than 1.
Flow nextByStep(core::Machine& m);

// The positive counter just written (its word) against the limit: the
// limit's exponent byte and digits, read as one signed key, order as the
// comparison orders them: every negative number below, a zero (its exponent
// byte 0) below too.
[[gnu::always_inline]] inline Flow testPositive(core::Machine& m, const std::uint8_t* f, std::uint16_t frame,
                                                std::uint16_t variable, std::uint64_t counterWord) {
    decimal::Decimal limit;
    std::memcpy(limit.bytes.data(), f + core::frames::kForLimit, 8);
    if (static_cast<std::int64_t>(std::rotr(counterWord, 8)) <=
        static_cast<std::int64_t>(std::rotr(decimal::detail::wordOf(limit), 8))) [[likely]] {
        m.program.textPointer = memory::loadWord(f + core::frames::kForBodyStart);
        return Flow::Transferred;
    }
    return endRange(m, frame, variable);
}

// The FOR frame on top of a NEXT's fast paths, and its counter.
struct TopFor {
    const std::uint8_t* f;    // the frame's bytes
    std::uint16_t frame;
    std::uint16_t variable;   // the counter's top byte, at least 7
    std::uint8_t* counter;    // the counter's bytes
};

// False for anything but a FOR frame whose counter lies whole in its block.
[[gnu::always_inline]] inline bool topFor(core::Machine& m, TopFor& t) {
    const std::uint16_t top = m.stack.top;
    const std::uint8_t* const segment = m.space.data(m.memory.dataBase());
    t.frame = static_cast<std::uint16_t>(top - core::frames::kForSize);
    t.f = segment + t.frame;
    if (segment[static_cast<std::uint16_t>(top - 1)] != core::frames::kFor) [[unlikely]] return false;
    t.variable = memory::loadWord(t.f + core::frames::kForVariable);
    if (t.variable < expr::kNumberSize - 1) [[unlikely]] return false;
    t.counter = m.space.data(m.memory.variablesBase()) + (t.variable - (expr::kNumberSize - 1));
    return true;
}

// What the statement loop leaves undone for a NEXT until it takes a path
// that can raise or reads the statement's position: the steps of the
// loop's dispatch (exec/run.cpp) for a statement starting at p.
[[gnu::always_inline]] inline void startStatement(core::Machine& m, std::uint16_t p) {
    m.vars.variableCreated = false;
    m.context.statementStart = p;
    m.program.textPointer = static_cast<std::uint16_t>(p + 1);
}

// The units digit's place in a positive well-formed counter of exponent 1 to
// 14 (its units digit in the mantissa) whose word (wordOf) is given; false
// for anything else.
[[gnu::always_inline]] inline bool countable(std::uint64_t word, unsigned& unitsShift) {
    using namespace decimal::detail;
    const auto exponent = static_cast<unsigned>(word & kExponentByte) - (decimal::kExponentBias + 1);
    if (exponent > 13) [[unlikely]] return false;
    const std::uint64_t digits = word & ~kExponentByte;
    if ((strayNibbles(digits) != 0) | ((digits >> 60) == 0)) [[unlikely]] return false;
    unitsShift = 60 - 4 * exponent;   // d1 at bits 60-63, d(E) 4(E - 1) bits lower
    return true;
}

// Keeps in the memo a counter just written whose units digit lies, as a one
// in its place among the bytes as they lie, at `unit`.
inline void rememberCounter(CounterMemo& memo, std::uint16_t variable, const decimal::Decimal& value,
                            std::uint64_t unit) {
    if (!memo.enabled) return;
    std::memcpy(&memo.bytes, value.bytes.data(), 8);
    memo.variable = variable;
    memo.unit = unit;
    memo.digitMask = unit * 15;
    memo.nine = unit * 9;
}

// The memo's unit for a counter of the word given (wordOf), or 0 where
// NEXT's quick path would not count it.
// NEXT's quick path counts exactly the numbers whose units digit a sum memo
// can take.
[[nodiscard]] inline std::uint64_t counterUnit(std::uint64_t word) { return expr::unitsDigitUnit(word); }

// Debug builds check the memo against the counter it names.
[[maybe_unused]] inline bool memoAgrees(const CounterMemo& memo) {
    decimal::Decimal value;
    std::memcpy(value.bytes.data(), &memo.bytes, 8);
    unsigned unitsShift = 0;
    return countable(decimal::detail::wordOf(value), unitsShift) &&
           memo.unit == __builtin_bswap64(std::uint64_t{1} << unitsShift) && memo.digitMask == memo.unit * 15 &&
           memo.nine == memo.unit * 9;
}

// NEXT's quick path where the counter memo does not know the counter, or
// its units digit is a 9: the same steps on the counter's word, filling the
// memo; anything else goes the general way before anything is written. With
// started false the statement's start is recorded first (startStatement).
Flow nextCounting(core::Machine& m, std::uint16_t p, bool started);

// The commonest NEXT of all: a FOR frame on top, the step the 1 that a FOR
// without STEP stores, and a positive well-formed counter of exponent 1 to 14
// (countable). Adding 1 is then a BCD increment of the units digit, exactly
// what the addition gives unless it carries out of d1 (the exponent grows).
// For a counter the memo knows whose units digit is not a 9 the increment is
// an addition to its bytes as they lie. The pass that goes on costs no call.
// Inline here so that the statement loop runs it without the statement
// table's call. With started false the loop has left the statement's start
// to this (startStatement), for the pass that goes on touches nothing that
// reads it.
template <bool started>
[[gnu::always_inline]] inline Flow nextQuick(core::Machine& m, std::uint16_t p) {
    using namespace decimal::detail;
    TopFor t{};
    if (!topFor(m, t)) [[unlikely]] {
        if constexpr (!started) startStatement(m, p);
        return nextGeneral(m);
    }
    const std::uint8_t* const f = t.f;
    if (std::memcmp(f + core::frames::kForStep, decimal::kOne.bytes.data(), 8) != 0) [[unlikely]] {
        if constexpr (!started) startStatement(m, p);
        return nextByStep(m);
    }
    std::uint64_t bytes;
    std::memcpy(&bytes, t.counter, 8);
    CounterMemo& memo = m.counterMemo;
    if ((bytes != memo.bytes) | (t.variable != memo.variable) | ((bytes & memo.digitMask) == memo.nine)) [[unlikely]]
        return nextCounting(m, p, started);
    assert(memoAgrees(memo));
    bytes += memo.unit;
    std::memcpy(t.counter, &bytes, 8);
    memo.bytes = bytes;
    decimal::Decimal limit;
    std::memcpy(limit.bytes.data(), f + core::frames::kForLimit, 8);
    if (static_cast<std::int64_t>(std::rotr(__builtin_bswap64(bytes), 8)) <=
        static_cast<std::int64_t>(std::rotr(wordOf(limit), 8))) [[likely]] {
        m.program.textPointer = memory::loadWord(f + core::frames::kForBodyStart);
        return Flow::Transferred;
    }
    if constexpr (!started) startStatement(m, p);
    return endRange(m, t.frame, t.variable);
}

}  // namespace exec
