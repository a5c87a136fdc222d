// The program fuzzer's kept inputs, run again: every input that once showed
// a fault, and the corpus the fuzzer built. Each must end as a run ends (or
// at the harness's limits); the sanitizer build catches the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/program_harness.h"

namespace {

void runEvery(const char* folder) {
    const std::filesystem::path dir = std::filesystem::path(ZB_SOURCE_DIR) / "tests/fuzz" / folder;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int status = fuzzing::runCase(bytes);
        EXPECT_TRUE(status >= -1 && status <= 1) << entry.path() << " ended with " << status;
    }
}

}  // namespace

// The limits end what would run or print for ever; what ends by itself
// keeps its own exit status.
TEST(ProgramFuzzLimits, EndOnlyTheRunsThatWouldNot) {
    const struct {
        const char* text;
        int status;
    } cases[] = {
        {"10 GOTO 10\n", -1},
        {"10 TRAP 10 \\ X = 1 / 0\n", -1},
        {"10 PRINT \"ABCDEFGHIJ\" * 50, \\ GOTO 10\n", -1},
        {"10 PRINT 1\n", 0},
        {"10 X = 1 / 0\n", 1},
    };
    for (const auto& c : cases) {
        const tools::TokenizeResult file = tools::tokenizeProgram(c.text);
        ASSERT_TRUE(file.ok()) << file.error;
        EXPECT_EQ(fuzzing::runFile(file.file), c.status) << c.text;
    }
}

TEST(ProgramFuzzInputs, EveryFindingRunsToAnOrdinaryEnd) { runEvery("program-regressions"); }
TEST(ProgramFuzzInputs, TheCorpusRunsToOrdinaryEnds) { runEvery("program-corpus"); }
