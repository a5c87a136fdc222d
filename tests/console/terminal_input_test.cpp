// zbrun at a real (pseudo-)terminal: keys as a terminal sends them, the
// screen's bytes, and the terminal's settings as they were on every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/run_zbrun.h"

namespace {

using testing_support::ProgramDrive;
using testing_support::TerminalRun;

std::string escaped(const std::string& s) { return testing::PrintToString(s); }

// Nothing when the machine has no pseudo-terminals to give.
std::unique_ptr<TerminalRun> startTerminal(const ProgramDrive& drive) {
    try {
        return std::make_unique<TerminalRun>(drive);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

TEST(TerminalInput, AnswersTypedAtTheTerminal) {
    ProgramDrive drive("10 INPUT \"Name? \", N$\n20 INPUT \"Age? \", A\n30 PRINT \"Hello, \", N$, A\n");
    auto run = startTerminal(drive);
    if (!run) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(run->waitFor("Name? "));
    run->type("Bob\r");
    ASSERT_TRUE(run->waitFor("Age? "));
    run->type("4x\x7f" "2\r");
    const auto result = run->finish();
    EXPECT_EQ(result.console, "Name? Bob\r\nAge? 4x\b \b2\r\nHello, Bob 42\r\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run->sttySettings(), run->settingsBefore());
}

// Cursor and function keys reach the editor as the PC keyboard delivered
// them: their scan codes (Left is K, F1 a semicolon); a lone Esc is refused.
TEST(TerminalInput, EscapeSequenceKeysAndALoneEsc) {
    ProgramDrive drive("10 EDIT \"HELLO\"\n20 INPUT \">\", A$\n30 PRINT \"[\", A$, \"]\"\n");
    auto run = startTerminal(drive);
    if (!run) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(run->waitFor(">"));
    run->type("\x1bOP\x1b[D");
    ASSERT_TRUE(run->waitFor(";K"));
    run->type("\x1b");
    ASSERT_TRUE(run->waitFor("\a"));
    run->type("\x1b[3~\x07\r");
    const auto result = run->finish();
    EXPECT_EQ(result.console, ">;K\aSLO\r\n[;KSLO]\r\n") << escaped(result.console);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run->sttySettings(), run->settingsBefore());
}

// At a terminal Ctrl-J is a line feed in the line; erasing it backs the
// cursor up to where it was typed on the 80-column screen.
TEST(TerminalInput, ErasingATypedLineFeedBacksUpToThePreviousLine) {
    ProgramDrive drive("10 DIM A$(100) \\ INPUT \">\", A$\n20 PRINT LEN(A$)\n");
    const struct {
        std::string typed;
        std::string echo;
    } cases[] = {
        {"ABC\n\x7f" "D\r", "ABC\n\r" + std::string(76, '\b') + "D\r\n 4\r\n"},
        {std::string(79, 'x') + "\n\x7f\r", std::string(79, 'x') + "\n\r\b\r\r\n 79\r\n"},
        {"AB\n\n\x7f\x7f\r", "AB\n\r\n\r\b\r" + std::string(77, '\b') + "\r\n 2\r\n"},
    };
    for (const auto& c : cases) {
        auto run = startTerminal(drive);
    if (!run) GTEST_SKIP() << "no pseudo-terminal";
        ASSERT_TRUE(run->waitFor(">"));
        run->type(c.typed);
        const auto result = run->finish();
        EXPECT_EQ(result.console, ">" + c.echo) << escaped(c.typed);
    }
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The README's example, typed answer by answer at the terminal, shows the
// very bytes it writes when its answers come from a file.
TEST(TerminalInput, TheExampleTypedShowsWhatItShowsFedFromAFile) {
    const std::string base = std::string(ZB_SOURCE_DIR) + "/examples/loan";
    const std::string expected = fileText(base + ".out");
    std::istringstream answers(fileText(base + ".in"));
    ProgramDrive drive(fileText(base + ".bas"));
    auto run = startTerminal(drive);
    if (!run) GTEST_SKIP() << "no pseudo-terminal";
    std::size_t shown = 0;
    for (std::string answer; std::getline(answers, answer);) {
        const std::size_t at = expected.find(answer + "\r\n", shown);
        ASSERT_NE(at, std::string::npos) << answer;
        ASSERT_TRUE(run->waitFor(expected.substr(at > 12 ? at - 12 : 0, at > 12 ? 12 : at))) << answer;
        run->type(answer + "\r");
        shown = at + answer.size();
    }
    const auto result = run->finish();
    EXPECT_EQ(result.console, expected);
    EXPECT_EQ(result.status, 0);
}

TEST(TerminalInput, CtrlCDuringInputStopsTheProgram) {
    ProgramDrive drive("10 PRINT \"go\"\n20 INPUT A\n30 PRINT \"not reached\"\n");
    auto run = startTerminal(drive);
    if (!run) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(run->waitFor("? "));
    run->type("12\x03");
    const auto result = run->finish();
    EXPECT_EQ(result.console, "go\r\n? 12\r\nStop in Line 20 \r\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(run->sttySettings(), run->settingsBefore());
}

TEST(TerminalInput, SettingsComeBackAfterSigtermAndSighup) {
    ProgramDrive drive("10 INPUT A\n");
    for (int sig : {SIGTERM, SIGHUP}) {
        auto run = startTerminal(drive);
    if (!run) GTEST_SKIP() << "no pseudo-terminal";
        ASSERT_TRUE(run->waitFor("? "));
        EXPECT_NE(run->sttySettings(), run->settingsBefore());   // raw while it runs
        run->type("5");
        ASSERT_TRUE(run->waitFor("5"));
        run->signal(sig);
        const auto result = run->finish();
        EXPECT_EQ(result.status, 128 + sig);
        EXPECT_EQ(run->sttySettings(), run->settingsBefore()) << "signal " << sig;
    }
}

}  // namespace
