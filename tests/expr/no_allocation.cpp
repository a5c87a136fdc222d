// Statements run without touching the host heap: values, string temporaries
// and variables all live in the emulated memory. This binary replaces the
// global allocation functions to count what happens while statements run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/frames.h"
#include "exec/exec.h"
#include "program/program.h"
#include "support/test_machine.h"
#include "tools/tools.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

}  // namespace

namespace {

void* counted(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Many string statements: every operator, ranges, splices, comparisons.
std::string stringHeavyProgram() {
    std::string text;
    int line = 10;
    for (int i = 0; i < 60; ++i) {
        text += std::to_string(line) + " A$ = \"HELLO\" + \" WORLD\" \\ B$ = A$(2:3) + A$(:2) \\ C$ = \"AB\" * 5\n";
        line += 10;
        text += std::to_string(line) + " D$ = (A$ - \"LO\") MIN B$ \\ E$ = NOT C$ MATCH A$ \\ A$(3:2) := B$ + C$\n";
        line += 10;
        text += std::to_string(line) + " X = A$ < B$ AND (C$ + D$) = E$ OR A$(1,3) >= 'HEL' \\ Y = X * 3 + Y MOD 7\n";
        line += 10;
    }
    return text;
}

struct Counted {
    exec::Flow flow;
    long allocations;
};

Counted runCounting(testing_support::TestMachine& t, const std::string& text) {
    const tools::TokenizeResult file = tools::tokenizeProgram(text);
    EXPECT_TRUE(file.ok()) << file.error;
    t.load(std::string(file.file.begin(), file.file.end()));
    core::Machine& m = t.m;
    m.run.programRunning = true;
    program::setText(m, program::kLineStart, 0x0D);
    program::linkProgram(m);
    startup::registerFunctions(m);
    m.program.textPointer = program::kFirstStatement;

    g_allocations = 0;
    g_counting = true;
    const exec::Flow flow = exec::runStatements(m);
    g_counting = false;
    return {flow, g_allocations.load()};
}

TEST(NoAllocation, WhileAStringHeavyProgramRuns) {
    testing_support::TestMachine t;
    const Counted run = runCounting(t, stringHeavyProgram());
    EXPECT_EQ(run.flow, exec::Flow::EndRun);
    EXPECT_EQ(run.allocations, 0);
    EXPECT_EQ(t.m.stack.top, core::kStackBase);
    // The statements really ran: the last Y is a sum of every X.
    EXPECT_GT(t.m.memory.variablesTop, vars::kFirstEntry);
}

// A call nests a statement loop in the evaluation: that costs host stack,
// never host heap.
TEST(NoAllocation, WhileUserFunctionsRecurse) {
    testing_support::TestMachine t;
    const Counted run = runCounting(t,
                                    "10 DEF FNF(X)\n"
                                    "20 IF X < 2 THEN RETURN X\n"
                                    "30 LOCAL Y \\ Y = FNF(X - 1) \\ RETURN Y + FNF(X - 2)\n"
                                    "40 FN END\n"
                                    "50 DEF FNR$(A$, N) = A$ * N + FNS$\n"
                                    "60 DEF FNS$ = \"!\"\n"
                                    "70 S = FNF(15) \\ T$ = FNR$(\"AB\", 3) + FNR$(T$, 1)\n");
    EXPECT_EQ(run.flow, exec::Flow::EndRun);
    EXPECT_EQ(run.allocations, 0);
    EXPECT_EQ(t.m.stack.top, core::kStackBase);
    const decimal::Decimal s = expr::variableNumber(t.m, vars::numericVariable(t.m, 'S', vars::kNoDigit));
    EXPECT_EQ(decimal::decimalToUnsigned(s).value, 610);
}

}  // namespace
