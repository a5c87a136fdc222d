// The line editor on the fake host: where a key cannot come from the
// console's own input.
#include <gtest/gtest.h>

#include <string>

#include "console/editor.h"
#include "core/errors.h"
#include "support/test_machine.h"

namespace {

// Ctrl-C is an ordinary, refused key where it does not break: with the break
// key switched off, and on a channel other than 0.
TEST(LineEditorBreaks, CtrlCIsRefusedWhereItCannotBreak) {
    {
        testing_support::TestMachine t;
        t.host.typeKeys("\x03" "A\r");
        t.m.console.breakDisabled = 1;
        EXPECT_EQ(console::readLine(t.m), 1u);
        EXPECT_EQ(t.host.console(), "\aA");
    }
    {
        testing_support::TestMachine t;
        t.host.typeKeys("\x03" "B\r");
        t.m.console.currentChannel = 1;
        EXPECT_EQ(console::readLine(t.m), 1u);
        EXPECT_EQ(t.host.printer(), "\aB");
        EXPECT_EQ(std::string(t.m.editor.templateText.begin(), t.m.editor.templateText.begin() + 2), "B\r");
    }
}

// The auxiliary input's end reads as Ctrl-Z, a refused key: a line read
// from it stops the program instead of beeping for ever.
TEST(LineEditorBreaks, TheEndOfTheAuxiliaryInputStopsTheLine) {
    testing_support::TestMachine t;
    t.host.setAuxInput("AB");
    t.m.console.currentChannel = 2;
    try {
        (void)console::readLine(t.m);
        ADD_FAILURE() << "the line ended";
    } catch (const core::BasicError& e) {
        EXPECT_EQ(e.error, core::ErrorCode::Stop);
    }
    EXPECT_EQ(t.host.aux(), "AB");
}

}  // namespace
