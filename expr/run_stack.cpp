// The run-time stack: reservation with growth.
#include "expr/run_stack.h"

#include "core/errors.h"
#include "vars/vars.h"

namespace expr {

using decimal::Decimal;
using core::ErrorCode;
using core::raise;
using core::Machine;

// The path where the stack must grow, or cannot.
std::uint16_t reserveSlow(Machine& m, std::uint32_t n) {
    const std::uint16_t old = m.stack.top;
    const std::uint32_t newTop = std::uint32_t{old} + n;
    if (newTop > 0xFFFF || (newTop > m.memory.stackLimit() && !m.memory.growDataTo(newTop))) {
        core::resetRunStack(m);
        if (!m.run.programRunning) vars::clearVariables(m);
        raise(ErrorCode::MemoryFull);
    }
    m.stack.top = static_cast<std::uint16_t>(newTop);
    return old;
}

// ---- expression depth ----

void DepthGuard::depthExceeded() { raise(ErrorCode::ExpressionDepth); }

}  // namespace expr
