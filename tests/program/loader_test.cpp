// Loading and converting program files, linking, and putting merged lines
// in order.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "program/scramble.h"
#include "support/test_machine.h"

using namespace std::string_literals;

using testing_support::bytes;
using testing_support::runProgram;
using testing_support::TestMachine;

namespace {

// A record as the file holds it: length, line number, text, CR.
std::string record(int line, const std::string& statement) {
    std::string r;
    // The length byte counts itself, the two line-number bytes and the CR besides the text, so "X"
    // gives 5. It must stay within 255, which limits a statement here to 251 bytes.
    r.push_back(static_cast<char>(statement.size() + 4));
    // The line number is stored low byte first: 300 becomes 0x2C, 0x01.
    r.push_back(static_cast<char>(line & 0xFF));
    r.push_back(static_cast<char>(line >> 8));
    r += statement;
    r.push_back('\r');
    return r;
}

// Loads the file into a fresh machine and gives back the code of the BasicError thrown. Another
// kind of exception is not caught here and fails the calling test.
core::ErrorCode loadError(const std::string& file) {
    TestMachine t;
    try {
        t.load(file);
    } catch (const core::BasicError& e) {
        return e.error;
    }
    // A load that succeeds is a failure of its own; the Argument returned after it only satisfies
    // the signature, and no caller in these tests expects that code.
    ADD_FAILURE() << "no error";
    return core::ErrorCode::Argument;
}

TEST(Loader, ConvertsTheTwoLineExample) {
    TestMachine t;
    // Each X (0x58) gains an attribute byte 0x0F, so the length bytes must grow too: 0x09 becomes
    // 0x0A and 0x06 becomes 0x07. The digits and tokens pass through unchanged.
    t.load(bytes({0x09, 0x0A, 0x00, 0x58, 0xF5, 0x33, 0xE2, 0x34, 0x0D, 0x06, 0x14, 0x00, 0x82, 0x58, 0x0D, 0x01}));
    EXPECT_EQ(t.text(), bytes({0x0A, 0x0A, 0x00, 0x58, 0x0F, 0xF5, 0x33, 0xE2, 0x34, 0x0D, 0x07, 0x14, 0x00, 0x82,
                               0x58, 0x0F, 0x0D, 0x01}));
    // programEnd is the place of the end marker itself: the two converted records take 10 + 7 = 17
    // bytes before it.
    EXPECT_EQ(t.m.program.programEnd, program::kFirstRecord + 17);
}

struct ConversionCase {
    const char* name;
    std::string statement;   // as the file holds it
    std::string converted;   // the statement text after loading
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, StatementText) {
    TestMachine t;
    t.load(record(10, GetParam().statement) + "\x01");
    std::string text = t.text();
    // Five bytes are the framing: length, line number, CR and end marker. Without this stop,
    // size() - 5 below would wrap around for a shorter text.
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(3, text.size() - 5), GetParam().converted);
}

