// Runs one program file as zbrun would, on a fresh fake host, with limits on
// the statements executed and the console output written, so that a program
// that loops for ever, or prints for ever, ends the run instead of the
// fuzzer. Every other outcome must be the interpreter's own end of run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "console/console.h"
#include "host/fake_host.h"
#include "core/machine.h"
#include "startup/startup.h"

namespace fuzzing {

struct RunLimits {
    std::uint32_t statements = 20000;
    std::size_t consoleBytes = 1 << 16;
    std::uint16_t memoryKilobytes = 640;
    std::string keys;   // typed, as from a pipe
};

struct LimitReached {};

class LimitWatcher final : public core::StatementWatcher {
public:
    LimitWatcher(const host::FakeHost& host, const RunLimits& limits) : m_host(host), m_limits(limits) {}
    void statementStarting(core::Machine&) override {
        if (++m_statements > m_limits.statements || m_host.console().size() > m_limits.consoleBytes)
            throw LimitReached{};
    }

private:
    const host::FakeHost& m_host;
    const RunLimits& m_limits;
    std::uint32_t m_statements = 0;
};

// The exit status, or -1 when a limit ended the run.
inline int runFile(std::span<const std::uint8_t> file, const RunLimits& limits = {}) {
    host::FakeHost host(limits.keys);
    host.writeHostFile(1, "PROG.ZBA", std::string(reinterpret_cast<const char*>(file.data()), file.size()));
    auto machine = std::make_unique<core::Machine>(host);
    LimitWatcher watcher(host, limits);
    console::watchStatements(*machine, &watcher);
    startup::StartOptions options;
    options.commandTail = "PROG";
    options.memoryKilobytes = limits.memoryKilobytes;
    try {
        return startup::runInterpreter(*machine, options);
    } catch (const LimitReached&) {
        return -1;
    }
}

}  // namespace fuzzing
