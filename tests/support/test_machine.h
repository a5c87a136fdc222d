// A machine over the fake host, for tests that load or run program files.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/frames.h"
#include "expr/run_stack.h"
#include "files/files.h"
#include "host/fake_host.h"
#include "program/program.h"
#include "core/machine.h"
#include "startup/startup.h"
#include "tools/tools.h"
#include "vars/vars.h"

namespace testing_support {

inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

struct TestMachine {
    host::FakeHost host;
    std::unique_ptr<core::Machine> machine = std::make_unique<core::Machine>(host);
    core::Machine& m = *machine;

    TestMachine() {
        m.memory.initMemory(640 * 64, 0);
        program::clearProgram(m);
        vars::clearVariables(m);
        core::resetRunStack(m);
    }

    void putProgram(const std::string& fileBytes, const std::string& hostName = "PROG.ZBA") {
        host.writeHostFile(1, hostName, fileBytes);
    }

    // Opens PROG.ZBA and loads it as the start-up load does (no run).
    void load(const std::string& fileBytes) {
        putProgram(fileBytes);
        const std::uint8_t name[] = {'P', 'R', 'O', 'G', 0x0D};
        if (files::openProgramFile(m, name) == files::Opened::No) throw std::runtime_error("not opened");
        m.run.loadAddress = program::kLoadOffset;
        program::loadProgramFile(m);
        program::setProgramEnd(m, program::checkRecords(m, program::kFirstRecord, m.program.programEnd + 1u));
    }

    // Tokenizes a program text and loads it as load() does.
    void loadText(const std::string& text) {
        const tools::TokenizeResult file = tools::tokenizeProgram(text);
        if (!file.ok()) throw std::runtime_error(file.error);
        load(std::string(file.file.begin(), file.file.end()));
    }

    // What a run does before its first statement: the line-start CR, the
    // DATA position, linking, the user functions, the TextPointer.
    void prepareRun() {
        m.run.programRunning = true;
        program::setText(m, program::kLineStart, 0x0D);
        m.context.dataPointer = program::kLineStart;
        program::linkProgram(m);
        startup::registerFunctions(m);
        m.program.textPointer = program::kFirstStatement;
    }

    // The program text from the first record through the end marker.
    [[nodiscard]] std::string text() const {
        std::string s;
        for (std::uint32_t p = program::kFirstRecord; p <= m.program.programEnd; ++p)
            s.push_back(static_cast<char>(m.text(static_cast<std::uint16_t>(p))));
        return s;
    }
};

// Runs a whole interpreter start on a fresh fake host: the file is PROG.ZBA
// on drive A:, the tail names it unless given.
struct RunResult {
    std::string console;
    int status;
};
inline RunResult runProgram(const std::string& fileBytes, const std::string& tail = "PROG",
                            const std::string& keys = {}) {
    host::FakeHost h(keys);
    h.writeHostFile(1, "PROG.ZBA", fileBytes);
    auto machine = std::make_unique<core::Machine>(h);
    startup::StartOptions options;
    options.commandTail = tail;
    int status = startup::runInterpreter(*machine, options);
    return {h.console(), status};
}

}  // namespace testing_support
