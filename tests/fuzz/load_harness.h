// Feeds one file image to the loader: read, unscramble, check, convert,
// check the whole text, put merged lines in order, link. Every outcome must
// be a result or one of the system's errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/frames.h"
#include "core/errors.h"
#include "expr/run_stack.h"
#include "files/files.h"
#include "host/fake_host.h"
#include "program/program.h"
#include "core/machine.h"
#include "vars/vars.h"

namespace fuzzing {

inline void loadImage(host::FakeHost& host, const std::uint8_t* data, std::size_t size) {
    // The first byte picks a fresh load or a merge onto a small program.
    const bool merge = size > 0 && (data[0] & 1);
    if (size > 0) {
        ++data;
        --size;
    }
    auto machine = std::make_unique<core::Machine>(host);
    core::Machine& m = *machine;
    m.memory.initMemory(640 * 64, 0);
    program::clearProgram(m);
    vars::clearVariables(m);
    core::resetRunStack(m);
    try {
        if (merge) {
            const std::uint8_t resident[] = {0x08, 0x0A, 0x00, 0x88, 0x9A, 0x14, 0x00, 0x0D,
                                             0x05, 0x14, 0x00, 0x8D, 0x0D, 0x01};
            for (std::size_t i = 0; i < sizeof resident; ++i)
                program::setText(m, static_cast<std::uint16_t>(program::kFirstRecord + i), resident[i]);
            program::setProgramEnd(m, program::kFirstRecord + 13);
            m.run.mergeMode = true;
            m.run.loadAddress = static_cast<std::uint16_t>(m.program.programEnd + 0x200);
        } else {
            m.run.loadAddress = program::kLoadOffset;
        }
        host.writeHostFile(1, "PROG.ZBA", std::string(reinterpret_cast<const char*>(data), size));
        const std::uint8_t name[] = {'P', 'R', 'O', 'G', 0x0D};
        if (files::openProgramFile(m, name) == files::Opened::No) return;
        program::loadProgramFile(m);
        program::setProgramEnd(m, program::checkRecords(m, program::kFirstRecord, m.program.programEnd + 1u));
        if (merge) program::putLinesInOrder(m);
        m.memory.shrinkProgramBlock();
        program::linkProgram(m);
        program::unlinkProgram(m);
    } catch (const core::BasicError&) {
        // The system's own error: what every damaged file must get.
    }
}

}  // namespace fuzzing
