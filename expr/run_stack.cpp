#include "expr/run_stack.h"

#include "exec/errors.h"
#include "vars/vars.h"

namespace expr {

void resetRunStack(startup::Machine& m) {
    m.setData(kStackSentinel, 0);
    m.stack.top = m.stack.mark = kStackBase;
    m.memory.shrinkDataBlock();
}

std::uint16_t reserve(startup::Machine& m, std::uint32_t n) {
    const std::uint16_t old = m.stack.top;
    const std::uint32_t newTop = std::uint32_t{old} + n;
    if (newTop > m.memory.stackLimit() && !m.memory.growDataTo(newTop)) {
        resetRunStack(m);
        if (!m.run.programRunning) vars::clearVariables(m);
        exec::raise(exec::ErrorCode::MemoryFull);
    }
    m.stack.top = static_cast<std::uint16_t>(newTop);
    return old;
}

}  // namespace expr
