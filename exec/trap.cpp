#include "exec/trap.h"

#include "program/program.h"

namespace exec {

using startup::Machine;

Flow fireTrap(Machine& m, std::uint8_t code) {
    auto line = program::lineContaining(m, m.context.statementStart);
    if (!line) return Flow::EndRun;
    startup::ExecutionContext& c = m.context;
    m.program.textPointer = c.statementStart = c.trapPosition;
    c.trapPosition = 0;
    c.functionContext = c.trapContext;
    auto target = program::readLineReference(m);
    if (!target) raise(ErrorCode::Syntax);
    (void)code;   // the TRAP statement's variables receive the line and code
    m.stack.top = c.trapLevel;
    transferToLine(m, *target);
    return Flow::Transferred;
}

}  // namespace exec
