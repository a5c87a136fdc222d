// The line editor and INPUT as a transcript sees them: keys on zbrun's
// standard input (a pipe), the console bytes it writes, the values the
// program then holds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/run_zbrun.h"

namespace {

using testing_support::ProgramDrive;
using testing_support::runWithPipe;

using namespace std::string_literals;

std::string rubouts(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\b \b";
    return s;
}

std::string escaped(const std::string& s) { return testing::PrintToString(s); }

// One line typed (Enter appended) against a template set by EDIT; the echo,
// then the finished line in brackets.
struct EditorCase {
    std::string_view templateText;
    std::string keys;
    std::string echo;
    std::string line;
};

TEST(LineEditor, KeysAgainstATemplate) {
    const std::string x254(254, 'x');
    const EditorCase cases[] = {
        // Copy and search.
        {"HELLO", "\x01\x01", "HE", "HE"},
        {"HELLO", "\x04L", "HE", "HE"},
        {"HELLO", "\x13l", "HE", "HE"},                     // letters match in either case
        {"HELLO", "\x04L\x07", "HELLO", "HELLO"},
        {"HELLO", "\x04Z", "\a", ""},                       // not found
        {"HELLO", "\x07\x07", "HELLO\a", "HELLO"},          // nothing left to copy
        {"", "\x07\x01", "\a\a", ""},
        {"ab cd", "\x11", "ab ", "ab "},                    // up to the next word
        {"ab", "\x11", "ab\a", "ab"},
        // Skips: one mark counts up to nine, erasing undoes one skip.
        {"HELLO", "\x18L\x07", "%%LLO", "LLO"},
        {"HELLO", "\x1a\x1a\x07", "%%LLO", "LLO"},
        {"HELLO", "\x18L\x7f\x07", "%%" + rubouts(1) + "ELLO", "ELLO"},
        {"ABCDEFGHIJKL", "\x18L\x07", "%%%%%%%%%%%L", "L"},
        {"ABCDEFGHIJKL", "\x18L\x7f\x7f\x7f\x07", "%%%%%%%%%%%" + rubouts(3) + "IJKL", "IJKL"},
        {"HE", "\x1a\x1a\x1a", "%%\a", ""},
        // Overwrite and insert.
        {"HELLO", "J\x07", "JELLO", "JELLO"},
        {"HELLO", "\x05J\x07", "<J>HELLO", "JHELLO"},
        {"HELLO", "\x05J\x05\x07", "<J>HELLO", "JHELLO"},
        {"HELLO", "\x05\x7fJ\x07", "<" + rubouts(1) + "JELLO", "JELLO"},
        // Erasing gives the template back: a typed character past the
        // template's end had consumed nothing.
        {"AB", "XYZ\x7f\x7f\x07", "XYZ" + rubouts(2) + "B", "XB"},
        {"HELLO", "\x01\x01\b\x07", "HE" + rubouts(1) + "ELLO", "HELLO"},
        {"", "\x7f", "\a", ""},
        // Words.
        {"", "AB CD\x17", "AB CD" + rubouts(2), "AB "},
        {"", "AB  \x17", "AB  " + rubouts(4), ""},
        {"", "  \x17", "  " + rubouts(2) + "\a", ""},
        {"", "\x17", "\a", ""},
        // Starting again.
        {"HELLO", "XY\x12\x07", "XY^\r\nHELLO", "HELLO"},
        {"HELLO", "JA\x0e\x07", "JA^\r\nJA", "JA"},
        {"HELLO", "J\x02\x07", "J^\r\nJELLO", "JELLO"},
        {"HELLO", "J\x06", "J^\r\nJELLO", "JELLO"},
        // Refused keys beep; a 0 byte and the byte after it are an extended
        // key's scan code (F1 types a semicolon).
        {"", "\x0b\x1b\x09\x0c\x10\x1c" "A", "\a\a\a\a\a\aA", "A"},
        {"", "\0;"s, ";", ";"},
        // Room for 254 bytes, characters and marks together.
        {"", x254 + "y", x254 + "\a", x254},
        {"", std::string(253, 'x') + "\x05\x05", std::string(253, 'x') + "<\a", std::string(253, 'x')},
        // Characters above 0x7F are kept as typed.
        {"", "caf\x82", "caf\x82", "caf\x82"},
    };
    for (const EditorCase& c : cases) {
        const std::string program = "10 EDIT \"" + std::string(c.templateText) +
                                    "\"\n20 INPUT \"\", A$\n30 PRINT \"[\", A$, \"]\"\n";
        const std::string program254 = "5 DIM A$(300)\n" + program;
        ProgramDrive drive(program254);
        const auto result = runWithPipe(drive, c.keys + "\n");
        EXPECT_EQ(result.console, c.echo + "\r\n[" + c.line + "]\r\n")
            << "template " << c.templateText << ", keys " << escaped(c.keys);
        EXPECT_EQ(result.status, 0);
    }
}

// Whole INPUT statements: the program's line 10 is the statement, line 20
// prints what the variables hold.
struct InputCase {
    std::string_view statement;
    std::string_view shown;
    std::string keys;
    std::string transcript;
    std::string values;
};

TEST(Input, TakesNumbersAndStringsFromTypedLines) {
    const InputCase cases[] = {
        {"INPUT A, B", "A, B", "3,4\n", "? 3,4\r\n", " 3 4"},
        {"INPUT A, B", "A, B", "3\n4\n", "? 3\r\n? 4\r\n", " 3 4"},
        {"INPUT A, B", "A, B", "3 4\n5\n", "? 3 4\r\n? 5\r\n", " 3 5"},
        {"INPUT A, B", "A, B", "3;4\n1,2\n", "? 3;4\r\n\aWhat? ? 1,2\r\n", " 1 2"},
        {"INPUT A, B", "A, B", "x\n  -1.5E1,2\n", "? x\r\n\aWhat? ?   -1.5E1,2\r\n", " -15 2"},
        {"INPUT A, B", "A, B", "-1 ,2\n3\n", "? -1 ,2\r\n? 3\r\n", " -1 3"},
        {"INPUT A", "A", "7 and more\n", "? 7 and more\r\n", " 7"},
        {"INPUT A", "A", "\n8\n", "? \r\n\aWhat? ? 8\r\n", " 8"},
        // Prompts: written as they are, no "? " after them; a prompt after a
        // comma in the typed line is not shown.
        {"INPUT \"Age: \", A", "A", "42\n", "Age: 42\r\n", " 42"},
        {"INPUT \"A=\", A, \"B=\", B", "A, B", "1,2\n", "A=1,2\r\n", " 1 2"},
        {"INPUT \"A=\", A, \"B=\", B", "A, B", "1\n2\n", "A=1\r\nB=2\r\n", " 1 2"},
        {"INPUT \"A=\", A, \"B=\", B", "A, B", "1,x\n5\n6\n", "A=1,x\r\n\aWhat? B=5\r\n", " 1 5"},
        {"INPUT \"N\" + \"? \", A", "A", "3\n", "N? 3\r\n", " 3"},
        // Strings take the rest of the line; the next item reads a new one.
        {"INPUT A$, B$", "A$, \"|\", B$", "Hello, world\nx y\n", "? Hello, world\r\n? x y\r\n", "Hello, wor|x y"},
        {"INPUT A, A$", "A, \"|\", A$", "1, two, three\n", "? 1, two, three\r\n", " 1| two, thre"},
        {"INPUT A$", "\"[\", A$, \"]\"", "\n", "? \r\n", "[]"},
        // What follows the last number is not looked at.
        {"INPUT A, B", "A, B", "1,2;\n", "? 1,2;\r\n", " 1 2"},
        // The earlier assignment stays when a later entry is bad.
        {"TRAP 20 \\ A = 9 \\ INPUT A, B", "A", "1;\n", "? 1;\r\n\aWhat? ? ", " 1"},
        // The 1 form keeps the cursor after the typed text.
        {"INPUT 1 \"> \", A$", "\"|\", A$", "ok\n", "> ok", "|ok"},
        {"INPUT 1 A, B", "A, B", "1\n2\n", "? 1? 2", " 1 2"},
        // Into an array element and a substring.
        {"DIM N(3) \\ INPUT N(2)", "N(2)", "5\n", "? 5\r\n", " 5"},
        {"A$ = \"abcdef\" \\ INPUT A$(2, 3)", "A$", "XYZW\n", "? XYZW\r\n", "aXYdef"},
        // INPUT$ takes keys without echo; channel 1 reads the keyboard too.
        {"A$ = INPUT$(0, 3)", "A$, LEN(A$)", "ab\n", "", "ab\r 3"},
        {"A$ = INPUT$(1, 2) + INPUT$(0)", "A$", "xy\0;"s, "", "xy;"},
    };
    for (const InputCase& c : cases) {
        const std::string program = "10 " + std::string(c.statement) + "\n20 PRINT " + std::string(c.shown) + "\n";
        ProgramDrive drive(program);
        const auto result = runWithPipe(drive, c.keys);
        EXPECT_EQ(result.console, c.transcript + c.values + "\r\n") << c.statement;
        EXPECT_EQ(result.status, 0) << c.statement;
    }
}

TEST(Input, EndOfInputStopsTheRunAsCtrlCDoes) {
    const struct {
        std::string keys;
        std::string console;
    } cases[] = {
        {"", "? \r\nStop in Line 10 \r\n"},
        {"12", "? 12\r\nStop in Line 10 \r\n"},
        {"1\n", "? 1\r\n? \r\nStop in Line 10 \r\n"},
        {"1\x03" "2\n", "? 1\r\nStop in Line 10 \r\n"},
    };
    for (const auto& c : cases) {
        ProgramDrive drive("10 INPUT A, B\n20 PRINT A, B\n");
        const auto result = runWithPipe(drive, c.keys);
        EXPECT_EQ(result.console, c.console) << escaped(c.keys);
        EXPECT_EQ(result.status, 1);
    }
    for (const auto& keys : {"", "a", "\x03"}) {
        ProgramDrive drive("10 A$ = INPUT$(0, 2)\n");
        const auto result = runWithPipe(drive, keys);
        EXPECT_EQ(result.console, "Stop in Line 10 \r\n") << escaped(keys);
        EXPECT_EQ(result.status, 1);
    }
}

TEST(Input, ATrappedStopMeetsTheEndOfInputOnlyOnce) {
    // The trap sees the first end as a Ctrl-C; asking again ends zbrun as
    // BYE would, instead of asking for ever.
    ProgramDrive drive("10 TRAP 100, L, C\n20 INPUT A\n30 END\n100 PRINT \"trap\", C, L\n110 INPUT B\n");
    const auto result = runWithPipe(drive, "");
    EXPECT_EQ(result.console, "? trap 15 20\r\n? \r\n");
}

TEST(Edit, KeepsAtMost254CharactersAsTheTemplate) {
    ProgramDrive drive("10 DIM A$(300) \\ EDIT \"ab\" * 150\n20 INPUT \"\", A$\n30 PRINT LEN(A$), A$(253, 254)\n");
    std::string ab127;
    for (int i = 0; i < 127; ++i) ab127 += "ab";
    const auto result = runWithPipe(drive, "\x07\n");
    EXPECT_EQ(result.console, ab127 + "\r\n 254ab\r\n");
}

TEST(LineEditor, AppendingMoreThanFitsIsALengthError) {
    ProgramDrive drive("10 DIM A$(300) \\ EDIT \"ab\" * 127\n20 INPUT \"\", A$\n");
    for (const char* key : {"\x02", "\x06"}) {
        const auto result = runWithPipe(drive, std::string("XY\x05Z") + key + "\n");
        EXPECT_EQ(result.console, "XY<Z\r\nLength\a Error in Line 20 \r\n") << escaped(result.console);
        EXPECT_EQ(result.status, 1);
    }
}

}  // namespace
