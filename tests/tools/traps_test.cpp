// Guards the tokenizer's warnings: each trap of the dialect gets its
// warning on the line that holds it, and the forms that look alike but mean
// what they say get none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/tools.h"

namespace {

struct Case {
    const char* program;
    std::size_t line;       // of the warning; 0: no warning expected
    const char* mentions;   // a piece of the warning's text
};

class Traps : public testing::TestWithParam<Case> {};

TEST_P(Traps, AreNamedOnTheirLine) {
    const Case& c = GetParam();
    const tools::TokenizeResult r = tools::tokenizeProgram(c.program);
    ASSERT_TRUE(r.ok()) << r.error;
    if (c.line == 0) {
        for (const auto& w : r.warnings) ADD_FAILURE() << c.program << "\nline " << w.line << ": " << w.message;
        return;
    }
    ASSERT_EQ(r.warnings.size(), 1u) << c.program;
    EXPECT_EQ(r.warnings[0].line, c.line);
    EXPECT_NE(r.warnings[0].message.find(c.mentions), std::string::npos) << r.warnings[0].message;
    EXPECT_FALSE(r.file.empty()) << "the file is still made";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Traps,
    testing::Values(
        // A number with an exponent inside a print list.
        Case{"10 PRINT 2.5E-3\n", 1, "2.5E-3 is not one number"},
        Case{"10 X = 1\n20 PRINT X, 1E5\n", 2, "1E5"},
        Case{"10 PRINT STR$(4E+2)\n", 1, "4E+2"},
        Case{"10 X = 2.5E-3 \\ PRINT X, A1E\n", 0, ""},
        Case{"10 PRINT %10F2, X\n", 0, ""},
        // ';' between print items.
        Case{"10 PRINT \"A\"; \"B\"\n", 1, "only ',' does"},
        Case{"10 PRINT \"A;B\", X\n", 0, ""},
        // ':' as a statement separator.
        Case{"10 A = 1 : B = 2\n", 1, "write '\\'"},
        Case{"10 A$ = \"ABC\" \\ PRINT A$(1:2), A$(:1) \\ A$(2:1) := \"X\"\n", 0, ""},
        Case{"10 CALL 1:2\n", 0, ""},
        // A literal without its closing quote.
        Case{"10 PRINT \"OPEN\n", 1, "closing \""},
        Case{"10 PRINT 'OPEN\n", 1, "closing '"},
        Case{"10 PRINT 'SAY \"HI\"', \"IT'S\"\n", 0, ""},
        // The statements after '\' in a one-statement clause run anyway.
        Case{"10 IF A THEN PRINT 1 \\ PRINT 2\n", 1, "THEN [A \\ B]"},
        Case{"10 IF A THEN 100 ELSE PRINT 1 \\ PRINT 2\n100 END\n", 1, "whether or not the IF holds"},
        Case{"10 IF A THEN [IF B THEN PRINT 1 \\ PRINT 2]\n", 1, "block"},
        Case{"10 IF A THEN [PRINT 1 \\ PRINT 2] ELSE [PRINT 3 \\ PRINT 4] \\ PRINT 5\n", 0, ""},
        Case{"10 IF A THEN PRINT 1 ELSE PRINT 2\n20 PRINT 3\n", 0, ""},
        // NEXT naming another loop than the one it closes.
        Case{"10 FOR I = 1 TO 2\n20 FOR J = 1 TO 2\n30 NEXT I\n40 NEXT\n", 3, "NEXT I closes the FOR J loop of line 2"},
        Case{"10 FOR I = 1 TO 2 \\ FOR J = 1 TO 2 \\ NEXT J \\ NEXT I\n", 0, ""},
        Case{"10 FOR I = 1 TO 9\n20 IF I = 5 THEN NEXT I\n30 PRINT I \\ NEXT I\n", 0, ""},
        Case{"10 FOR I = 1 TO 2 \\ WHILE X < 3 \\ X = X + 1 \\ NEXT \\ NEXT I\n", 0, ""},
        // A long literal for a string that no DIM sizes.
        Case{"10 B$ = \"THIS IS LONGER\"\n", 1, "add DIM B$(14)"},
        Case{"10 C$ = \"ALSO LONGER HERE\"\n20 DIM A$(4), C$(20)\n", 0, ""},
        Case{"10 B$ = \"0123456789\" \\ B$ = \"LONGER THAN TEN\" + B$\n", 0, "",}));

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Traps, AProgramWithoutTrapsGetsNoWarning) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZB_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".bas") continue;
        const tools::TokenizeResult r = tools::tokenizeProgram(readFile(entry.path()));
        ASSERT_TRUE(r.ok()) << entry.path() << ": " << r.error;
        for (const auto& w : r.warnings) ADD_FAILURE() << entry.path() << ":" << w.line << ": " << w.message;
    }
}

}  // namespace
