// The real host over redirected standard input and output: console
// buffering, devices as files, ports and machine-code calls.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/host.h"

namespace {

// A file that cannot be opened also gives an empty string, so an empty result does not prove that
// the file exists.
std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Standard input from a file of given bytes and standard output into a file,
// for the lifetime of the fixture; a scratch directory for device files.
class PosixHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zbposix-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Text still held by stdio would otherwise land in the captured file once the descriptor
        // is switched.
        std::fflush(stdout);
        m_savedIn = ::dup(STDIN_FILENO);
        m_savedOut = ::dup(STDOUT_FILENO);
        setInput("");
        int out = ::open(outputPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(out, 0);
        ::dup2(out, STDOUT_FILENO);
        ::close(out);
    }
    // Hosts are locals of the test bodies, so they are destroyed, and write their last bytes into
    // the captured file, before the saved descriptors come back here.
    void TearDown() override {
        ::dup2(m_savedIn, STDIN_FILENO);
        ::dup2(m_savedOut, STDOUT_FILENO);
        ::close(m_savedIn);
        ::close(m_savedOut);
        std::filesystem::remove_all(m_dir);
    }
    void setInput(std::string_view bytes) {
        std::string path = m_dir + "/stdin";
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before it is opened for reading.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        int in = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(in, 0);
        ::dup2(in, STDIN_FILENO);
        ::close(in);
    }
    [[nodiscard]] std::string outputPath() const { return m_dir + "/stdout"; }
    [[nodiscard]] std::string output() const { return fileContents(outputPath()); }
    [[nodiscard]] host::HostOptions options() const {
        host::HostOptions o;
        // Slot 0 is the drive that hasDrive and DosName call number 1.
        o.drives[0] = m_dir;
        o.printerPath = m_dir + "/printer";
        o.auxPath = m_dir + "/aux";
        return o;
    }
    static void write(host::Host& h, std::string_view bytes) {
        for (char c : bytes) h.consoleWrite(static_cast<std::uint8_t>(c));
    }

    std::string m_dir;
    int m_savedIn = -1;
    int m_savedOut = -1;
};

TEST_F(PosixHostTest, ConsoleBytesAreBufferedAndFlushedBeforeInput) {
    setInput("Y\r\n");
    auto h = host::makePosixHost(options());
    EXPECT_EQ(h->keySource(), host::KeySource::Stream);
    write(*h, "Go on\r\n? ");
    EXPECT_EQ(h->pollKey(), std::nullopt);   // output is a file: no flush here
    EXPECT_EQ(output(), "");
    // Waiting for a key pushes out the buffered prompt first, so the user sees the question before
    // the program stops for the answer.
    EXPECT_EQ(h->waitKey(), 'Y');
    EXPECT_EQ(output(), "Go on\r\n? ");
    EXPECT_EQ(h->waitKey(), '\r');
    EXPECT_EQ(h->waitKey(), std::nullopt);
    write(*h, std::string("\0\x1A\xFF\n", 4));
    // Destroying the host writes what is left: 9 bytes of prompt and the 4 new ones make the 13
    // expected.
    h.reset();
    EXPECT_EQ(output(), std::string("Go on\r\n? \0\x1A\xFF\n", 13));
}

TEST_F(PosixHostTest, ALongOutputReachesTheConsoleWhole) {
    std::string text;
    // The running alphabet makes pieces written out of order show up, which a single repeated
    // letter would not.
    for (int i = 0; i < 20000; ++i) text.push_back(static_cast<char>('A' + i % 26));
    auto h = host::makePosixHost(options());
    write(*h, text);
    h->flushOutput();
    EXPECT_EQ(output(), text);
}

TEST_F(PosixHostTest, PrinterAndAuxFilesAreFreshPerRunAndOpenedOnFirstUse) {
    std::ofstream(m_dir + "/printer") << "last run's printout";
    {
        auto h = host::makePosixHost(options());
        // Neither making the host nor flushing it may touch the device files. The first byte
        // written replaces the old printout instead of adding to it.
        h->flushOutput();
        EXPECT_EQ(fileContents(m_dir + "/printer"), "last run's printout");
        EXPECT_FALSE(std::filesystem::exists(m_dir + "/aux"));
        for (char c : std::string("LINE\r\n")) h->printerWrite(static_cast<std::uint8_t>(c));
        h->auxWrite('Z');
    }
    EXPECT_EQ(fileContents(m_dir + "/printer"), "LINE\r\n");
    EXPECT_EQ(fileContents(m_dir + "/aux"), "Z");
}

TEST_F(PosixHostTest, AuxInputReadsTheAuxFileToItsEnd) {
    std::ofstream(m_dir + "/aux") << "ab";
    auto h = host::makePosixHost(options());
    EXPECT_EQ(h->auxRead(), 'a');
    EXPECT_EQ(h->auxRead(), 'b');
    EXPECT_EQ(h->auxRead(), std::nullopt);
    // A second read past the end gives the same answer as the first.
    EXPECT_EQ(h->auxRead(), std::nullopt);
}

