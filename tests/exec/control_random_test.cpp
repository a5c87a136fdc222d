// Random programs made of control-flow pieces: loops that never close,
// RETURNs without GOSUB, blocks cut in half, ELSEs anywhere, ON lists that
// run out, READs past the data. Every run must end in the system's own
// error, at the end of the program or at the statement budget; nothing else
// may escape, and the sanitizer build checks every access on the way.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/frames.h"
#include "exec/exec.h"
#include "expr/run_stack.h"
#include "support/test_machine.h"
#include "tools/tools.h"

namespace {

using testing_support::TestMachine;

constexpr const char* kPieces[] = {
    "FOR I = 1 TO 3", "FOR J = 3 TO 1 STEP -1", "FOR K = 1 TO 2, 5", "FOR A(2) = 0 TO 1", "NEXT",
    "WHILE X < 3", "X = X + 1", "GOSUB 20", "GOSUB 40", "RETURN", "IF X THEN", "IF I > 1 THEN",
    "ELSE", "[", "]", "\\", "ON X GOTO 10, 20", "ON I GOSUB 30, 50", "ON J RESTORE 10, 40",
    "READ A", "READ A$, B", "DATA 1, \"s\", 2", "DATA", "RESTORE 20", "RESTORE", "LOCAL A, B$",
    "LOCAL X", "EXIT", "EXIT 30", "GOTO 30", "GOTO 50", "STOP", "STOP I", "PRINT X,", "END",
    "1", ",", "TO", "STEP", "REM x", "50", "A$ = \"q\"", "TRAP 40", "TRAP 10, L",
};

std::string randomProgram(std::mt19937& rng) {
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> count(1, 7);
    std::string text;
    for (int line = 10; line <= 50; line += 10) {
        text += std::to_string(line) + " ";
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            if (i > 0) text += (rng() % 3 == 0) ? " " : " \\ ";
            text += kPieces[piece(rng)];
        }
        text += "\n";
    }
    return text;
}

TEST(ControlRandom, EveryRunEndsInTheSystemsOwnTerms) {
    std::mt19937 rng(20261222);
    int programs = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomProgram(rng);
        const tools::TokenizeResult file = tools::tokenizeProgram(text);
        if (!file.ok()) continue;
        ++programs;
        TestMachine t;
        core::Machine& m = t.m;
        try {
            t.load(std::string(file.file.begin(), file.file.end()));
            t.prepareRun();
            for (int step = 0; step < 2000; ++step) {
                const exec::Flow flow = exec::executeStatement(m);
                if (flow == exec::Flow::Next) {
                    if (exec::advanceStatement(m) == exec::Advance::EndOfProgram) break;
                } else if (flow != exec::Flow::Transferred) {
                    break;
                }
            }
        } catch (const core::BasicError&) {
            // The system's own end of a bad program.
        }
        ASSERT_GE(m.stack.top, core::kStackBase) << text;
    }
    EXPECT_GT(programs, 2000);
}

}  // namespace
