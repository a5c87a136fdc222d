// Guards tools/tokenize.cpp and tools/loader_model.cpp: the bytes zbtok
// stores for each construct of the text form, and the errors it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/tokens.h"
#include "tools/tools.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes statements(std::string_view text) {
    const tools::StatementsResult r = tools::tokenizeStatements(text);
    EXPECT_TRUE(r.ok()) << text << ": " << r.error;
    return r.bytes;
}

struct Case {
    const char* text;
    Bytes bytes;
};

class StatementBytes : public testing::TestWithParam<Case> {};

TEST_P(StatementBytes, AreStoredExactly) {
    EXPECT_EQ(statements(GetParam().text), GetParam().bytes) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    TextForm, StatementBytes,
    testing::Values(
        // The examples of the text form, byte for byte.
        Case{"X = 3 * 4", {0x58, 0xF5, 0x33, 0xE2, 0x34}},
        Case{"PRINT X", {0x82, 0x58}},
        Case{"IF A1$ = \"HI\" THEN 100 ELSE PRINT \"NO\"",
             {0x84, 0x41, 0x31, 0x24, 0xF5, 0x22, 0x48, 0x49, 0x22, 0xB2, 0x9A, 0x64, 0x00, 0xB4, 0x82, 0x22, 0x4E,
              0x4F, 0x22}},
        Case{"FOR I = 1 TO 10 STEP 2 \\ NEXT I", {0x81, 0x49, 0xF5, 0x31, 0xB1, 0x31, 0x30, 0xB0, 0x32, 0x5C, 0x83, 0x49}},
        Case{"PRINT %10F2, X", {0x82, 0x25, 0x31, 0x30, 0x46, 0x32, 0x2C, 0x58}},
        Case{"DEF FNS(X) = X * X", {0x91, 0x90, 0x53, 0xE0, 0x58, 0x29, 0xF5, 0x58, 0xE2, 0x58}},
        Case{"ON K GOSUB 100, 200", {0x93, 0x4B, 0x89, 0x9A, 0x64, 0x00, 0x2C, 0x9A, 0xC8, 0x00}},
        // Case, blanks, names.
        Case{"print x", {0x82, 0x58}},
        Case{"AB=1", {'A', 'B', 0xF5, '1'}},
        Case{"X=TOTAL", {'X', 0xF5, 0xB1, 'T', 'A', 'L'}},
        Case{"x = a1$(3)", {'X', 0xF5, 'A', '1', '$', 0xE0, '3', ')'}},
        Case{"X=-5", {'X', 0xF5, 0xE5, '5'}},
        Case{"IF X>=1 AND X<>2 OR X<=3 THEN X=A<B", {0x84, 'X', 0xEF, '1', 0xEC, 'X', 0xF1, '2', 0xED, 'X', 0xF0, '3',
                                                    0xB2, 'X', 0xF5, 'A', 0xF4, 'B'}},
        Case{"X = < 1", {'X', 0xF5, 0xF4, '1'}},
        // E in numbers, and after numbers.
        Case{"X=1E5", {'X', 0xF5, '1', 'E', '5'}},
        Case{"X=1.5E-3", {'X', 0xF5, '1', '.', '5', 'E', 0xE5, '3'}},
        Case{"X=2EXP(1)", {'X', 0xF5, '2', 0xDE, 0xE0, '1', ')'}},
        Case{"IF X=2ELSE 30", {0x84, 'X', 0xF5, '2', 0xB4, 0x9A, 30, 0x00}},
        // '?' only where a statement starts.
        Case{"?X", {0x92, 'X'}},
        Case{"X=1\\?X", {'X', 0xF5, '1', '\\', 0x92, 'X'}},
        Case{"IF X THEN ? X ELSE ?", {0x84, 'X', 0xB2, 0x92, 'X', 0xB4, 0x92}},
        Case{"INPUT \"A?\";A?", {0x86, '"', 'A', '?', '"', ';', 'A', '?'}},
        // Literals and remarks as written.
        Case{"PRINT 'it''s'", {0x82, '\'', 'i', 't', '\'', '\'', 's', '\''}},
        Case{"PRINT \"open", {0x82, '"', 'o', 'p', 'e', 'n'}},
        Case{"REM  Keep As is: \"x", {0x8F, ' ', ' ', 'K', 'e', 'e', 'p', ' ', 'A', 's', ' ', 'i', 's', ':', ' ', '"', 'x'}},
        Case{"X=1 \\ rem x", {'X', 0xF5, '1', '\\', 0x8F, ' ', 'x'}},
        // Format items: stored as written, up to ',', '\', ELSE or the end.
        Case{"PRINT %z10f2", {0x82, '%', 'Z', '1', '0', 'F', '2'}},
        Case{"PRINT %+10F2,X", {0x82, '%', '+', '1', '0', 'F', '2', ',', 'X'}},
        Case{"PRINT %C, X", {0x82, '%', 'C', ',', 'X'}},
        Case{"PRINT %E3\\X=1E5", {0x82, '%', 'E', '3', '\\', 'X', 0xF5, '1', 'E', '5'}},
        Case{"IF X THEN PRINT %10 F 2 ELSE PRINT", {0x84, 'X', 0xB2, 0x82, '%', '1', '0', 'F', '2', 0xB4, 0x82}},
        Case{"PRINT %A$, X", {0x82, '%', 'A', '$', ',', 'X'}},
        Case{"PRINT %B1$", {0x82, '%', 'B', '1', '$'}},
        Case{"PRINT %\"10F2\"", {0x82, '%', '"', '1', '0', 'F', '2', '"'}},
        Case{"PRINT %STR$(X)", {0x82, '%', 0xB8, 0xE0, 'X', ')'}},
        Case{"PRINT #1, %10I, X", {0x82, '#', '1', ',', '%', '1', '0', 'I', ',', 'X'}},
        Case{"? %(A)", {0x92, '%', 0xE0, 'A', ')'}},
        Case{"X=A%B", {'X', 0xF5, 'A', '%', 'B'}},
        // In a print list the loader does not track numbers; bytes are the same.
        Case{"PRINT 1E5", {0x82, '1', 'E', '5'}},
        // FN names, FN END, DIR$, [A], SWAP DEF.
        Case{"X=FNB1$(A$)", {'X', 0xF5, 0x90, 'B', '1', '$', 0xE0, 'A', '$', ')'}},
        Case{"X=FN TO", {'X', 0xF5, 0x90, 'T', 'O'}},
        Case{"FN END", {0x90, 0x8D}},
        Case{"FNEND", {0x90, 0x8D}},
        Case{"DIR$ \"SUB\"", {0xAF, '$', '"', 'S', 'U', 'B', '"'}},
        Case{"X=[A]", {'X', 0xF5, 0xFA, 'A', ']'}},
        Case{"IF X THEN [PRINT 1 \\ ?2]", {0x84, 'X', 0xB2, 0xFA, 0x82, '1', '\\', 0x92, '2', ']'}},
        Case{"SWAP DEF A(), B()", {0xBE, 0x91, 'A', 0xE0, ')', ',', 'B', 0xE0, ')'}},
        Case{"A$=INPUT$(3)+CHR$(65)", {'A', '$', 0xF5, 0xBA, 0xE0, '3', ')', 0xE3, 0xB5, 0xE0, '6', '5', ')'}},
        // Line references.
        Case{"GOTO 65535", {0x88, 0x9A, 0xFF, 0xFF}},
        Case{"GOSUB 0", {0x89, 0x9A, 0x00, 0x00}},
        Case{"GOTO 100, 200", {0x88, 0x9A, 100, 0, ',', '2', '0', '0'}},
        Case{"RESTORE 10\\RESTORE A", {0x8E, 0x9A, 10, 0, '\\', 0x8E, 'A'}},
        Case{"EXIT 10\\TRAP 20", {0x96, 0x9A, 10, 0, '\\', 0x9F, 0x9A, 20, 0}},
        Case{"DELETE 10, 20", {0xAD, 0x9A, 10, 0, ',', 0x9A, 20, 0}},
        Case{"DELETE 100, $", {0xAD, 0x9A, 100, 0, ',', '$'}},
        Case{"ON X RESTORE 1,2,3", {0x93, 'X', 0x8E, 0x9A, 1, 0, ',', 0x9A, 2, 0, ',', 0x9A, 3, 0}},
        Case{"IF X THEN ON X GOTO 1,2 ELSE 3", {0x84, 'X', 0xB2, 0x93, 'X', 0x88, 0x9A, 1, 0, ',', 0x9A, 2, 0, 0xB4,
                                             0x9A, 3, 0}},
        Case{"X=100", {'X', 0xF5, '1', '0', '0'}},
        // Empty statements.
        Case{"", {}},
        Case{"  ", {}},
        Case{"\\\\", {'\\', '\\'}}));

