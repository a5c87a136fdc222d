// The operations behind CHAIN, MERGE and DELETE that change the program text
// or prepare a program file for loading in place of it or beside it.
#include "core/errors.h"
#include "files/files.h"
#include "program/program.h"

namespace program {

using core::ErrorCode;
using core::raise;
using core::Machine;

void beginProgramSwitch(Machine& m, SwitchKind kind) {
    const bool merge = kind == SwitchKind::Merge;
    m.run.loadAddress = merge ? static_cast<std::uint16_t>(m.program.programEnd + 0x200) : kLoadOffset;
    m.run.mergeMode = merge;
    unlinkProgram(m);
    m.run.lastError = 0;
    files::flushAll(m);
}

void openSwitchedProgram(Machine& m, std::span<const std::uint8_t> name) {
    if (name.empty()) raise(ErrorCode::File);
    if (files::openProgramFile(m, name) == files::Opened::No) raise(ErrorCode::File);
}

void abandonSwitchedProgram(Machine& m) {
    if (m.files.programFile < 0) return;
    m.host.closeFile(m.files.programFile);
    m.files.programFile = -1;
}

void deleteLines(Machine& m, std::uint16_t first, std::uint16_t end) {
    const std::uint32_t base = m.memory.programBase();
    m.space.move(base + first, base + end, m.program.programEnd + 1u - end);
    textChanged(m);
    setProgramEnd(m, static_cast<std::uint16_t>(m.program.programEnd - (end - first)));
}

}  // namespace program
