// The loop-end cache and the frames loops leave on the run-time stack, seen
// from a machine over the fake host after a program has run.
#include <gtest/gtest.h>

#include <string>

#include "core/frames.h"
#include "exec/exec.h"
#include "expr/run_stack.h"
#include "support/test_machine.h"
#include "tools/tools.h"

namespace {

using testing_support::TestMachine;

// Tokenizes, loads and runs a program to its end; errors propagate.
void run(TestMachine& t, const std::string& text) {
    t.loadText(text);
    t.prepareRun();
    (void)exec::runStatements(t.m);
}

// Where the n-th FOR or WHILE token of the text lies, counting from 0.
std::uint16_t loopToken(const core::Machine& m, int n) {
    for (std::uint16_t p = program::kFirstStatement; p < m.program.programEnd; ++p) {
        const std::uint8_t b = m.text(p);
        if ((b == 0x80 || b == 0x81) && n-- == 0) return p;
    }
    return 0;
}

TEST(LoopEndCache, FillsEntriesOneTwoThreeZeroAndThenReplacesInTurn) {
    TestMachine t;
    run(t,
        "10 FOR A = 1 TO 0 \\ NEXT\n"
        "20 FOR B = 1 TO 0 \\ NEXT\n"
        "30 WHILE 0 \\ NEXT\n"
        "40 FOR C = 1 TO 0 \\ NEXT\n"
        "50 FOR D = 1 TO 0 \\ NEXT\n");
    const exec::LoopEndCache& cache = t.m.loopEnds;
    // Keys: a FOR's body start (after the separator that ends the FOR), a
    // WHILE's condition (just after its token).
    const std::uint16_t forA = static_cast<std::uint16_t>(loopToken(t.m, 0) + 8);
    const std::uint16_t whileKey = static_cast<std::uint16_t>(loopToken(t.m, 2) + 1);
    EXPECT_EQ(cache.insertion, 1);
    EXPECT_EQ(cache.entries[2].key, loopToken(t.m, 1) + 8);
    EXPECT_EQ(cache.entries[3].key, whileKey);
    EXPECT_EQ(cache.entries[0].key, loopToken(t.m, 3) + 8);
    EXPECT_EQ(cache.entries[1].key, loopToken(t.m, 4) + 8);
    for (const auto& entry : cache.entries) {
        EXPECT_EQ(t.m.text(static_cast<std::uint16_t>(entry.end - 1)), 0x83) << "end follows a NEXT";
        EXPECT_GT(entry.end, entry.key);
    }
    EXPECT_NE(cache.entries[1].key, forA);   // the first loop's entry was replaced
}

TEST(LoopEndCache, ARunningLoopDoesNotInsertAgain) {
    TestMachine t;
    run(t, "10 FOR I = 1 TO 50 \\ WHILE 0 \\ NEXT \\ NEXT\n");
    // The outer loop once, the inner WHILE on every pass: both found again.
    EXPECT_EQ(t.m.loopEnds.insertion, 2);
}

TEST(LoopFrames, ForAndWhileFramesHaveTheirSizesAndTypes) {
    TestMachine t;
    // Leave both loops by GOTO so their frames stay on the stack.
    run(t, "10 FOR I = 1 TO 9 STEP 2 \\ WHILE 1 \\ GOTO 20 \\ NEXT \\ NEXT\n20 REM\n");
    core::Machine& m = t.m;
    ASSERT_EQ(m.stack.top, core::kStackBase + 33 + 5);
    const std::uint16_t forFrame = core::kStackBase;
    const std::uint16_t whileFrame = forFrame + 33;
    EXPECT_EQ(m.data(forFrame + 32), 1);
    EXPECT_EQ(m.data(whileFrame + 4), 4);
    // IfState at the bottom of both frames: no clause was active.
    EXPECT_EQ(m.data(forFrame), 0);
    EXPECT_EQ(m.data(forFrame + 1), 0);
    // Start 1, limit 9, step 2, as Decimals (top byte 0x41 = exponent 1).
    EXPECT_EQ(m.data(forFrame + 2), 0x10);
    EXPECT_EQ(m.data(forFrame + 9), 0x41);
    EXPECT_EQ(m.data(forFrame + 10), 0x90);
    EXPECT_EQ(m.data(forFrame + 17), 0x41);
    EXPECT_EQ(m.data(forFrame + 18), 0x20);
    EXPECT_EQ(m.data(forFrame + 25), 0x41);
    auto word = [&](std::uint16_t at) { return static_cast<std::uint16_t>(m.data(at) | (m.data(at + 1) << 8)); };
    const std::uint16_t forToken = loopToken(m, 0);
    const std::uint16_t whileToken = loopToken(m, 1);
    EXPECT_EQ(m.text(word(forFrame + 26)), '\\') << "range end: after the range's expressions";
    EXPECT_EQ(word(forFrame + 28), whileToken) << "body start";
    EXPECT_EQ(word(whileFrame + 2), whileToken + 1) << "condition position";
    // The loop variable's value: its top byte holds the exponent of 1.
    EXPECT_EQ(m.var(word(forFrame + 30)), 0x41);
    EXPECT_LT(forToken, whileToken);
}

TEST(SubroutineFrames, GosubAndLocalFramesHaveTheirLayouts) {
    TestMachine t;
    run(t, "10 A = 5 \\ B$ = \"hi\" \\ GOSUB 100\n100 LOCAL A, B$ \\ GOTO 200\n200 REM\n");
    core::Machine& m = t.m;
    const std::uint16_t gosub = core::kStackBase;
    const std::uint16_t local = gosub + 17;
    ASSERT_EQ(m.stack.top, local + 18);
    EXPECT_EQ(m.data(gosub + 16), 2);
    const std::uint16_t resume = static_cast<std::uint16_t>(m.data(gosub) | (m.data(gosub + 1) << 8));
    EXPECT_EQ(m.text(resume), 0x0D) << "returns to the end of the GOSUB statement";
    EXPECT_EQ(m.data(gosub + 14), 0x0A) << "the caller's DATA position";
    EXPECT_EQ(m.data(gosub + 15), 0x01);
    // The zero word, A's value and name, B$'s characters, length and name.
    const int expected[] = {0, 0, 0x50, 0, 0, 0, 0, 0, 0, 0x41, 0x0F, 'A', 'h', 'i', 2, 0x8F, 'B', 6};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(m.data(static_cast<std::uint16_t>(local + i)), expected[i]) << "byte " << i;
}

}  // namespace
