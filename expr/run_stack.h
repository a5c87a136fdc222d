// expr/run_stack.h: the run-time stack in the data segment.
// Owns:   nothing beyond Machine::stack (StackTop, StackMark).
// Offers: resetRunStack, reserve; the sentinel and base offsets.
// Raises: "Memory Full" when the stack cannot grow (after giving up every
//         frame, and in the stopped state the variables too).
#pragma once

#include <cstdint>

#include "startup/machine.h"

namespace expr {

inline constexpr std::uint16_t kStackSentinel = 5152;
inline constexpr std::uint16_t kStackBase = kStackSentinel + 1;

void resetRunStack(startup::Machine& m);

// Raises StackTop by n and returns the old top, where the caller writes.
[[nodiscard]] std::uint16_t reserve(startup::Machine& m, std::uint32_t n);

}  // namespace expr
