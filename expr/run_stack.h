// expr/run_stack.h: the run-time stack in the data segment (part of expr/,
// whose front header is expr.h).
// Owns:   Machine::stack (StackTop, StackMark) and Machine::expr.
// Offers: reserve, the number pushes and pops; the expression-depth guard.
//         The stack's fixed places, its reset and its frames' layouts are
//         core/frames.h's.
// Raises: "Memory Full" when the stack cannot grow (after giving up every
//         frame, and in the stopped state the variables too); "Exprn-Depth"
//         from the depth guard.
#pragma once

#include <cstdint>

#include "core/frames.h"
#include "core/machine.h"
#include "decimal/decimal.h"

namespace expr {

inline constexpr std::uint16_t kNumberSize = 8;


// Raises StackTop by n and returns the old top, where the caller writes.
[[nodiscard]] std::uint16_t reserveSlow(core::Machine& m, std::uint32_t n);
[[nodiscard]] inline std::uint16_t reserve(core::Machine& m, std::uint32_t n) {
    const std::uint16_t old = m.stack.top;
    const std::uint32_t newTop = std::uint32_t{old} + n;
    if (newTop > m.memory.stackLimit()) return reserveSlow(m, n);
    m.stack.top = static_cast<std::uint16_t>(newTop);
    return old;
}
[[nodiscard]] inline std::uint16_t reserveNumber(core::Machine& m) { return reserve(m, kNumberSize); }

// Numbers are designated by the offset of their top byte. These run for
// nearly every operand and operator, so they live here, inline, and move a
// number as one 8-byte copy.
[[nodiscard]] inline decimal::Decimal numberAtLinear(const core::Machine& m, std::uint32_t linearTop) {
    decimal::Decimal d;
    m.space.read(linearTop - 7, d.bytes.data(), kNumberSize);
    return d;
}
inline void setNumberAtLinear(core::Machine& m, std::uint32_t linearTop, const decimal::Decimal& d) {
    m.space.write(linearTop - 7, d.bytes.data(), kNumberSize);
}
[[nodiscard]] inline decimal::Decimal dataNumber(const core::Machine& m, std::uint16_t top) {
    return numberAtLinear(m, m.memory.dataBase() + top);
}
inline void setDataNumber(core::Machine& m, std::uint16_t top, const decimal::Decimal& d) {
    setNumberAtLinear(m, m.memory.dataBase() + top, d);
}
[[nodiscard]] inline decimal::Decimal variableNumber(const core::Machine& m, std::uint16_t top) {
    return numberAtLinear(m, m.memory.variablesBase() + top);
}
inline void setVariableNumber(core::Machine& m, std::uint16_t top, const decimal::Decimal& d) {
    setNumberAtLinear(m, m.memory.variablesBase() + top, d);
}

inline void pushDecimal(core::Machine& m, const decimal::Decimal& d) {
    const std::uint16_t at = reserve(m, kNumberSize);
    setDataNumber(m, static_cast<std::uint16_t>(at + 7), d);
}
inline void pushNumber(core::Machine& m, std::uint16_t dataTop) {
    // Read first: the source may be the popped slot the reservation reuses.
    pushDecimal(m, dataNumber(m, dataTop));
}
inline void pushVariableNumber(core::Machine& m, std::uint16_t variableTop) {
    pushDecimal(m, variableNumber(m, variableTop));
}
inline void duplicateTop(core::Machine& m) { pushNumber(m, static_cast<std::uint16_t>(m.stack.top - 1)); }
// Lowers StackTop by 8; returns the popped number's top byte.
inline std::uint16_t popNumber(core::Machine& m) {
    const std::uint16_t top = static_cast<std::uint16_t>(m.stack.top - 1);
    m.stack.top = static_cast<std::uint16_t>(m.stack.top - kNumberSize);
    return top;
}
inline void popNumberToVariable(core::Machine& m, std::uint16_t variableTop) {
    setVariableNumber(m, variableTop, dataNumber(m, popNumber(m)));
}


// ---- expression depth ----

// The original evaluators ran on a 200-byte budget of machine stack; each
// level of evaluation takes its share while it lives and gives it back when
// it ends, however it ends. A user-function call saves the used amount and
// starts its body with the whole budget.
inline constexpr std::uint16_t kDepthBudget = 200;
// What the statement dispatcher and an assignment hold before any
// expression starts.
inline constexpr std::uint16_t kStatementDepth = 8;
inline constexpr std::uint16_t kLevelDepth = 6;      // one evaluation level
inline constexpr std::uint16_t kOperatorDepth = 2;   // a pending binary operator, beyond its level

class DepthGuard {
public:
    DepthGuard(core::Machine& m, std::uint16_t cost) : m_machine(m), m_cost(cost) {
        if (kStatementDepth + m.expr.depthUsed + cost > kDepthBudget) depthExceeded();
        m.expr.depthUsed = static_cast<std::uint16_t>(m.expr.depthUsed + cost);
    }
    ~DepthGuard() { m_machine.expr.depthUsed = static_cast<std::uint16_t>(m_machine.expr.depthUsed - m_cost); }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    [[noreturn]] static void depthExceeded();
    core::Machine& m_machine;
    std::uint16_t m_cost;
};

}  // namespace expr
