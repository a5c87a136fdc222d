// CHAIN's keep list remakes the table from the kept variables alone: byte for
// byte the table a program would have made that created them in the order
// they had, with their values.
#include <gtest/gtest.h>

#include <string>

#include "exec/exec.h"
#include "support/test_machine.h"
#include "tools/tools.h"

namespace {

using testing_support::TestMachine;

void run(TestMachine& t, const std::string& text) {
    const tools::TokenizeResult file = tools::tokenizeProgram(text);
    ASSERT_TRUE(file.ok()) << file.error;
    t.load(std::string(file.file.begin(), file.file.end()));
    t.prepareRun();
    (void)exec::runStatements(t.m);
}

// A name list as the loaded text holds it, after the program's end marker;
// the TextPointer at its start. Returns where it ends.
std::uint16_t placeNameList(TestMachine& t, const std::string& names) {
    const std::uint16_t at = t.m.program.programEnd;
    for (std::size_t i = 0; i < names.size(); ++i)
        program::setText(t.m, static_cast<std::uint16_t>(at + i), static_cast<std::uint8_t>(names[i]));
    program::setText(t.m, static_cast<std::uint16_t>(at + names.size()), 0x0D);
    t.m.program.textPointer = at;
    return static_cast<std::uint16_t>(at + names.size());
}

std::string table(const core::Machine& m) {
    std::string s;
    for (std::uint16_t i = 0; i < m.memory.variablesTop; ++i) s.push_back(static_cast<char>(m.var(i)));
    return s;
}

TEST(KeepVariables, TheTableIsMadeAgainFromTheKeptVariablesInTheirOldOrder) {
    TestMachine t;
    // The list names them out of their order in the table, one twice; the
    // dropped ones lie between and before them.
    run(t, "10 Q = 4 \\ A = 1.5 \\ B$ = \"xy\" \\ DIM S$(12) \\ S$ = \"kept text\"\n"
           "20 DIM C(3) \\ C(2) = 7 \\ D = 9 \\ A7 = 2\n");
    // C(), A7, S$, A, C()
    const std::uint16_t end = placeNameList(t, "C\x2F)," "A\x07," "S\x8F," "A\x0F," "C\x2F)");
    vars::keepVariables(t.m);
    EXPECT_EQ(t.m.program.textPointer, end);
    EXPECT_FALSE(t.m.vars.variableCreated);

    TestMachine fresh;
    run(fresh, "10 A = 1.5 \\ DIM S$(12) \\ S$ = \"kept text\"\n20 DIM C(3) \\ C(2) = 7 \\ A7 = 2\n");
    EXPECT_EQ(table(t.m), table(fresh.m));
}

TEST(KeepVariables, ANameThatIsNoVariableIsASyntaxError) {
    TestMachine t;
    run(t, "10 A = 1\n");
    (void)placeNameList(t, "A\x0F,B\x0F");
    const std::string before = table(t.m);
    try {
        vars::keepVariables(t.m);
        ADD_FAILURE() << "no error";
    } catch (const core::BasicError& e) {
        EXPECT_EQ(e.error, core::ErrorCode::Syntax);
    }
    // The reporter's rollback removes the entry the lookup made; nothing
    // else was touched.
    ASSERT_TRUE(t.m.vars.variableCreated);
    vars::rollBackCreation(t.m);
    EXPECT_EQ(table(t.m), before);
}

}  // namespace