// What the port writes never comes back as input: the line editor echoes
// what it reads there, and would read its own echo for ever.
TEST_F(PosixHostTest, AuxInputIsTheFileAsTheRunFoundIt) {
    std::ofstream(m_dir + "/aux") << "ab";
    {
        auto h = host::makePosixHost(options());
        // Writing comes before any read and cuts the file down to Q, yet the reads below still
        // give a and b. The old contents must therefore be secured before the file is emptied.
        h->auxWrite('Q');
        h->flushOutput();
        EXPECT_EQ(fileContents(m_dir + "/aux"), "Q");
        EXPECT_EQ(h->auxRead(), 'a');
        EXPECT_EQ(h->auxRead(), 'b');
        EXPECT_EQ(h->auxRead(), std::nullopt);
    }
    std::filesystem::remove(m_dir + "/aux");
    auto h = host::makePosixHost(options());
    // This time the write creates the file, and the Q must still not be read back.
    h->auxWrite('Q');
    EXPECT_EQ(h->auxRead(), std::nullopt);
}

TEST_F(PosixHostTest, DevicesThatCannotBeOpenedDropTheirBytes) {
    host::HostOptions o = options();
    // The directory does not exist, so opening fails; the byte is dropped without an error and the
    // console goes on working.
    o.printerPath = m_dir + "/no/such/dir/printer";
    o.auxPath = "";
    auto h = host::makePosixHost(o);
    h->printerWrite('x');
    h->auxWrite('y');
    EXPECT_EQ(h->auxRead(), std::nullopt);
    h->flushOutput();
    write(*h, "still here");
    h.reset();
    EXPECT_EQ(output(), "still here");
}

TEST_F(PosixHostTest, PortsReadBackWhatWasWrittenAndFFOtherwise) {
    auto h = host::makePosixHost(options());
    EXPECT_EQ(h->portIn(0x3F8), 0xFF);
    EXPECT_EQ(h->portIn(0xFFFF), 0xFF);
    h->portOut(0x3F8, 0x41);
    // A written 0 must read back as 0 and not as the FF of an untouched port.
    h->portOut(0, 0);
    EXPECT_EQ(h->portIn(0x3F8), 0x41);
    EXPECT_EQ(h->portIn(0), 0);
    // The write to 0x3F8 must not spill into its neighbour.
    EXPECT_EQ(h->portIn(0x3F9), 0xFF);
}

TEST_F(PosixHostTest, AFarCallReturnsAtOnceWithTheRegistersAsPassed) {
    auto h = host::makePosixHost(options());
    std::array<std::uint16_t, 8> registers = {1, 2, 3, 4, 5, 6, 7, 0xFFFF};
    // Copied before the call, with a different value in each register, so a swap would show as
    // well as a change.
    auto passed = registers;
    h->farCall(0xF000, 0xFFF0, registers);
    EXPECT_EQ(registers, passed);
}

TEST_F(PosixHostTest, DrivesAreTheGivenDirectories) {
    std::ofstream(m_dir + "/prog.zba") << "x";
    auto h = host::makePosixHost(options());
    host::DosName name;
    // Names are padded with spaces to eight characters. The file on disk is in lower case, so the
    // lookup has to ignore case.
    name.name = {'P', 'R', 'O', 'G', ' ', ' ', ' ', ' '};
    name.extension = {'Z', 'B', 'A'};
    auto opened = h->openFile(name);
    ASSERT_EQ(opened.status, host::HostStatus::Ok);
    EXPECT_EQ(opened.size, 1u);
    h->closeFile(opened.handle);
    EXPECT_TRUE(h->hasDrive(1));
    EXPECT_FALSE(h->hasDrive(2));
    name.drive = 2;
    EXPECT_EQ(h->openFile(name).status, host::HostStatus::NotFound);
}

// Output still in the buffer reaches the console when the run is ended by
// a signal or by exit() without the host's destructor.
TEST_F(PosixHostTest, PendingOutputSurvivesSignalsAndExit) {
    // The 0 stands for leaving through std::exit instead of a signal.
    for (int way : {SIGTERM, SIGHUP, SIGABRT, 0}) {
        SCOPED_TRACE(way);
        ASSERT_EQ(::ftruncate(STDOUT_FILENO, 0), 0);
        // The child inherits this descriptor together with its offset. Without the rewind the
        // second round would start writing at offset 7 and leave a gap of zero bytes in front.
        ASSERT_EQ(::lseek(STDOUT_FILENO, 0, SEEK_SET), 0);
        // A forked child gets a copy of unwritten stdio buffers, and std::exit would write them
        // into the captured file a second time.
        std::fflush(nullptr);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto h = host::makePosixHost(options());
            write(*h, "partial");
            // std::exit does not destroy the local h, so the bytes must get out by a handler that
            // runs at exit. Status 7 tells this path from the _exit(1) below, which is reached
            // only if the signal did not end the child.
            if (way == 0) std::exit(7);
            ::raise(way);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (way == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
        } else {
            // The child must still die of the signal itself; flushing and then exiting normally
            // would fail here.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way);
        }
        EXPECT_EQ(output(), "partial");
    }
}

}  // namespace
