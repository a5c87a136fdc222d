// The error reporter: the program's trap, or the message and the end of run.
#include "console/console.h"
#include "exec/exec.h"
#include "exec/trap.h"
#include "program/program.h"
#include "vars/vars.h"

namespace exec {

using core::BasicError;
using core::ErrorOrigin;
using core::errorMessage;
using core::Machine;

void reportLine(Machine& m) {
    auto line = program::lineContaining(m, m.context.statementStart);
    if (!line) return;
    m.stack.top = m.stack.mark;
    console::printText(m, " in Line ");
    console::printUnsigned(m, *line);
    console::putChar(m, ' ');
}

bool errorIsTrapped(const Machine& m, const BasicError& error) {
    const bool armed = m.context.trapPosition != 0;
    if (error.origin == ErrorOrigin::BreakKey) return armed;
    if (error.origin == ErrorOrigin::InputEnded) return false;
    return (error.code & 0x80) != 0 && armed && m.stack.top >= m.context.trapLevel;
}

Flow handleError(Machine& m, const BasicError& error) {
    if (error.origin == ErrorOrigin::Raised && m.vars.variableCreated) vars::rollBackCreation(m);
    m.run.lastError = error.code;

    if (errorIsTrapped(m, error)) return fireTrap(m, error.code);

    m.run.exitStatus = 1;
    // As STOP does: the statement about to run is the one a resume repeats.
    if (error.origin == ErrorOrigin::BreakKey) return stopProgram(m);
    m.console.currentChannel = 0;
    console::freshLine(m);
    console::printText(m, errorMessage(error.error));
    console::printText(m, "\x07 Error");
    reportLine(m);
    return Flow::EndRun;
}

}  // namespace exec