// The cases show how an attribute byte adds up: the digit, or 0x0F without one, plus 0x20 when
// 0xE0 follows, 0x40 after 0x90 and 0x80 for a $. So A1$ with 0xE0 gives 0x80 + 0x20 + 1 = 0xA1.
// Literals are split after an escape because a hex escape would swallow the hex digits that follow
// it, and the s suffix keeps a zero byte from ending the string.
INSTANTIATE_TEST_SUITE_P(
    Names, Conversion,
    ::testing::Values(
        ConversionCase{"StringArray", "A1$\xE0", "A\xA1"},
        ConversionCase{"PlainName", "X", "X\x0F"},
        ConversionCase{"TwoLetters", "AB", "A\x0F" "B\x0F"},
        ConversionCase{"FunctionName", "\x90" "D", "D\x4F"},
        ConversionCase{"FunctionWithDigit", "\x90" "B1$\xE0", "B\xE1"},
        ConversionCase{"LoneFn", "\x90" "1", "\x90" "1"},
        ConversionCase{"NextDropsNames", "\x83 I, J", "\x83"},
        ConversionCase{"NextStopsAtSeparator", "\x83I\\X", "\x83\\X\x0F"},
        ConversionCase{"RemLosesText", "\x8F HELLO A B", "\x8F"},
        ConversionCase{"BlanksDropped", "X \t\xF5 3", "X\x0F\xF5" "3"},
        ConversionCase{"LiteralsKept", "\x82\"A b\"'C\"'", "\x82\"A b\"'C\"'"},
        ConversionCase{"ExponentOutsidePrint", "X\xF5" "1E5", "X\x0F\xF5" "1E5"},
        ConversionCase{"ExponentInsidePrint", "\x82" "1E5", "\x82" "1E\x05"},
        ConversionCase{"FormatItemKept", "\x82%8F2,X", "\x82%8F2,X\x0F"},
        ConversionCase{"FormatFromStringVariable", "\x82% A$", "\x82%A\x8F"},
        ConversionCase{"CurrencyFlagFirst", "\x82%$8F2,X", "\x82%$8F2,X\x0F"},
        ConversionCase{"LineReferenceWord", "\x88\x9A\x41\x00"s, "\x88\x9A\x41\x00"s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Loader, UnterminatedLiteralEndsTheRecord) {
    TestMachine t;
    t.load(record(10, "\x82\"AB") + record(20, "X") + "\x01");
    // The CR closes the open literal, whose A and B gain no attribute bytes, and conversion starts
    // afresh in the next record: X there does gain one, for a length of 2 + 4 = 6.
    EXPECT_EQ(t.text(), record(10, "\x82\"AB") + record(20, "X\x0F").replace(0, 1, "\x06") + "\x01");
}

TEST(Loader, DamagedFilesGetTheSystemsErrors) {
    using core::ErrorCode;
    EXPECT_EQ(loadError(""), ErrorCode::Loading);                                  // empty
    EXPECT_EQ(loadError(record(10, "X")), ErrorCode::Loading);                     // no end marker
    // The whole record is 05 0A 00 58 0D; four bytes of it leave out the CR that its length
    // promises.
    EXPECT_EQ(loadError(record(10, "X").substr(0, 4)), ErrorCode::Loading);        // cut short
    EXPECT_EQ(loadError(bytes({0x05, 0x0A, 0x00, 0x58, 0x20, 0x01})), ErrorCode::Loading);   // no CR
    EXPECT_EQ(loadError(bytes({0x00, 0x0A, 0x00, 0x0D, 0x01})), ErrorCode::Loading);   // length 0
    // Eight bytes starting with 0 are long enough for a scramble header of seven, yet the file
    // must still be refused as a loading error.
    EXPECT_EQ(loadError(bytes({0x00, 0x12, 0x34, 0x00, 0x00, 0x00, 0x00, 0x01})), ErrorCode::Loading);
    // The size alone refuses this file: its very first byte is already an end marker, so the
    // contents would not give a memory error.
    EXPECT_EQ(loadError(std::string(64512, '\x01')), ErrorCode::MemoryFull);
    // 250 names grow by one byte each: the converted record passes 255.
    EXPECT_EQ(loadError(record(10, std::string(250, 'A')) + "\x01"), ErrorCode::Translator);
}

TEST(Loader, TextThatGrowsPastTheReadDistanceLoads) {
    // Records full of names grow by nearly a half each: converted in place,
    // 512 bytes below the file, the text would catch up with the unread file.
    std::string file;
    std::string expected;
    const std::string names(120, 'A');
    std::string converted;
    for (char c : names) converted += std::string{c, '\x0F'};
    // Each record grows by 120 bytes, from 124 to 244, so a gap of 512 bytes would be used up
    // within the fifth of the 60 records.
    for (int line = 1; line <= 60; ++line) {
        file += record(line, names);
        expected += record(line, converted).replace(0, 1, 1, static_cast<char>(converted.size() + 4));
    }
    TestMachine t;
    t.load(file + "\x01");
    EXPECT_EQ(t.text(), expected + "\x01");
}

TEST(Loader, ConvertedTextPastTheSegmentIsRefused) {
    // 40 KB of file whose converted form would need some 78 KB.
    std::string file;
    // 320 records of 124 bytes make 39680 bytes in the file, but 320 * 244 = 78080 once converted,
    // more than a 64 KB segment holds.
    for (int line = 1; line <= 320; ++line) file += record(line, std::string(120, 'A'));
    EXPECT_EQ(loadError(file + "\x01"), core::ErrorCode::Translator);
}

// About 40 KB of A=A+B*C-D, from line `first` on: every line gains four
// attribute bytes as it loads, some 12 KB in all.
std::string manyShortLines(int first) {
    // With these values each later line adds 2 * 3 - 1 = 5 to A, so the printed sum tells how many
    // of the lines really ran.
    std::string text = std::to_string(first) + " B=2 \\ C=3 \\ D=1\n";
    for (int line = first + 1; line < 3100; ++line) text += std::to_string(line) + " A=A+B*C-D\n";
    text += "3100 PRINT A\n";
    const tools::TokenizeResult file = tools::tokenizeProgram(text);
    EXPECT_TRUE(file.ok()) << file.error;
    // Keeps the program big enough for what the tests are after: each short line takes 13 bytes in
    // the file, nine of text and four of framing.
    EXPECT_GT(file.file.size(), 40000u);
    return std::string(file.file.begin(), file.file.end());
}

TEST(Loader, ProgramOfManyShortLinesLoadsAndRuns) {
    auto r = runProgram(manyShortLines(1));
    EXPECT_EQ(r.console, " 15490\r\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Loader, MergeOfManyShortLinesLoadsAndRuns) {
    // Read 512 bytes above the resident line, the merged file grows past it.
    host::FakeHost h;
    h.writeHostFile(1, "BIG.ZBA", manyShortLines(2));
    const tools::TokenizeResult prog = tools::tokenizeProgram("1 M = M + 1 \\ IF M = 1 THEN MERGE \"BIG\"\n");
    ASSERT_TRUE(prog.ok()) << prog.error;
    h.writeHostFile(1, "PROG.ZBA", std::string(prog.file.begin(), prog.file.end()));
    auto machine = std::make_unique<core::Machine>(h);
    startup::StartOptions options;
    options.commandTail = "PROG";
    EXPECT_EQ(startup::runInterpreter(*machine, options), 0);
    EXPECT_EQ(h.console(), " 15485\r\n");
}

TEST(Loader, ScrambledFileLoadsAsPlain) {
    const std::string plain = record(10, "\x82X") + record(20, "\x8D") + "\x01";
    std::vector<std::uint8_t> file(program::kScrambleHeaderSize + plain.size());
    // The plain file has 6 + 5 + 1 = 12 bytes, so the count is 9: scrambling stops after the
    // second record's line number, and its token, CR and end marker stay plain. Count and seed
    // must match the scrambleBytes call below.
    program::writeScrambleHeader(file, {static_cast<std::uint16_t>(plain.size() - 3), 0x1234});
    std::copy(plain.begin(), plain.end(), file.begin() + program::kScrambleHeaderSize);
    // Only part of the records is scrambled: the rest stays plain.
    program::scrambleBytes(std::span<std::uint8_t>(file).subspan(program::kScrambleHeaderSize, plain.size() - 3), 0x1234);
    TestMachine scrambled;
    scrambled.load(std::string(file.begin(), file.end()));
    TestMachine reference;
    reference.load(plain);
    EXPECT_EQ(scrambled.text(), reference.text());
}

TEST(Linking, ReferencesBecomeOffsetsAndBack) {
    TestMachine t;
    t.load(record(10, "\x88\x9A\x14\x00"s) + record(20, "\x82\"\x9A\xFF\"") + "\x01");
    const std::string before = t.text();
    program::linkProgram(t.m);
    EXPECT_TRUE(t.m.program.referencesLinked);
    const std::uint16_t second = program::kFirstRecord + 8;
    EXPECT_EQ(t.m.textWord(program::kFirstRecord + 5), second);
    program::unlinkProgram(t.m);
    EXPECT_EQ(t.text(), before);   // the literal holding 0x9A and 0xFF is untouched
}

TEST(Linking, MissingLinesNameTheLastReference) {
    TestMachine t;
    t.load(record(10, "\x88\x9A\x63\x00"s) + record(20, "\x88\x9A\x63\x00"s) + "\x01");
    const std::string before = t.text();
    try {
        program::linkProgram(t.m);
        FAIL() << "linked";
    } catch (const core::BasicError& e) {
        EXPECT_EQ(e.error, core::ErrorCode::LineNumber);
    }
    EXPECT_EQ(program::lineContaining(t.m, t.m.context.statementStart), 20);
    EXPECT_FALSE(t.m.program.referencesLinked);
    // A failed link must leave no reference half converted, or the program text would mix line
    // numbers with addresses.
    EXPECT_EQ(t.text(), before);
}

TEST(Linking, LineNumbersZeroAnd65535) {
    TestMachine t;
    // Each line refers to the other, so both ends of the 16-bit range occur as a record's number
    // and as a target.
    t.load(record(0, "\x88\x9A\xFF\xFF") + record(65535, "\x88\x9A\x00\x00"s) + "\x01");
    program::linkProgram(t.m);
    EXPECT_EQ(program::findLine(t.m, 65535).result, program::LineSearch::Found);
    EXPECT_EQ(program::findLine(t.m, 1).result, program::LineSearch::NotFound);
}

TEST(Linking, ManyLinesThroughTheIndex) {
    TestMachine t;
    std::string file;
    for (int line = 1; line <= 3000; ++line) {
        int target = 3001 - line;
        file += record(line, std::string("\x88\x9A") + static_cast<char>(target & 0xFF) + static_cast<char>(target >> 8));
    }
    t.load(file + "\x01");
    program::linkProgram(t.m);
    // Line 1 jumps to 3000, the last record.
    const std::uint16_t last = static_cast<std::uint16_t>(program::kFirstRecord + 2999 * 8);
    EXPECT_EQ(t.m.textWord(program::kFirstRecord + 5), last);
}

TEST(Merging, LinesAreReplacedInsertedAndDeleted) {
    TestMachine t;
    t.load(record(20, "\x8F") + record(40, "\x8F") + record(50, "\x8F") + "\x01");
    // Append merged records after the resident ones, then put them in order.
    std::string merged = record(30, "X") + record(20, "Y") + record(40, "Z") + record(50, "");
    // The first byte overwrites the old end marker, so the merged records follow the resident ones
    // without a break. programEnd must stay as it is until all are written, since every address
    // here is counted from it.
    for (std::size_t i = 0; i < merged.size(); ++i)
        program::setText(t.m, static_cast<std::uint16_t>(t.m.program.programEnd + i), static_cast<std::uint8_t>(merged[i]));
    program::setText(t.m, static_cast<std::uint16_t>(t.m.program.programEnd + merged.size()), 0x01);
    program::setProgramEnd(t.m, static_cast<std::uint16_t>(t.m.program.programEnd + merged.size()));
    t.m.run.mergeMode = true;
    program::putLinesInOrder(t.m);
    EXPECT_EQ(t.text(), record(20, "Y") + record(30, "X") + record(40, "Z") + "\x01");
}

TEST(Startup, LoadErrorsAreReportedWithoutALine) {
    EXPECT_EQ(runProgram(record(10, "X")).console, "Loading\a Error\r\n");
    EXPECT_EQ(runProgram("\x01").console, "No Program\a Error\r\n");
    EXPECT_EQ(runProgram("\x01", "NOSUCH").console, "File\a Error\r\n");
    EXPECT_EQ(runProgram("\x01", "PROG.BAS").console, "Type\a Error\r\n");
    auto r = runProgram(record(10, "\x88\x9A\x63\x00"s) + "\x01");
    EXPECT_EQ(r.console, "Line#\a Error in Line 10 \r\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Startup, NamedProgramRunsAndAutorunIsNotTried) {
    host::FakeHost h;
    h.writeHostFile(1, "AUTORUN.ZBA", record(10, "\x8C") + "\x01");
    auto machine = std::make_unique<core::Machine>(h);
    startup::StartOptions options;
    options.commandTail = "  MISSING WORDS";
    // The autorun program would have ended quietly with status 0, so status 1 and the file error
    // show that it was not used in place of the missing one.
    EXPECT_EQ(startup::runInterpreter(*machine, options), 1);
    EXPECT_EQ(h.console(), "File\a Error\r\n");
}

TEST(Startup, AutorunWithoutATail) {
    host::FakeHost h;
    h.writeHostFile(1, "autorun.zba", record(10, "\x88\x9A\x14\x00"s) + record(20, "\x8C\\\x8D") + "\x01");
    auto machine = std::make_unique<core::Machine>(h);
    startup::StartOptions options;
    options.commandTail = "   ";
    EXPECT_EQ(startup::runInterpreter(*machine, options), 0);
    EXPECT_EQ(h.console(), "Stop in Line 20 \r\n");
}

TEST(Startup, StopAsTheLastStatementEndsQuietly) {
    // The 0x8C has nothing after it here, so neither a message nor an error status comes of it.
    auto r = runProgram(record(10, "\xD8") + record(20, "\x8C") + "\x01");
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Startup, BreakKeyStopsWithTheLine) {
    // Over a terminal a typed Ctrl-C reaches the break test before a statement.
    host::FakeHost h("\x03", host::KeySource::Terminal);
    h.writeHostFile(1, "PROG.ZBA", record(10, "\x88\x9A\x0A\x00"s) + "\x01");
    auto machine = std::make_unique<core::Machine>(h);
    startup::StartOptions options;
    options.commandTail = "PROG";
    // A break gives status 1, unlike a stop written in the program, which gives 0.
    EXPECT_EQ(startup::runInterpreter(*machine, options), 1);
    EXPECT_EQ(h.console(), "Stop in Line 10 \r\n");
}

TEST(Startup, OutOfContextAndLeftoverText) {
    EXPECT_EQ(runProgram(record(10, "\xB0") + "\x01").console, "Out of Context\a Error in Line 10 \r\n");
    // The 1 left over after a complete statement is the error, as 0xD8 alone runs without one.
    EXPECT_EQ(runProgram(record(10, "\xD8" "1") + "\x01").console, "Syntax\a Error in Line 10 \r\n");
}

}  // namespace