TEST(TokenizeProgram, WritesRecordsAndEndMarker) {
    const tools::TokenizeResult r = tools::tokenizeProgram("10 X = 3 * 4\r\n\n   \n20 PRINT X\n30\n");
    ASSERT_TRUE(r.ok()) << r.error;
    const Bytes expected = {0x09, 0x0A, 0x00, 0x58, 0xF5, 0x33, 0xE2, 0x34, 0x0D, 0x06, 0x14, 0x00,
                            0x82, 0x58, 0x0D, 0x04, 0x1E, 0x00, 0x0D, 0x01};
    EXPECT_EQ(r.file, expected);
}

TEST(TokenizeProgram, EmptyTextIsEndMarkerOnly) {
    const tools::TokenizeResult r = tools::tokenizeProgram("");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.file, Bytes{0x01});
}

TEST(TokenizeProgram, LineNumbersZeroAndTopAreValid) {
    const tools::TokenizeResult r = tools::tokenizeProgram("0 END\n65535 END");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.file, (Bytes{5, 0, 0, 0x8D, 0x0D, 5, 0xFF, 0xFF, 0x8D, 0x0D, 0x01}));
}

struct ErrorCase {
    std::string text;
    std::size_t line;
    std::string messagePart;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << testing::PrintToString(c.text.substr(0, 40)); }

class TokenizeErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(TokenizeErrors, NameTheTextLine) {
    const tools::TokenizeResult r = tools::tokenizeProgram(GetParam().text);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.file.empty());
    EXPECT_EQ(r.errorLine, GetParam().line) << r.error;
    EXPECT_NE(r.error.find(GetParam().messagePart), std::string::npos) << r.error;
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizeErrors,
    testing::Values(ErrorCase{"10 END\n10 END\n", 2, "ascend"}, ErrorCase{"20 END\n\n10 END\n", 3, "ascend"},
                    ErrorCase{"PRINT\n", 1, "line number expected"},
                    ErrorCase{"10 END\n65536 END\n", 2, "above 65535"},
                    ErrorCase{"10 GOTO 65536\n", 1, "line reference above 65535"},
                    ErrorCase{"10 ON X GOSUB 1, 99999\n", 1, "line reference above 65535"},
                    ErrorCase{"10 X=1\r2\n", 1, "carriage return"},
                    ErrorCase{"10 X=\x81\n", 1, "0x81"}, ErrorCase{"10 X=2E\n", 1, "name E"},
                    ErrorCase{"10 IF X=.E THEN 1\n", 1, "name E"},
                    ErrorCase{"10 REM ab\x9A" "c\n", 1, "0x9A"},
                    // 251 statement bytes fit a record; 252 do not.
                    ErrorCase{"10 " + repeated("1", 252) + "\n", 1, "255"},
                    // 84 single-letter names: a record of 172 bytes, 256 once loaded.
                    ErrorCase{"1 END\n2 DIM " + repeated("A,", 83) + "A\n", 2, "loaded"}));

TEST(TokenizeLimits, LongestRecordsFit) {
    EXPECT_TRUE(tools::tokenizeProgram("10 " + repeated("1", 251)).ok());
    // 83 names with a digit: 249 bytes stored and 249 loaded, the digit
    // folding into the attribute byte.
    EXPECT_TRUE(tools::tokenizeProgram("10 DIM " + repeated("A1,", 82) + "A1").ok());
    // 83 single-letter names: 253 bytes once loaded.
    EXPECT_TRUE(tools::tokenizeProgram("10 DIM " + repeated("A,", 82) + "A").ok());
    // A remark's text is dropped at load, and names after NEXT too.
    EXPECT_TRUE(tools::tokenizeProgram("10 REM " + repeated("A", 247)).ok());
    EXPECT_TRUE(tools::tokenizeProgram("10 NEXT " + repeated("A,", 120) + "A").ok());
}

TEST(LoadedLength, FollowsTheLoader) {
    // The two-line example of the loader: each X gains an attribute byte.
    EXPECT_EQ(tools::loadedRecordLength(Bytes{0x09, 0x0A, 0x00, 0x58, 0xF5, 0x33, 0xE2, 0x34, 0x0D}), 10u);
    EXPECT_EQ(tools::loadedRecordLength(Bytes{0x06, 0x14, 0x00, 0x82, 0x58, 0x0D}), 7u);
    // A1$( folds into two bytes; FN D into two.
    EXPECT_EQ(tools::loadedRecordLength(Bytes{8, 1, 0, 'A', '1', '$', 0xE0, 0x0D}), 6u);
    EXPECT_EQ(tools::loadedRecordLength(Bytes{6, 1, 0, 0x90, 'D', 0x0D}), 6u);
    // A format item's letters and an exponent letter get no attribute byte.
    EXPECT_EQ(tools::loadedRecordLength(Bytes{10, 1, 0, 0x82, '%', '8', 'F', '2', ',', 0x0D}), 10u);
    EXPECT_EQ(tools::loadedRecordLength(Bytes{9, 1, 0, 'X', 0xF5, '1', 'E', '5', 0x0D}), 10u);
    // In a print list the E of 1E5 becomes the name E5.
    EXPECT_EQ(tools::loadedRecordLength(Bytes{8, 1, 0, 0x82, '1', 'E', '5', 0x0D}), 8u);
    // A '%' followed by a string name is not a format item.
    EXPECT_EQ(tools::loadedRecordLength(Bytes{8, 1, 0, 0x82, '%', 'A', '$', 0x0D}), 8u);
    // Remark text and names after NEXT are dropped.
    EXPECT_EQ(tools::loadedRecordLength(Bytes{8, 1, 0, 0x8F, 'a', 'b', 'c', 0x0D}), 5u);
    EXPECT_EQ(tools::loadedRecordLength(Bytes{9, 1, 0, 0x83, 'I', ',', 'J', '\\', 0x0D}), 6u);
}

}  // namespace
