// Random programs made of user-function pieces among control-flow ones:
// definitions where they register and where they do not, bodies without
// their end, RETURNs of the wrong kind, recursion without a base, LOCAL and
// DIM in bodies, traps armed inside and outside, loops left by RETURN. Every
// run must end in the system's own terms, with every call's host-side state
// given back. A break key after a few hundred statements ends the runs that
// loop: line 50, where every trap goes, ends the run.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "core/frames.h"
#include "host/fake_host.h"
#include "core/machine.h"
#include "startup/startup.h"
#include "tools/tools.h"

namespace {

constexpr const char* kDefinitions[] = {
    "DEF FNB = FNB + 1", "DEF FNC$(A$) = A$ + \"x\"", "DEF FND(X, Y) = X * Y", "DEF FNA(X)",
};

constexpr const char* kPieces[] = {
    "FN END", "RETURN X + 1", "RETURN FNA(X - 1)", "RETURN", "RETURN A$", "Y = FNA(X)", "PRINT FNC$(\"q\"), FND(2)",
    "IF FNA(1) THEN", "X = FND(1, 2) + FNB", "LOCAL X", "LOCAL A$", "DIM D(3)", "Z = FNA(1) + FNE",
    "IF X > 2 THEN RETURN FNA(X - 1)", "FOR I = 1 TO 3", "NEXT", "GOSUB 20", "GOSUB 30", "GOTO 10",
    "GOTO 30", "IF X THEN", "ELSE", "[", "]", "\\", "TRAP 50", "TRAP 50, L", "END", "STOP", "X = X + 1",
    "X = 1 / 0", "READ A", "DATA 1, 2", "WHILE X < 3", "EXIT", "Y = FNA(2) * FNA(3)",
};

// Pieces joined by separators, or by nothing (text left over at a
// statement's end).
std::string pieces(std::mt19937& rng, int most) {
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(most));
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += (rng() % 4 == 0) ? " " : " \\ ";
        text += kPieces[piece(rng)];
    }
    return text;
}

// A multi-line FNA over lines 10 and 20 (mostly with its FN END), another
// definition or a subroutine in line 30, the calls in line 40: the run
// passes over the definitions to get there.
std::string randomProgram(std::mt19937& rng) {
    std::string text = "10 DEF FNA(X) \\ " + pieces(rng, 4) + "\n";
    text += "20 " + pieces(rng, 3) + (rng() % 4 != 0 ? " \\ FN END\n" : "\n");
    text += "30 " + std::string(rng() % 2 == 0 ? kDefinitions[rng() % 3] + std::string(" \\ ") : "") +
            pieces(rng, 3) + "\n";
    // Now and then a definition where it is not registered, or a second one.
    text += "40 " + pieces(rng, 5) + (rng() % 8 == 0 ? std::string(" \\ ") + kDefinitions[rng() % 4] : "") + "\n";
    return text + "50 END\n";
}

TEST(FunctionRandom, EveryRunEndsInTheSystemsOwnTermsWithTheCallsUndone) {
    std::mt19937 rng(20261225);
    int programs = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::string text = randomProgram(rng);
        const tools::TokenizeResult file = tools::tokenizeProgram(text);
        if (!file.ok()) continue;
        ++programs;
        host::FakeHost h;
        h.writeHostFile(1, "PROG.ZBA", std::string(file.file.begin(), file.file.end()));
        h.interrupt();
        auto machine = std::make_unique<core::Machine>(h);
        core::Machine& m = *machine;
        m.console.pollCountdown = 250;
        startup::StartOptions options;
        options.commandTail = "PROG";
        const int status = startup::runInterpreter(m, options);
        EXPECT_TRUE(status == 0 || status == 1) << text;
        EXPECT_EQ(m.expr.callDepth, 0) << text;
        EXPECT_EQ(m.expr.callFrame, 0) << text;
        EXPECT_EQ(m.expr.depthUsed, 0) << text;
        ASSERT_GE(m.stack.top, core::kStackBase) << text;
    }
    EXPECT_GT(programs, 1000);
}

}  // namespace
