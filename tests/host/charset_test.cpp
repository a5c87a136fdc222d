// Code page 437 on a UTF-8 terminal: the table both ways, and the real
// zbrun on a pseudo-terminal (translated) and on a pipe (unchanged).
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/charset.h"
#include "tools/tools.h"

namespace {

std::string utf8Of(std::uint8_t b) {
    const host::Utf8Form& f = host::kCp437Utf8[b];
    return std::string(reinterpret_cast<const char*>(f.bytes.data()), f.length);
}

std::vector<std::uint8_t> decode(std::string_view typed) {
    host::Utf8KeyDecoder decoder;
    std::vector<std::uint8_t> keys;
    std::array<std::uint8_t, 4> out{};
    for (char c : typed) {
        const unsigned n = decoder.feed(static_cast<std::uint8_t>(c), out);
        keys.insert(keys.end(), out.begin(), out.begin() + n);
    }
    return keys;
}

TEST(Cp437, DrawnBytesBecomeTheirCharacters) {
    EXPECT_EQ(utf8Of(0xC9), "\u2554");   // box corner
    EXPECT_EQ(utf8Of(0x82), "\u00E9");   // e acute
    EXPECT_EQ(utf8Of(0xFF), "\u00A0");
    EXPECT_EQ(utf8Of(0x01), "\u263A");
    EXPECT_EQ(utf8Of(0x7F), "\u2302");
    EXPECT_EQ(utf8Of('A'), "A");
    // What the console obeys stays itself.
    for (std::uint8_t b : {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1B}) EXPECT_EQ(utf8Of(b), std::string(1, char(b)));
}

TEST(Cp437, EveryHighByteTypedComesBackAsItself) {
    for (unsigned b = 0x80; b < 0x100; ++b) {
        EXPECT_EQ(decode(utf8Of(static_cast<std::uint8_t>(b))), std::vector<std::uint8_t>{static_cast<std::uint8_t>(b)})
            << "byte " << b;
    }
}

TEST(Cp437, TypedTextThatIsNoCharacterOfThePage) {
    using Keys = std::vector<std::uint8_t>;
    EXPECT_EQ(decode("a\x03\r"), (Keys{'a', 0x03, 0x0D}));
    EXPECT_EQ(decode("\u263A"), Keys{}) << "low glyphs are Ctrl keys, not typed characters";
    EXPECT_EQ(decode("\u20AC"), Keys{}) << "no form in the page: dropped";
    EXPECT_EQ(decode("\xE9x"), (Keys{0xE9, 'x'})) << "a lone Latin-1 byte passes";
    EXPECT_EQ(decode("\xC3\x03"), (Keys{0xC3, 0x03})) << "a broken sequence passes, the key after it too";
    EXPECT_EQ(decode("\xF0\x9F\x98\x80\u00E9"), Keys{0x82});
}

// ---- the real zbrun -------------------------------------------------------

// The program draws a box corner, an accented letter, a smiley, a bell and
// a CR LF, then reads two keys and prints their codes.
constexpr const char* kProgram =
    "10 PRINT CHR$(201) + CHR$(130) + CHR$(1) + CHR$(7) + \"|\"\n"
    "20 K$ = INPUT$(0, 2) \\ PRINT ASC(K$), ASC(K$(2))\n";

class Zbrun : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("zb-charset-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        const tools::TokenizeResult file = tools::tokenizeProgram(kProgram);
        ASSERT_TRUE(file.ok()) << file.error;
        std::ofstream(m_dir / "PROG.ZBA", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.file.data()), static_cast<std::streamsize>(file.file.size()));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Runs zbrun with its standard input and output on a new terminal, types
    // the keys once the first line is out, and returns all it wrote.
    std::string onTerminal(const std::vector<std::string>& options, std::string_view keys) {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            m_skip = true;
            return {};
        }
        const std::string slaveName = ::ptsname(master);
        const pid_t child = start(options, [&] {
            ::setsid();
            const int slave = ::open(slaveName.c_str(), O_RDWR);
            ::dup2(slave, STDIN_FILENO);
            ::dup2(slave, STDOUT_FILENO);
            ::close(master);
        });
        std::string out = readUntil(master, '|');
        if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ADD_FAILURE() << "typing";
        out += readUntil(master, 0);
        finish(child);
        ::close(master);
        return out;
    }

    // The same with standard output on a pipe, standard input the keys.
    std::string onPipe(const std::vector<std::string>& options, std::string_view keys) {
        int out[2];
        int in[2];
        if (::pipe(out) != 0 || ::pipe(in) != 0) return {};
        const pid_t child = start(options, [&] {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[1]);
            ::close(out[0]);
        });
        ::close(out[1]);
        ::close(in[0]);
        if (::write(in[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ADD_FAILURE() << "typing";
        ::close(in[1]);
        const std::string text = readUntil(out[0], 0);
        finish(child);
        ::close(out[0]);
        return text;
    }

    bool m_skip = false;

private:
    template <typename Setup>
    pid_t start(const std::vector<std::string>& options, Setup setup) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            setup();
            if (::chdir(m_dir.c_str()) != 0) ::_exit(97);
            std::vector<std::string> words{ZB_ZBRUN};
            words.insert(words.end(), options.begin(), options.end());
            words.push_back("PROG");
            std::vector<char*> argv;
            for (auto& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(98);
        }
        return child;
    }
    // Reads until the byte (0: until the end), at most ten seconds.
    static std::string readUntil(int fd, char until) {
        std::string text;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) break;
            char c;
            const ssize_t n = ::read(fd, &c, 1);
            if (n <= 0) break;   // EOF, or EIO once a terminal's last user is gone
            text.push_back(c);
            if (until != 0 && c == until) break;
        }
        return text;
    }
    static void finish(pid_t child) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    std::filesystem::path m_dir;
};

// "é" typed as UTF-8 (0xC3 0xA9), then "╬" (0xE2 0x95 0xAC).
constexpr std::string_view kTyped = "\xC3\xA9\xE2\x95\xAC";

TEST_F(Zbrun, OnATerminalShowsCodePage437AndReadsItBack) {
    const std::string out = onTerminal({}, kTyped);
    if (m_skip) GTEST_SKIP() << "no pseudo-terminal on this machine";
    EXPECT_NE(out.find("\u2554\u00E9\u263A\x07|"), std::string::npos) << out;
    EXPECT_NE(out.find(" 130 206"), std::string::npos) << out;
}

TEST_F(Zbrun, OnATerminalWithRawPassesBytes) {
    const std::string out = onTerminal({"--charset", "raw"}, kTyped);
    if (m_skip) GTEST_SKIP() << "no pseudo-terminal on this machine";
    EXPECT_NE(out.find("\xC9\x82\x01\x07|"), std::string::npos) << out;
    EXPECT_NE(out.find(" 195 169"), std::string::npos) << out;
}

TEST_F(Zbrun, OnAPipePassesBytesUnlessToldOtherwise) {
    EXPECT_EQ(onPipe({}, "\xC3\xA9\n"), "\xC9\x82\x01\x07|\r\n 195 169\r\n");
    EXPECT_EQ(onPipe({"--charset=cp437"}, "\xC3\xA9\xE2\x95\xAC\n"), "\u2554\u00E9\u263A\x07|\r\n 130 206\r\n");
}

}  // namespace
