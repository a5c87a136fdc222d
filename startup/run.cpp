// The interpreter's outer life: start-up, loading, runs, the exit.
#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/format.h"
#include "core/frames.h"
#include "exec/exec.h"
#include "expr/run_stack.h"
#include "files/files.h"
#include "program/program.h"
#include "program/tokens.h"
#include "startup/startup.h"
#include "vars/vars.h"

namespace startup {

using core::BasicError;
using core::ErrorCode;
using exec::Flow;
using core::raise;
using core::Machine;

namespace {

enum class Phase : std::uint8_t { Load, AfterLoading, EndOfRun, RunFromFirstLine, Statements, Exit };

void prepareBasePage(Machine& m, const StartOptions& options, std::uint16_t topParagraph) {
    for (std::uint16_t i = 0; i < 0x100; ++i) m.setData(i, 0);
    m.setData(0, 0xCD);   // the terminate request at offset 0
    m.setData(1, 0x20);
    m.setDataWord(2, topParagraph);
    const std::size_t n = std::min(options.commandTail.size(), kCommandTailLimit);
    m.setData(kCommandTail, static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        m.setData(static_cast<std::uint16_t>(kCommandTail + 1 + i), static_cast<std::uint8_t>(options.commandTail[i]));
    m.setData(static_cast<std::uint16_t>(kCommandTail + 1 + n), 0x0D);
    const char* autorun = "AUTORUN\r";
    for (std::uint16_t i = 0; i < 40; ++i)
        m.setData(static_cast<std::uint16_t>(kDefaultNameText + i),
                  i < std::strlen(autorun) ? static_cast<std::uint8_t>(autorun[i]) : 0);
}

void disarm(Machine& m) {
    m.context.trapPosition = 0;
    m.context.clauseActive = 0;
    m.context.blockDepth = 0;
}

// Takes the pending program name, opens and loads that program. False when
// there is nothing left to load.
bool loadFromCommandLine(Machine& m) {
    const std::uint16_t pending = m.run.pendingCommandLine;
    m.run.pendingCommandLine = 0;
    m.run.commandText = 0;
    std::uint16_t name = 0;
    if (pending != 0 && m.data(pending) != 0) {
        std::uint16_t p = static_cast<std::uint16_t>(pending + 1);
        m.setData(static_cast<std::uint16_t>(p + m.data(pending)), 0x0D);
        while (m.data(p) == ' ') ++p;
        if (m.data(p) != 0x0D) name = p;
    }
    if (name == 0) {
        if (!m.run.autorunPending) return false;
        m.run.autorunPending = false;
        name = kDefaultNameText;
    }
    m.run.commandText = name;
    // Copy the name text through its CR into the segment's scratch place.
    std::uint16_t i = 0;
    for (;; ++i) {
        const std::uint8_t c = m.data(static_cast<std::uint16_t>(name + i));
        program::setText(m, static_cast<std::uint16_t>(program::kNameText + i), c);
        if (c == 0x0D || i == 0xF0) break;
    }
    m.run.loadAddress = program::kLoadOffset;
    m.run.autorunPending = false;
    m.run.lastError = 0;
    std::array<std::uint8_t, 256> text{};
    for (std::uint16_t k = 0; k <= i; ++k) text[k] = m.text(static_cast<std::uint16_t>(program::kNameText + k));
    if (files::openProgramFile(m, std::span<const std::uint8_t>(text.data(), i + 1u)) == files::Opened::No)
        raise(ErrorCode::File);
    program::loadProgramFile(m);
    return true;
}

// The load that CHAIN and MERGE go on with once their statement is done. Its
// errors belong to no line, as a start-up load's; a MERGE that fails leaves
// no program.
void loadSwitchedProgram(Machine& m) {
    m.context.statementStart = 0;
    if (m.run.mergeMode) {
        try {
            program::loadProgramFile(m);
        } catch (const BasicError&) {
            program::clearProgram(m);
            throw;
        }
        return;
    }
    program::clearProgram(m);
    program::loadProgramFile(m);
}

void clearAll(Machine& m) {
    program::clearProgram(m);
    vars::clearVariables(m);
    core::resetRunStack(m);
}

Phase afterLoading(Machine& m, bool loaded) {
    m.run.programRunning = false;
    m.console.currentChannel = 0;
    if (loaded) {
        const std::uint16_t end = program::checkRecords(m, program::kFirstRecord, m.program.programEnd + 1u);
        program::setProgramEnd(m, end);
        if (m.run.mergeMode) {
            program::putLinesInOrder(m);
            vars::clearFunctionDefinitions(m);
        }
        m.memory.shrinkProgramBlock();
        if (m.run.keepVariables == 0) {
            vars::clearVariables(m);
            core::resetRunStack(m);
        }
    } else {
        clearAll(m);
    }
    console::resetPrintFormat(m);
    decimal::resetRandom(m.functions.random);
    if (m.run.keepVariables == 0) {
        m.run.mergeMode = false;
        files::resetFileTables(m);
    }
    return m.run.lastError != 0 ? Phase::EndOfRun : Phase::RunFromFirstLine;
}

Phase endOfRun(Machine& m) {
    m.vars.variableCreated = false;
    m.console.currentChannel = 0;
    m.run.programRunning = false;
    m.context.statementStart = 0;
    disarm(m);
    m.run.finalFlush = true;
    files::flushAll(m);
    m.run.finalFlush = false;
    console::freshLine(m);
    return loadFromCommandLine(m) ? Phase::AfterLoading : Phase::Exit;
}

void runFromFirstLine(Machine& m) {
    if (m.text(program::kFirstRecord) == program::kEndMarker) raise(ErrorCode::NoProgram);
    program::setText(m, program::kLineStart, 0x0D);
    m.context.dataPointer = program::kLineStart;
    if (m.run.keepVariables == 0) {
        m.run.mergeMode = false;
        files::resetFileTables(m);
    }
    m.run.programRunning = true;
    m.run.keepVariables = 0;
    m.run.mergeMode = false;
    m.context.functionContext = 0;
    disarm(m);
    decimal::resetRandom(m.functions.random);
    m.loopEnds.clear();
    m.program.textPointer = program::kFirstStatement;
    console::resetPrintFormat(m);
    program::linkProgram(m);
    registerFunctions(m);
}

void exitToShell(Machine& m) {
    // Nothing of the program runs again: an error in the last flush goes to
    // the report, never to the program's trap.
    disarm(m);
    m.run.programRunning = false;
    m.context.statementStart = 0;
    m.console.currentChannel = 0;
    console::freshLine(m);
    files::flushAll(m);
}

// Where the run cycle goes once the statements have stopped.
Phase afterStatements(Machine& m, Flow flow) {
    if (flow == Flow::Exit) return Phase::Exit;
    if (flow == Flow::Restart) return Phase::RunFromFirstLine;
    if (flow == Flow::Load) return Phase::Load;
    core::resetRunStack(m);
    return Phase::EndOfRun;
}

// The reporter, again for whatever happens while it handles an error: the
// trap's own line fails to read (that error is reported instead), or a user
// function called by that line's subscripts fails or ends the run.
Phase reportError(Machine& m, BasicError error) {
    for (;;) {
        if (error.origin == core::ErrorOrigin::InputEnded) return Phase::Exit;
        try {
            return exec::handleError(m, error) == Flow::Transferred ? Phase::Statements : Phase::EndOfRun;
        } catch (const BasicError& again) {
            error = again;
        } catch (const exec::RunEnded& ended) {
            return afterStatements(m, ended.flow);
        }
    }
}

}  // namespace

void registerFunctions(Machine& m) {
    if (m.run.functionsRegistered) return;
    // Each definition is read at the TextPointer, so that a "Double FN Def"
    // names its line; the run then starts where it was going to.
    const std::uint16_t textPointer = m.program.textPointer;
    const std::uint16_t statementStart = m.context.statementStart;
    for (std::uint16_t record = program::kFirstRecord; m.text(record) != program::kEndMarker;
         record = static_cast<std::uint16_t>(record + m.text(record))) {
        const std::uint16_t statement = static_cast<std::uint16_t>(record + 3);
        if (m.text(statement) != program::tokenByte(program::Token::Def)) continue;
        m.context.statementStart = statement;
        const std::uint16_t name = static_cast<std::uint16_t>(statement + 1);
        m.program.textPointer = name;
        const std::uint8_t letter = m.text(name);
        const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(name + 1));
        if (!core::isLetter(letter) || (attribute & vars::kFunctionName) == 0) raise(ErrorCode::Syntax);
        m.program.textPointer = static_cast<std::uint16_t>(name + 2);
        const vars::VariableSlot slot = vars::findVariable(m, letter, attribute);
        if (slot.creation == vars::Creation::Created) (void)vars::allocateVariableSpace(m, 2);
        else if (m.varWord(slot.data) != 0) raise(ErrorCode::DoubleFnDef);
        m.setVarWord(slot.data, m.program.textPointer);
    }
    m.program.textPointer = textPointer;
    m.context.statementStart = statementStart;
    m.run.functionsRegistered = true;
}

int runInterpreter(Machine& m, const StartOptions& options) {
    const std::uint16_t top = static_cast<std::uint16_t>(
        std::clamp<std::uint32_t>(options.memoryKilobytes * 64u, memory::kMinTopParagraph, memory::kMaxTopParagraph));
    m.memory.initMemory(top, core::kBufferCountSetting);
    prepareBasePage(m, options, top);
    m.run = startup::RunState{};
    m.run.pendingCommandLine = kCommandTail;
    m.console.breakDisabled = core::kBreakSetting;
    m.files.markByte = core::kMarkByteSetting;
    m.files.numberRecordSize = core::kNumberRecordStart;
    m.console.defaultChannel = 0;
    m.run.mergeMode = false;

    Phase phase = Phase::AfterLoading;
    bool loaded = false;
    for (;;) {
        try {
            switch (phase) {
            case Phase::Load:
                loadSwitchedProgram(m);
                phase = Phase::AfterLoading;
                loaded = true;
                break;
            case Phase::AfterLoading:
                phase = afterLoading(m, loaded);
                loaded = false;
                break;
            case Phase::EndOfRun:
                phase = endOfRun(m);
                loaded = phase == Phase::AfterLoading;
                break;
            case Phase::RunFromFirstLine:
                runFromFirstLine(m);
                phase = Phase::Statements;
                break;
            case Phase::Statements:
                phase = afterStatements(m, exec::runStatements(m));
                break;
            case Phase::Exit:
                exitToShell(m);
                m.host.flushOutput();
                return m.run.exitStatus;
            }
        } catch (const BasicError& error) {
            if (error.origin == core::ErrorOrigin::InputEnded) {
                phase = Phase::Exit;
                continue;
            }
            // A disk error in the flush on the way out is reported as any
            // other, and the end of the run flushes again, giving up what
            // the disk refuses; then the way out is tried once more.
            phase = reportError(m, error);
            loaded = false;
        }
    }
}

}  // namespace startup
