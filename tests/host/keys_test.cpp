// Keys from a stream or a terminal-like descriptor, and SIGINT as Ctrl-C.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "host/console_io.h"
#include "host/fake_host.h"

namespace {

using host::KeyReader;
using host::KeySource;

class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~Pipe() {
        closeWriter();
        ::close(m_fds[0]);
    }
    [[nodiscard]] int reader() const { return m_fds[0]; }
    void write(std::string_view bytes) {
        ASSERT_EQ(::write(m_fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void closeWriter() {
        if (m_fds[1] >= 0) ::close(m_fds[1]);
        m_fds[1] = -1;
    }

private:
    int m_fds[2] = {-1, -1};
};

// Installs the SIGINT watch for one test.
class InterruptWatch {
public:
    InterruptWatch() { host::installInterruptWatch(); }
    ~InterruptWatch() { host::removeInterruptWatch(); }
};

std::string keysUntilEnd(KeyReader& keys) {
    std::string got;
    for (int i = 0; i < 1000; ++i) {
        auto key = keys.waitKey();
        if (!key) return got;
        got.push_back(static_cast<char>(*key));
    }
    ADD_FAILURE() << "no end of input";
    return got;
}

TEST(StreamKeys, DeliverLineEndsAsEnterAndEndWithNothing) {
    Pipe input;
    input.write("AB\nC\r\nD\r\rE\n\n\x03\x1A\xFF");
    input.closeWriter();
    KeyReader keys(input.reader(), KeySource::Stream);
    EXPECT_EQ(keysUntilEnd(keys), "AB\rC\rD\r\rE\r\r\x03\x1A\xFF");
    // The end stays the end, at once.
    EXPECT_EQ(keys.waitKey(), std::nullopt);
    EXPECT_EQ(keys.waitKey(), std::nullopt);
    EXPECT_EQ(keys.pollKey(), std::nullopt);
}

TEST(StreamKeys, TranslateACrLfPairSplitAcrossReads) {
    Pipe input;
    KeyReader keys(input.reader(), KeySource::Stream);
    input.write("X\r");
    EXPECT_EQ(keys.waitKey(), 'X');
    EXPECT_EQ(keys.waitKey(), '\r');
    input.write("\nY");
    input.closeWriter();
    EXPECT_EQ(keysUntilEnd(keys), "Y");
}

TEST(StreamKeys, ComeFromAFileAsFromAPipe) {
    char path[] = "/tmp/zbkeys-XXXXXX";
    int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "10\r\n20\n", 7), 7);
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    KeyReader keys(fd, KeySource::Stream);
    EXPECT_EQ(keys.pollKey(), std::nullopt);
    EXPECT_EQ(keysUntilEnd(keys), "10\r20\r");
    ::close(fd);
    ::unlink(path);
}

TEST(StreamKeys, PollTakesNothingSoTypedAheadAnswersReachInput) {
    Pipe input;
    input.write("42\n");
    KeyReader keys(input.reader(), KeySource::Stream);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(keys.pollKey(), std::nullopt);
    EXPECT_EQ(keys.waitKey(), '4');
    EXPECT_EQ(keys.pollKey(), std::nullopt);
    EXPECT_EQ(keys.waitKey(), '2');
    EXPECT_EQ(keys.waitKey(), '\r');
}

TEST(StreamKeys, ReportEachSigintOnceAsCtrlC) {
    InterruptWatch watch;
    Pipe input;
    input.write("A\n");
    KeyReader keys(input.reader(), KeySource::Stream);
    ::raise(SIGINT);
    EXPECT_EQ(keys.pollKey(), 0x03);
    EXPECT_EQ(keys.pollKey(), std::nullopt);
    ::raise(SIGINT);
    ::raise(SIGINT);
    EXPECT_EQ(keys.pollKey(), 0x03);
    EXPECT_EQ(keys.waitKey(), 0x03);   // a pending one comes before input
    EXPECT_EQ(keys.waitKey(), 'A');
    EXPECT_EQ(keys.pollKey(), std::nullopt);
}

TEST(StreamKeys, SigintWakesABlockedWait) {
    InterruptWatch watch;
    Pipe input;   // nothing written, never closed: waitKey blocks
    KeyReader keys(input.reader(), KeySource::Stream);
    pid_t self = ::getpid();
    std::thread interrupter([self] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(self, SIGINT);
    });
    EXPECT_EQ(keys.waitKey(), 0x03);
    interrupter.join();
}

TEST(StreamKeys, SigintAfterTheEndStillArrives) {
    InterruptWatch watch;
    Pipe input;
    input.closeWriter();
    KeyReader keys(input.reader(), KeySource::Stream);
    EXPECT_EQ(keys.waitKey(), std::nullopt);
    ::raise(SIGINT);
    EXPECT_EQ(keys.waitKey(), 0x03);
    EXPECT_EQ(keys.waitKey(), std::nullopt);
}

TEST(TerminalKeys, PollTakesWaitingBytesUnchangedAndNeverBlocks) {
    Pipe input;
    KeyReader keys(input.reader(), KeySource::Terminal);
    EXPECT_EQ(keys.pollKey(), std::nullopt);
    input.write("a\n\x1b[A");
    EXPECT_EQ(keys.pollKey(), 'a');
    EXPECT_EQ(keys.pollKey(), '\n');
    EXPECT_EQ(keys.waitKey(), 0x1B);
    EXPECT_EQ(keys.pollKey(), '[');
    EXPECT_EQ(keys.pollKey(), 'A');
    EXPECT_EQ(keys.pollKey(), std::nullopt);
    input.closeWriter();
    EXPECT_EQ(keys.waitKey(), std::nullopt);
    EXPECT_EQ(keys.pollKey(), std::nullopt);
}

TEST(FakeKeys, FollowTheSameRules) {
    host::FakeHost stream("A\r\nB\n", KeySource::Stream);
    EXPECT_EQ(stream.pollKey(), std::nullopt);
    stream.interrupt();
    EXPECT_EQ(stream.pollKey(), 0x03);
    EXPECT_EQ(stream.pollKey(), std::nullopt);
    std::string got;
    while (auto key = stream.waitKey()) got.push_back(static_cast<char>(*key));
    EXPECT_EQ(got, "A\rB\r");

    host::FakeHost terminal("x\n", KeySource::Terminal);
    EXPECT_EQ(terminal.keySource(), KeySource::Terminal);
    EXPECT_EQ(terminal.pollKey(), 'x');
    EXPECT_EQ(terminal.waitKey(), '\n');
    EXPECT_EQ(terminal.waitKey(), std::nullopt);
}

}  // namespace
