// exec/jump_quick.h: GOSUB, and RETURN at a GOSUB frame, inline for the
// statement loop (exec/run.cpp) and the statements of exec/stmt_jump.cpp.
#pragma once

#include <cstdint>

#include "core/errors.h"
#include "core/frames.h"
#include "core/machine.h"
#include "exec/arguments.h"
#include "exec/exec.h"
#include "exec/frames.h"
#include "exec/statements.h"
#include "program/program.h"

namespace exec {

// GOSUB from the TextPointer just after its line reference: returns to the
// end of the statement, or to an ELSE there so that the advance step can
// skip the ELSE clause when the GOSUB was a THEN clause.
[[gnu::always_inline]] inline Flow callSubroutine(core::Machine& m, std::uint16_t reference) {
    // Nearly always the reference ends the statement, where the scan for an
    // ELSE would stop at once: at an end it leaves the TextPointer there and
    // makes it the StatementStart (which the frame saves); at an ELSE it
    // ends up where it began.
    const std::uint16_t p = m.program.textPointer;
    const std::uint8_t b = m.text(p);
    if (b == program::kCR || b == program::kSeparator || b == program::kCloseBracket)
        m.context.statementStart = p;
    else if (b != program::kElse && findMatchingElse(m) == ScanResult::ElseFound)
        --m.program.textPointer;
    pushContext(m, core::frames::kGosub);
    // Linked, as in every run, the reference is the record itself; this is
    // transferToLine without the calls.
    if (m.program.referencesLinked) [[likely]] {
        m.context.clauseActive = 0;
        m.context.blockDepth = 0;
        m.program.textPointer = static_cast<std::uint16_t>(reference + 3);
    } else {
        transferToLine(m, reference);
    }
    return Flow::Transferred;
}

// The GOSUB frame whose type byte lies just below `frameTop` taken back: a
// RETURN that ends its statement.
[[gnu::always_inline]] inline Flow resumeCaller(core::Machine& m, std::uint16_t frameTop) {
    const std::uint16_t frame = static_cast<std::uint16_t>(frameTop - core::frames::kContextFrameSize);
    m.stack.top = frame;
    core::frames::loadContext(m.context, m.memory.dataBytes() + frame);
    m.program.textPointer = m.context.resumePointer;
    return Flow::Next;
}

// RETURN at the GOSUB frame whose type byte lies just below `frameTop`.
[[gnu::always_inline]] inline Flow returnToCaller(core::Machine& m, std::uint16_t frameTop) {
    if (!program::atEndOfStatement(m)) core::raise(core::ErrorCode::Syntax);
    return resumeCaller(m, frameTop);
}


[[gnu::always_inline]] inline Flow gosubQuick(core::Machine& m) { return callSubroutine(m, requireLineReference(m)); }

// RETURN at a GOSUB frame on top; anything else as the statement has it.
[[gnu::always_inline]] inline Flow returnQuick(core::Machine& m) {
    const std::uint16_t p = m.stack.top;
    if (p > core::kStackSentinel && core::frames::topType(m) == core::frames::kGosub) [[likely]]
        return returnToCaller(m, p);
    return returnStatement(m);
}

}  // namespace exec
