// Statements that end the run, jump, or do nothing.
#include "console/console.h"
#include "core/frames.h"
#include "exec/arguments.h"
#include "exec/frames.h"
#include "exec/statements.h"
#include "expr/run_stack.h"
#include "program/program.h"

namespace exec {

using core::ErrorCode;
using core::errorMessage;
using core::raise;
using core::Machine;

// The stack is emptied here, so unlike a STOP in a running program, an END leaves no resume frame
// behind.
Flow endStatement(Machine& m) {
    core::resetRunStack(m);
    return Flow::EndRun;
}

Flow stopStatement(Machine& m) {
    if (!program::atEndOfStatement(m)) {
        // Items are the program's own last words, printed instead of "Stop".
        (void)printStatement(m);
        // Stepping on before the push makes the saved context point past the STOP; with no
        // statement left there is nothing to resume, so it ends as END does.
        if (advanceStatement(m) == Advance::EndOfProgram) return endStatement(m);
        if (m.run.programRunning) {
            pushContext(m, core::frames::kResume);
            m.stack.mark = m.stack.top;
        }
        return Flow::EndRun;
    }
    if (advanceStatement(m) == Advance::EndOfProgram) return endStatement(m);
    return stopProgram(m);
}

// Callers move past the current statement first, since the context is saved as it stands.
Flow stopProgram(Machine& m) {
    if (m.run.programRunning) {
        pushContext(m, core::frames::kResume);
        // Taken after the push, so the mark lies just above the resume frame.
        m.stack.mark = m.stack.top;
    }
    // Changed only after the push, so the message goes to channel 0 whatever channel the program
    // had selected.
    m.console.currentChannel = 0;
    console::freshLine(m);
    console::printText(m, errorMessage(ErrorCode::Stop));
    reportLine(m);
    return Flow::EndRun;
}

Flow remStatement(Machine&) { return Flow::Next; }
Flow noStatement(Machine&) { return Flow::Next; }
Flow byeStatement(Machine&) { return Flow::Exit; }

Flow gotoStatement(Machine& m) {
    jumpToLine(m, requireLineReference(m));
    return Flow::Transferred;
}

// The raise never returns, so no Flow value is needed.
Flow outOfContext(Machine&) { raise(ErrorCode::OutOfContext); }
Flow unavailableStatement(Machine&) { raise(ErrorCode::InternalSystem); }

}  // namespace exec
