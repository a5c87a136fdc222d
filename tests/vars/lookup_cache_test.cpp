// Arrays and strings found through the lookup cache, their subscripts and
// ranges read in place: a program prints the same and leaves the same table
// with the cache as without it, also when entries move to the front of their
// chain, are created on first mention, rolled back or re-dimensioned.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/fake_host.h"
#include "startup/startup.h"
#include "tools/tools.h"

namespace {

// The two things a run is judged by. Comparing the table as raw bytes also catches differences in
// its layout that the printed output need not show.
struct Outcome {
    std::string console;
    std::string variables;   // the variables block from offset 0 to VariablesTop
};

Outcome runWith(const std::string& text, bool cached) {
    const tools::TokenizeResult file = tools::tokenizeProgram(text);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the ASSERT
    // macros; after a failure here the run still goes on.
    EXPECT_TRUE(file.ok()) << file.error;
    host::FakeHost h;
    h.writeHostFile(1, "PROG.ZBA", std::string(file.file.begin(), file.file.end()));
    auto machine = std::make_unique<startup::Machine>(h);
    // Must be set before runInterpreter, and is the sole difference between the two runs of a
    // case.
    machine->variableLookup.enabled = cached;
    startup::StartOptions options;
    options.commandTail = "PROG";
    (void)startup::runInterpreter(*machine, options);
    Outcome o{h.console(), {}};
    // A 32-bit counter cannot wrap back to 0 before it reaches a top near the end of the 16-bit
    // offsets.
    for (std::uint32_t i = 0; i < machine->memory.variablesTop; ++i)
        o.variables.push_back(static_cast<char>(machine->var(static_cast<std::uint16_t>(i))));
    return o;
}

struct Case {
    const char* name;
    const char* text;
    const char* console;
};

// The expected sums can be checked by hand. In the first case A1 alternates between 2 and 3, so
// A(2) gets the odd values of I, 1+3+5+7+9+11 = 36, and A(3) the even ones, 2+4+6+8+10+12 = 42:
// the second and third numbers printed.
const Case kCases[] = {
    {"arrays and strings of one letter sharing a chain, subscripts from the same chain's neighbours",
     "10 DIM A(5), A$(3, 4), A1$(8)\n"
     "20 A1 = 2 \\ A2$ = \"XY\" \\ A3(1) = 7\n"
     "30 FOR I = 1 TO 12\n"
     "40 A(A1) = A(A1) + I \\ A$(A1) = A2$ + A1$(1:1) \\ A1$ = A1$ + \"Q\" \\ A3(A1 - 1) = A3(1) + A(2)\n"
     "50 A1 = 5 - A1 \\ S = S + A(2) + A(3) + A3(1) + LEN(A$(2)) + LEN(A$(3)(2)) + LEN(A1$)\n"
     "60 NEXT I\n"
     "70 PRINT S, A(2), A(3), A3(1), A$(2), A$(3), A1$\n",
     " 997 36 42 98XY XY         \r\n"},
    {"six entries in one chain used in turn, each move to the front seen by the next lookup",
     "10 C = 1 \\ C1(2) = 3 \\ C2$ = \"P\" \\ C3(1) = 4 \\ C4$ = \"QR\" \\ C5(C) = 6\n"
     "20 FOR I = 1 TO 9\n"
     "30 T = T + C5(C) + C1(2) + LEN(C4$(C)) + C3(1) + LEN(C2$) + C1(C + 1)\n"
     "40 C4$ = C2$ + C4$(C, C + 2) \\ C3(C) = C3(C) + C5(1)\n"
     "50 NEXT I\n"
     "60 PRINT T, C4$, C3(1)\n",
     " 402PPPP 58\r\n"},
    {"errors in subscripts and ranges: creations rolled back, a re-dimensioned array, Syntax and Type",
     "10 B = 1 \\ B1(1) = 2 \\ B$ = \"AB\"\n"
     "20 N = N + 1 \\ TRAP 100, L, C \\ ON N GOTO 30, 40, 50, 60, 70, 80, 90\n"
     "30 X = B2(B3) + B4(11)\n"
     "40 B5$ = B6$(B7) + B8$(1:B9 + 20) \\ X = B6(1, 2)\n"
     "50 DIM B1(3) \\ B1(B) = B1(1) + 1 \\ X = B1(4)\n"
     "60 B$(B) = \"Z\" \\ B$(1, 1) = \"W\"\n"
     "70 X = B$(1)\n"
     "80 B1(B) = \"A\"\n"
     "90 PRINT B, B1(1), B$, B2(0), B6$, B5$ \\ END\n"
     "100 PRINT C, L, B1(1), B$ \\ GOTO 20\n",
     " 3 30 2AB\r\n 3 40 2AB\r\n 3 50 1AB\r\n 4 70 1WB\r\n 4 70 1WB\r\n 4 80 1WB\r\n"
     " 1 1WB 0                    \r\n"},
};

TEST(LookupCache, ArraysAndStringsPrintAndLeaveTheTableAsWithoutIt) {
    for (const Case& c : kCases) {
        const Outcome cached = runWith(c.text, true);
        const Outcome plain = runWith(c.text, false);
        // The uncached run is held to the literal text first, so a mistake that both runs share
        // shows up too; the cached run is then held to the uncached one.
        EXPECT_EQ(plain.console, c.console) << c.name;
        EXPECT_EQ(cached.console, plain.console) << c.name;
        EXPECT_EQ(cached.variables, plain.variables) << c.name;
    }
}

}  // namespace
