// expr/run_stack.h: the run-time stack in the data segment, and the token
// primitives every parser uses (part of expr/, whose front header is expr.h).
// Owns:   Machine::stack (StackTop, StackMark) and Machine::expr.
// Offers: resetRunStack, reserve, the number pushes and pops, the frame
//         walker relocateLoopFrames; peekToken ... expectCloseParen; the
//         expression-depth guard.
// Raises: "Memory Full" when the stack cannot grow (after giving up every
//         frame, and in the stopped state the variables too); "Syntax" from
//         the expect primitives; "Internal System" from the walker on a
//         damaged frame; "Exprn-Depth" from the depth guard.
#pragma once

#include <cstdint>

#include "decimal/decimal.h"
#include "startup/machine.h"

namespace expr {

inline constexpr std::uint16_t kStackSentinel = 5152;
inline constexpr std::uint16_t kStackBase = kStackSentinel + 1;
inline constexpr std::uint16_t kNumberSize = 8;

// Frame type bytes.
inline constexpr std::uint8_t kFrameBottom = 0;
inline constexpr std::uint8_t kFrameFor = 1;
inline constexpr std::uint8_t kFrameGosub = 2;
inline constexpr std::uint8_t kFrameResume = 3;
inline constexpr std::uint8_t kFrameWhile = 4;
inline constexpr std::uint8_t kFrameFunction = 5;
inline constexpr std::uint8_t kFrameLocal = 6;
inline constexpr std::uint8_t kFrameFunctionLocal = 7;

void resetRunStack(startup::Machine& m);

// Raises StackTop by n and returns the old top, where the caller writes.
[[nodiscard]] std::uint16_t reserve(startup::Machine& m, std::uint32_t n);
[[nodiscard]] inline std::uint16_t reserveNumber(startup::Machine& m) { return reserve(m, kNumberSize); }

// Numbers are designated by the offset of their top byte.
[[nodiscard]] decimal::Decimal dataNumber(const startup::Machine& m, std::uint16_t top);
void setDataNumber(startup::Machine& m, std::uint16_t top, const decimal::Decimal& d);
[[nodiscard]] decimal::Decimal variableNumber(const startup::Machine& m, std::uint16_t top);
void setVariableNumber(startup::Machine& m, std::uint16_t top, const decimal::Decimal& d);

void pushDecimal(startup::Machine& m, const decimal::Decimal& d);
void pushNumber(startup::Machine& m, std::uint16_t dataTop);
void pushVariableNumber(startup::Machine& m, std::uint16_t variableTop);
void duplicateTop(startup::Machine& m);
// Lowers StackTop by 8; returns the popped number's top byte.
std::uint16_t popNumber(startup::Machine& m);
// The number on top, left in place.
[[nodiscard]] decimal::Decimal topNumber(const startup::Machine& m);
void popNumberToVariable(startup::Machine& m, std::uint16_t variableTop);
void popNumberToData(startup::Machine& m, std::uint16_t dataTop);

// Every FOR frame whose loop variable lies at or above the removed start is
// lowered by the removed size.
void relocateLoopFrames(startup::Machine& m, std::uint16_t removedStart, std::uint16_t removedSize);

// ---- token primitives, over the TextPointer ----

[[nodiscard]] std::uint8_t peekToken(const startup::Machine& m);
std::uint8_t nextToken(startup::Machine& m);
[[nodiscard]] bool matchToken(startup::Machine& m, std::uint8_t b);
[[nodiscard]] inline bool matchComma(startup::Machine& m) { return matchToken(m, ','); }
[[nodiscard]] inline bool matchOpenParen(startup::Machine& m) { return matchToken(m, 0xE0); }
void expectToken(startup::Machine& m, std::uint8_t b);
inline void expectComma(startup::Machine& m) { expectToken(m, ','); }
inline void expectOpenParen(startup::Machine& m) { expectToken(m, 0xE0); }
inline void expectCloseParen(startup::Machine& m) { expectToken(m, ')'); }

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
    DepthGuard(startup::Machine& m, std::uint16_t cost);
    ~DepthGuard() { m_machine.expr.depthUsed = static_cast<std::uint16_t>(m_machine.expr.depthUsed - m_cost); }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    startup::Machine& m_machine;
    std::uint16_t m_cost;
};

}  // namespace expr
