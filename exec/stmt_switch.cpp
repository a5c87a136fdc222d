// CHAIN, MERGE and DELETE: each ends the run's control state and starts the
// changed program afresh from its first line.
#include "core/frames.h"
#include "exec/statements.h"
#include "expr/text.h"
#include "files/files.h"
#include "program/program.h"
#include "program/reader.h"
#include "vars/vars.h"

namespace exec {

using core::ErrorCode;
using core::Machine;
using core::raise;

namespace {

constexpr std::uint8_t kKeepAll = 0x40;

// The file name, opened: its text is evaluated before anything is given up,
// so a missing file leaves the program whole for a trap to take over.
void openNamedProgram(Machine& m) {
    const expr::FileNameText name = expr::readFileName(m);
    program::openSwitchedProgram(m, name.text());
}

// The steps after the file is open; should one of them fail, the file is
// closed again before the error is reported.
template <typename Steps>
Flow loadAfter(Machine& m, Steps steps) {
    try {
        core::resetRunStack(m);
        vars::clearFunctionDefinitions(m);
        steps();
        (void)advanceStatement(m);
    } catch (...) {
        program::abandonSwitchedProgram(m);
        throw;
    }
    return Flow::Load;
}

}  // namespace

Flow chainStatement(Machine& m) {
    program::beginProgramSwitch(m, program::SwitchKind::Chain);
    openNamedProgram(m);
    return loadAfter(m, [&] {
        m.run.keepVariables = 0;
        if (program::matchComma(m)) {
            if (program::matchToken(m, program::kAtSign)) {
                m.run.keepVariables = kKeepAll;
            } else {
                vars::keepVariables(m);
                m.run.keepVariables = 1;
            }
        }
    });
}

Flow mergeStatement(Machine& m) {
    program::beginProgramSwitch(m, program::SwitchKind::Merge);
    openNamedProgram(m);
    return loadAfter(m, [&] { m.run.keepVariables = 1; });
}

Flow deleteStatement(Machine& m) {
    const auto firstReference = program::readLineReference(m);
    if (!firstReference) raise(ErrorCode::Syntax);
    const std::uint16_t first = program::resolveLineReference(m, *firstReference);
    program::expectComma(m);
    std::uint16_t end = m.program.programEnd;
    if (!program::matchToken(m, '$')) {
        const auto lastReference = program::readLineReference(m);
        if (!lastReference) raise(ErrorCode::Syntax);
        const std::uint16_t last = program::resolveLineReference(m, *lastReference);
        if (last < first) raise(ErrorCode::OutOfBounds);
        end = static_cast<std::uint16_t>(last + m.text(last));
    }
    // The range must hold the DELETE itself.
    const std::uint16_t here = m.program.textPointer;
    if (here < first || here > end) raise(ErrorCode::OutOfBounds);
    files::flushAll(m);
    core::resetRunStack(m);
    vars::clearFunctionDefinitions(m);
    program::unlinkProgram(m);
    program::deleteLines(m, first, end);
    m.run.keepVariables = 1;
    return Flow::Restart;
}

}  // namespace exec
