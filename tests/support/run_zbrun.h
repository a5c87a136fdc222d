// The real zbrun on a program text, with its keys from a pipe or typed at a
// pseudo-terminal; for the tests that must see the console bytes exactly as
// a user or a transcript does.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ZbrunResult {
    std::string console;   // standard output (the terminal's output on a pty)
    int status = -1;       // exit status, or 128 + signal
};

// A scratch drive A: holding the program as PROG.ZBA, removed afterwards.
class ProgramDrive {
public:
    explicit ProgramDrive(std::string_view programText);
    ~ProgramDrive();
    ProgramDrive(const ProgramDrive&) = delete;
    ProgramDrive& operator=(const ProgramDrive&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Options given to zbrun before the program name.
using ZbrunOptions = std::vector<std::string>;

// Runs `zbrun PROG` with the keys written to its standard input, a pipe that
// is closed after them.
ZbrunResult runWithPipe(const ProgramDrive& drive, std::string_view keys, const ZbrunOptions& options = {});

// zbrun on a pseudo-terminal, the foreground job of a session of its own.
class TerminalRun {
public:
    explicit TerminalRun(const ProgramDrive& drive, const ZbrunOptions& options = {});
    ~TerminalRun();
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // The terminal's settings as `stty -g` prints them: now, and before
    // zbrun started.
    [[nodiscard]] std::string sttySettings() const;
    [[nodiscard]] const std::string& settingsBefore() const { return m_before; }
    // Reads the output until it ends with `text` (false if the run ends or
    // stays silent for seconds first).
    bool waitFor(std::string_view text);
    void type(std::string_view keys);
    void signal(int sig);
    // Waits for the end of the run and takes the rest of the output.
    ZbrunResult finish();

private:
    int m_master = -1;
    int m_slave = -1;
    int m_pid = -1;
    std::string m_slaveName;
    std::string m_before;
    std::string m_output;
};

}  // namespace testing_support
