#include "exec/trap.h"

#include "expr/expr.h"
#include "program/program.h"
#include "program/reader.h"

namespace exec {

using core::ErrorCode;
using core::raise;
using core::raiseUserTrap;
using core::Machine;

Flow fireTrap(Machine& m, std::uint8_t code) {
    auto line = program::lineContaining(m, m.context.statementStart);
    if (!line) return Flow::EndRun;
    exec::ExecutionContext& c = m.context;
    m.program.textPointer = c.statementStart = c.trapPosition;
    c.trapPosition = 0;
    c.functionContext = c.trapContext;
    auto target = program::readLineReference(m);
    if (!target) raise(ErrorCode::Syntax);
    // The variables are read again from the TRAP statement's text.
    if (program::matchComma(m)) {
        const vars::VariableReference lineVariable = vars::readVariableReference(m);
        expr::assignNumber(m, lineVariable, decimal::unsignedToDecimal(*line));
        if (program::matchComma(m)) {
            const vars::VariableReference codeVariable = vars::readVariableReference(m);
            expr::assignNumber(m, codeVariable, decimal::unsignedToDecimal(code & 0x7F));
        }
    }
    m.stack.top = c.trapLevel;
    transferToLine(m, *target);
    return Flow::Transferred;
}

Flow trapStatement(Machine& m) {
    if (program::matchToken(m, '#')) raiseUserTrap(static_cast<std::uint8_t>(expr::fetchUnsigned(m) & 0xFF));
    m.context.trapPosition = 0;
    const std::uint16_t position = m.program.textPointer;
    if (!program::readLineReference(m)) return Flow::Next;
    for (int i = 0; i < 2 && program::matchComma(m); ++i) {
        if (vars::readVariableReference(m).isString()) raise(ErrorCode::Type);
    }
    m.context.trapPosition = position;
    m.context.trapLevel = m.stack.top;
    m.context.trapContext = m.context.functionContext;
    return Flow::Next;
}

}  // namespace exec
