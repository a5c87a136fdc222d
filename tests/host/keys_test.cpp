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

// Owns both ends of a pipe, so a test decides which bytes a KeyReader finds and when its input
// ends. Declare it before the reader, since the descriptor behind reader() is closed when this
// object goes.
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
    // The reading side sees the end only once this has run and the bytes already written are used
    // up. Setting -1 lets the destructor call it again without closing a number that may by then
    // belong to another descriptor.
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

// Collects keys through waitKey until it reports the end. The limit of 1000 turns a reader that
// keeps producing keys into a failure instead of an endless loop; it does not help against a wait
// that blocks.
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
    // LF and CR LF each become one CR, while CR CR and LF LF stay two keys. Bytes 0x1A and 0xFF
    // are ordinary keys here, not marks for the end.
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
    // The writer is still open and no LF has come, so the reader must hand out the CR at once. It
    // also has to remember it, to drop the LF that opens the next write.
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
    // Writing and reading share one file offset; without the rewind the reader would start at the
    // end and find nothing.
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
    // The reader may already hold the 2 in a buffer of its own; a poll must leave it there too.
    EXPECT_EQ(keys.pollKey(), std::nullopt);
    EXPECT_EQ(keys.waitKey(), '2');
    EXPECT_EQ(keys.waitKey(), '\r');
}

TEST(StreamKeys, ReportEachSigintOnceAsCtrlC) {
    // Must exist before the first raise, because the default action of SIGINT would end the test
    // process.
    InterruptWatch watch;
    Pipe input;
    input.write("A\n");
    KeyReader keys(input.reader(), KeySource::Stream);
    ::raise(SIGINT);
    // raise returns only after the handler has run, so the interrupt is already pending here.
    EXPECT_EQ(keys.pollKey(), 0x03);
    EXPECT_EQ(keys.pollKey(), std::nullopt);
    ::raise(SIGINT);
    ::raise(SIGINT);
    // Two signals make two keys, so they are counted, not merged: the poll takes the first and the
    // wait the second.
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
        // Gives the main thread time to block in waitKey. The signal goes to the whole process, so
        // its handler may run on either thread, and the wait has to wake in both cases.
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
    // The remembered end must not hide a pending interrupt, and the interrupt must not undo the
    // end.
    EXPECT_EQ(keys.waitKey(), 0x03);
    EXPECT_EQ(keys.waitKey(), std::nullopt);
}

TEST(TerminalKeys, PollTakesWaitingBytesUnchangedAndNeverBlocks) {
    Pipe input;
    // The pipe is no terminal; the KeySource argument alone selects the terminal rules.
    KeyReader keys(input.reader(), KeySource::Terminal);
    EXPECT_EQ(keys.pollKey(), std::nullopt);
    input.write("a\n\x7f\x03");
    EXPECT_EQ(keys.pollKey(), 'a');
    // Unlike on a stream, LF stays LF.
    EXPECT_EQ(keys.pollKey(), '\n');
    EXPECT_EQ(keys.waitKey(), 0x7F);
    EXPECT_EQ(keys.pollKey(), 0x03);
    EXPECT_EQ(keys.pollKey(), std::nullopt);
    input.closeWriter();
    EXPECT_EQ(keys.waitKey(), std::nullopt);
    EXPECT_EQ(keys.pollKey(), std::nullopt);
}

// What a terminal sends, and the keys the program receives: an extended
// key as 0 and its scan code, a lone Esc as itself, the control sequence of
// a key the table does not know as nothing.
TEST(TerminalKeys, EscapeSequencesArriveAsExtendedKeys) {
    // Expected keys that contain 0 need an explicit length, since a plain literal would stop at
    // the first 0. Different spellings may mean one key: ESC O P, ESC [ 11 ~ and ESC [ [ A all
    // give 0 and a semicolon.
    const struct {
        std::string_view sent;
        std::string_view keys;
    } cases[] = {
        {"\x1b[A\x1b[B\x1b[C\x1b[D", std::string_view("\0H\0P\0M\0K", 8)},
        {"\x1bOA\x1bOD", std::string_view("\0H\0K", 4)},
        {"\x1b[H\x1b[F\x1b[1~\x1b[4~", std::string_view("\0G\0O\0G\0O", 8)},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", std::string_view("\0R\0S\0I\0Q", 8)},
        {"\x1bOP\x1b[11~\x1b[[A\x1bOS", std::string_view("\0;\0;\0;\0>", 8)},
        {"\x1b[15~\x1b[17~\x1b[21~", std::string_view("\0?\0@\0D", 6)},
        {"\x1b[1;5Dx", std::string_view("\0sx", 3)},
        {"a\x1b[1;2Pb\x1b[24~c", "abc"},          // Shift-F1, F12: dropped
        {"\x1bx", "\x1bx"},                        // Esc, then x
        {"\x1b\x1b[A", std::string_view("\x1b\0H", 3)},
        {"\x1b", "\x1b"},                          // Esc alone, at the end
        {"\x1b[", "\x1b["},                        // an unfinished sequence
    };
    for (const auto& c : cases) {
        Pipe input;
        KeyReader keys(input.reader(), KeySource::Terminal);
        input.write(c.sent);
        // Closing before the first read lets the end of input settle the cases that stop at Esc or
        // at Esc and a bracket.
        input.closeWriter();
        EXPECT_EQ(keysUntilEnd(keys), c.keys) << "sent " << testing::PrintToString(std::string(c.sent));
    }
}

TEST(TerminalKeys, ASequenceSplitAcrossReadsIsStillOneKey) {
    Pipe input;
    KeyReader keys(input.reader(), KeySource::Terminal);
    std::thread sender([&input] {
        input.write("\x1b[");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        input.write("3~");
    });
    EXPECT_EQ(keys.waitKey(), 0);
    // The scan code must be ready as soon as the 0 has been taken, so even a poll gets it.
    EXPECT_EQ(keys.pollKey(), 'S');
    sender.join();
}

TEST(FakeKeys, FollowTheSameRules) {
    // The fake host takes its input from a string, and interrupt() plays the part of SIGINT.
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
