/*
 * Runs zbrun as a child process on a tokenized program and collects its console bytes and exit
 * status. The scratch drive must outlive the run, because the child starts in that directory and
 * uses it as A:. With pipes, one call feeds the keys, reads the output to its end and then reaps
 * the child. On a pseudo-terminal the caller takes turns waiting for output and typing, while the
 * output gathers in one buffer; finishing the run reaps the child and returns the whole buffer.
 */
#include "support/run_zbrun.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tools/tools.h"

namespace testing_support {

namespace {

// Limits each stretch without output rather than the whole run.
constexpr int kSilenceLimitMs = 10000;   // a hang, not a slow machine

// Follows the shell's custom for signals: a run ended by SIGKILL (9) gives 137.
int exitStatus(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

[[noreturn]] void execZbrun(const ProgramDrive& drive, const ZbrunOptions& options) {
    std::vector<std::string> words{ZB_ZBRUN, "--drive", "A=" + drive.path().string()};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back("PROG");
    // These pointers lead into the strings of `words`, which must not grow or change from here on;
    // execv needs the null pointer as the end of the list.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The child leaves by _exit so that it does not run the test program's exit handlers; 126
    // means the directory failed, 127 that zbrun could not be started.
    if (::chdir(drive.path().c_str()) != 0) ::_exit(126);
    ::execv(ZB_ZBRUN, argv.data());
    ::_exit(127);
}

// Everything until the end of the descriptor.
void readAll(int fd, std::string& into) {
    std::array<char, 4096> chunk;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, kSilenceLimitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 is the end of the output, which comes only after every copy of the writing
        // end is closed.
        if (n <= 0) return;
        into.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

}  // namespace

ProgramDrive::ProgramDrive(std::string_view programText) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/zbrun-drive-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch directory");
    m_path = pattern;
    const tools::TokenizeResult file = tools::tokenizeProgram(std::string(programText));
    if (!file.ok()) throw std::runtime_error(file.error);
    // The stream is closed as the constructor returns, so the file is complete before a child can
    // open it.
    std::ofstream out(m_path / "PROG.ZBA", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.file.data()), static_cast<std::streamsize>(file.file.size()));
}

ProgramDrive::~ProgramDrive() {
    // The overload with an error code does not throw on a failed removal, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

ZbrunResult runWithPipe(const ProgramDrive& drive, std::string_view keys, const ZbrunOptions& options) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("no pipe");
    // Empties the stdio buffers, so the child inherits no copy of unwritten test output.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        execZbrun(drive, options);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The answers are short; a pipe holds them all while zbrun starts.
    ::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, a zbrun that has already ended makes this write fail instead of ending
    // the test process.
    [[maybe_unused]] ssize_t written = ::write(in[1], keys.data(), keys.size());
    ::close(in[1]);
    ZbrunResult result;
    // Reading comes before waiting: a child with more output than the pipe holds would block, and
    // never end, if nobody read.
    readAll(out[0], result.console);
    ::close(out[0]);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    result.status = exitStatus(raw);
    return result;
}

TerminalRun::TerminalRun(const ProgramDrive& drive, const ZbrunOptions& options) {
    // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    m_slaveName = ::ptsname(m_master);
    // Held open here, so the settings can still be read after the run.
    m_slave = ::open(m_slaveName.c_str(), O_RDWR | O_NOCTTY);
    if (m_slave < 0) throw std::runtime_error("no pseudo-terminal");
    // Must be taken before the fork, as zbrun may change the settings as soon as it starts.
    m_before = sttySettings();
    std::fflush(nullptr);
    m_pid = ::fork();
    // The order matters in the child: only the leader of a session without a terminal can take
    // one, so setsid comes before the open and TIOCSCTTY. The terminal then sends its signals to
    // zbrun.
    if (m_pid == 0) {
        ::close(m_master);
        ::setsid();
        int tty = ::open(m_slaveName.c_str(), O_RDWR);
        ::ioctl(tty, TIOCSCTTY, 0);
        ::dup2(tty, STDIN_FILENO);
        ::dup2(tty, STDOUT_FILENO);
        ::close(tty);
        ::close(m_slave);
        execZbrun(drive, options);
    }
}

TerminalRun::~TerminalRun() {
    // finish() sets m_pid to -1, so a child already reaped is not signalled again under a number
    // that may have passed to another process.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
}

std::string TerminalRun::sttySettings() const {
    const std::string command = "stty -g < " + m_slaveName;
    std::string settings;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 512> chunk;
        while (std::fgets(chunk.data(), chunk.size(), p)) settings += chunk.data();
        ::pclose(p);
    }
    return settings;
}

bool TerminalRun::waitFor(std::string_view text) {
    std::array<char, 4096> chunk;
    // Looks at the very end of all output so far: text already there returns at once, but text
    // with more output after it does not count.
    while (!std::string_view(m_output).ends_with(text)) {
        pollfd p{m_master, POLLIN, 0};
        int ready = ::poll(&p, 1, kSilenceLimitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        ssize_t n = ::read(m_master, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        m_output.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return true;
}

void TerminalRun::type(std::string_view keys) {
    [[maybe_unused]] ssize_t written = ::write(m_master, keys.data(), keys.size());
}

void TerminalRun::signal(int sig) { ::kill(m_pid, sig); }

ZbrunResult TerminalRun::finish() {
    // The slave stays open here, so the output has no end of its own: it is
    // drained until zbrun has ended; a run that does not end is killed.
    std::array<char, 4096> chunk;
    int raw = 0;
    int silentMs = 0;
    bool exited = false;
    for (;;) {
        // Checked before the poll: once the exit is seen, all output is already written, so
        // reading on without waiting until nothing is ready loses none of it.
        if (!exited) exited = ::waitpid(m_pid, &raw, WNOHANG) == m_pid;
        pollfd p{m_master, POLLIN, 0};
        const bool ready = ::poll(&p, 1, exited ? 0 : 20) > 0;
        ssize_t n = ready ? ::read(m_master, chunk.data(), chunk.size()) : 0;
        if (n > 0) {
            m_output.append(chunk.data(), static_cast<std::size_t>(n));
            silentMs = 0;
            continue;
        }
        if (exited) break;
        // 500 silent rounds of 20 ms reach the limit; any output starts the count again.
        silentMs += 20;
        if (silentMs >= kSilenceLimitMs) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &raw, 0);
            m_pid = -1;
            return {m_output, -1};
        }
    }
    m_pid = -1;
    return {m_output, exitStatus(raw)};
}

}  // namespace testing_support
