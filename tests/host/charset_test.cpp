// Code page 437 on a UTF-8 terminal: the table both ways, and the real
// zbrun on a pseudo-terminal (translated) and on a pipe (unchanged).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/charset.h"
#include "support/run_zbrun.h"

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
    EXPECT_EQ(decode(std::string("\x00\xC8\x00\x84\u00E9", 6)), (Keys{0x00, 0xC8, 0x00, 0x84, 0x82}))
        << "an extended key's scan code is no UTF-8";
}

// ---- the real zbrun -------------------------------------------------------

// The program draws a box corner, an accented letter, a smiley, a bell and
// a CR LF, then reads two keys and prints their codes.
constexpr const char* kProgram =
    "10 PRINT CHR$(201) + CHR$(130) + CHR$(1) + CHR$(7) + \"|\"\n"
    "20 K$ = INPUT$(0, 2) \\ PRINT ASC(K$), ASC(K$(2))\n";

// "é" typed as UTF-8 (0xC3 0xA9), then "╬" (0xE2 0x95 0xAC).
constexpr std::string_view kTyped = "\xC3\xA9\xE2\x95\xAC";

// zbrun at a terminal: the first line, the keys typed, the rest.
testing_support::ZbrunResult atTerminal(const testing_support::ZbrunOptions& options) {
    const testing_support::ProgramDrive drive(kProgram);
    testing_support::TerminalRun run(drive, options);
    EXPECT_TRUE(run.waitFor("|\r\n")) << "the first line";
    run.type(kTyped);
    return run.finish();
}

TEST(Cp437AtATerminal, ShowsTheCharactersAndReadsThemBack) {
    const auto r = atTerminal({});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.console.find("\u2554\u00E9\u263A\x07|"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(" 130 206"), std::string::npos) << r.console;
}

TEST(Cp437AtATerminal, RawPassesTheBytes) {
    const auto r = atTerminal({"--charset", "raw"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.console.find("\xC9\x82\x01\x07|"), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(" 195 169"), std::string::npos) << r.console;
}

TEST(Cp437OnAPipe, BytesPassUnlessToldOtherwise) {
    const testing_support::ProgramDrive drive(kProgram);
    EXPECT_EQ(testing_support::runWithPipe(drive, "\xC3\xA9\n").console, "\xC9\x82\x01\x07|\r\n 195 169\r\n");
    EXPECT_EQ(testing_support::runWithPipe(drive, std::string(kTyped) + "\n", {"--charset=cp437"}).console,
              "\u2554\u00E9\u263A\x07|\r\n 130 206\r\n");
}

}  // namespace
