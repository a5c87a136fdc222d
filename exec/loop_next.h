// exec/loop_next.h: NEXT's quick path, inline for the statement loop
// (exec/run.cpp) and the statement table's NEXT (exec/stmt_loop.cpp), and the
// paths it leaves to.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/frames.h"
#include "core/machine.h"
#include "decimal/bcd.h"
#include "exec/exec.h"
#include "expr/expr.h"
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

// The commonest NEXT of all: a FOR frame on top, the step the 1 that a FOR
// without STEP stores, and a positive well-formed counter of exponent 1 to 14
// (its units digit in the mantissa). Adding 1 is then a BCD increment of the
// units digit, exactly what the addition gives unless it carries out of d1
// (the exponent grows). A positive step whose sum with a positive counter is
// exact comes nearly as cheap. The pass that goes on costs no call; anything
// else goes the general way before anything is written. Inline here so that
// the statement loop runs it without the statement table's call.
[[gnu::always_inline]] inline Flow nextQuick(core::Machine& m) {
    using namespace decimal::detail;
    TopFor t{};
    if (!topFor(m, t)) [[unlikely]] return nextGeneral(m);
    const std::uint8_t* const f = t.f;
    if (std::memcmp(f + core::frames::kForStep, decimal::kOne.bytes.data(), 8) != 0) [[unlikely]] return nextByStep(m);
    decimal::Decimal value;
    std::memcpy(value.bytes.data(), t.counter, 8);
    const std::uint64_t word = wordOf(value);
    // Exponent 1 to 14: the units digit d(E) lies in the mantissa.
    const auto exponent = static_cast<unsigned>(word & kExponentByte) - (decimal::kExponentBias + 1);
    if (exponent > 13) [[unlikely]] return nextGeneral(m);
    const std::uint64_t digits = word & ~kExponentByte;
    const unsigned unitsShift = 60 - 4 * exponent;   // d1 at bits 60-63, d(E) 4(E - 1) bits lower
    if ((strayNibbles(digits) != 0) | ((digits >> 60) == 0)) [[unlikely]] return nextGeneral(m);
    std::uint64_t sum = digits + (std::uint64_t{1} << unitsShift);
    if (((digits >> unitsShift) & 0xF) == 9) {
        std::uint64_t carry;
        sum = bcdAdd(digits, std::uint64_t{1} << unitsShift, carry);
        if (carry != 0) [[unlikely]] return nextGeneral(m);
    }
    const std::uint64_t next = sum | (word & kExponentByte);
    value = decimalOf(sum >> 8, word & kExponentByte);
    std::memcpy(t.counter, value.bytes.data(), 8);
    return testPositive(m, f, t.frame, t.variable, next);
}

}  // namespace exec
