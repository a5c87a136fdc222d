// The real host on a pseudo-terminal: raw mode while it lives, and the
// terminal's own settings back on every way out.
#include <gtest/gtest.h>

#include <fstream>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "host/host.h"

namespace {

// Runs in a job of its own on the pseudo-terminal, as a shell would start
// it: echoes every key it receives and leaves the way the key says. The
// bytes pass unchanged, so that each key comes back as it was sent.
[[noreturn]] void runHost() {
    host::HostOptions options;
    options.charset = host::Charset::Raw;
    auto h = host::makePosixHost(options);
    h->consoleWrite(h->keySource() == host::KeySource::Terminal ? 'R' : 'S');
    h->flushOutput();
    for (;;) {
        auto key = h->waitKey();
        if (!key) ::_exit(3);
        h->consoleWrite(*key);
        h->flushOutput();
        switch (*key) {
            case 'q': h.reset(); ::_exit(0);
            case 'x': std::exit(0);   // no destructor: the atexit path
            case 't': ::raise(SIGTERM); break;
            case 'h': ::raise(SIGHUP); break;
            case 'p': ::raise(SIGPIPE); break;
            case 'a': ::raise(SIGABRT); break;
            case 'z': ::raise(SIGTSTP); break;
            default: break;
        }
    }
}

// The child leads a session on the terminal, like a login shell, and runs
// the host in a foreground process group below it: a stop signal is only
// acted on in a group whose parent is in the same session. It ends the way
// the host ended.
[[noreturn]] void runSession(int slave) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    if (slave > STDOUT_FILENO) ::close(slave);
    pid_t job = ::fork();
    if (job == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        ::signal(SIGTTOU, SIG_DFL);
        runHost();
    }
    int status = 0;
    while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
}

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // Some containers have no pseudo-terminals; that is the machine's
        // limit, not a fault of the raw-mode handling.
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            GTEST_SKIP() << "no pseudo-terminal on this machine";
        int slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        ASSERT_EQ(::tcgetattr(slave, &m_original), 0);
        std::fflush(nullptr);
        m_child = ::fork();
        ASSERT_GE(m_child, 0);
        if (m_child == 0) {
            ::close(m_master);
            runSession(slave);
        }
        ::close(slave);
    }
    void TearDown() override {
        if (m_child > 0 && !m_reaped) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_master >= 0) ::close(m_master);
    }

    // The slave's settings, as seen through the master.
    termios current() {
        termios now{};
        EXPECT_EQ(::tcgetattr(m_master, &now), 0);
        return now;
    }
    bool isRaw() {
        termios now = current();
        return !(now.c_lflag & (ICANON | ECHO | ISIG)) && !(now.c_iflag & ICRNL) &&
               !(now.c_oflag & OPOST);
    }
    bool isOriginal() {
        termios now = current();
        return now.c_lflag == m_original.c_lflag && now.c_iflag == m_original.c_iflag &&
               now.c_oflag == m_original.c_oflag && now.c_cflag == m_original.c_cflag;
    }
    void send(std::string_view bytes) {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The next byte the child writes, or -1 after ten seconds.
    int receive() {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return -1;
        unsigned char byte = 0;
        if (::read(m_master, &byte, 1) != 1) return -1;
        return byte;
    }
    // The child's wait status once it ends.
    int waitChild() {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (::waitpid(m_child, &status, WNOHANG) == m_child) {
                m_reaped = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "child did not end";
        return -1;
    }
    // Whether the process is stopped, from its state letter in /proc.
    static bool isStopped(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
    }
    template <typename Condition>
    static bool eventually(Condition condition) {
        // Generous: a loaded CI machine may take seconds to schedule the child.
        for (int i = 0; i < 1000; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void startAndCheckRaw() {
        ASSERT_EQ(receive(), 'R');
        EXPECT_TRUE(isRaw());
        EXPECT_TRUE(m_original.c_lflag & ICANON) << "the test needs a cooked terminal to start";
    }

    int m_master = -1;
    pid_t m_child = -1;
    bool m_reaped = false;
    termios m_original{};
};

TEST_F(TerminalTest, KeysArriveAsTypedWithoutEchoOrSignals) {
    startAndCheckRaw();
    // Ctrl-C is a key, Enter is CR, LF stays LF; no echo from the terminal
    // and no translation on output.
    for (int key : {0x03, 0x0D, 0x0A, 0x1A, 0x1C, 0x7F, 0xE1}) {
        SCOPED_TRACE(key);
        send(std::string(1, static_cast<char>(key)));
        EXPECT_EQ(receive(), key);
    }
    send("q");
    EXPECT_EQ(receive(), 'q');
    int status = waitChild();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(isOriginal());
}

struct WayOut {
    char key;
    bool signalled;
    int code;   // exit status, or the signal that ended the child
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << "key '" << way.key << "'"; }

class TerminalWayOutTest : public TerminalTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(TerminalWayOutTest, RestoresTheTerminal) {
    const WayOut& way = GetParam();
    startAndCheckRaw();
    send(std::string(1, way.key));
    EXPECT_EQ(receive(), way.key);
    int status = waitChild();
    if (way.signalled) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), way.code);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), way.code);
    }
    EXPECT_TRUE(isOriginal());
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalWayOutTest,
                         ::testing::Values(WayOut{'q', false, 0}, WayOut{'x', false, 0},
                                           WayOut{'t', true, SIGTERM}, WayOut{'h', true, SIGHUP},
                                           WayOut{'p', true, SIGPIPE}, WayOut{'a', true, SIGABRT}),
                         [](const auto& info) { return std::string(1, info.param.key); });

TEST_F(TerminalTest, SuspendRestoresAndContinueReentersRawMode) {
    startAndCheckRaw();
    send("z");
    EXPECT_EQ(receive(), 'z');
    EXPECT_TRUE(eventually([this] { return isOriginal(); }));
    pid_t job = ::tcgetpgrp(m_master);
    ASSERT_GT(job, 0);
    // The terminal is restored just before the job stops itself; a SIGCONT
    // sent in between would be lost, so wait until it really is stopped.
    EXPECT_TRUE(eventually([job] { return isStopped(job); }));
    ::kill(-job, SIGCONT);
    EXPECT_TRUE(eventually([this] { return isRaw(); }));
    send("\x03q");
    EXPECT_EQ(receive(), 0x03);
    EXPECT_EQ(receive(), 'q');
    int status = waitChild();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(isOriginal());
}

}  // namespace
