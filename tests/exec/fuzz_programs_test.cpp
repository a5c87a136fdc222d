// The program fuzzer's kept inputs, run again: every input that once showed
// a fault, and the corpus the fuzzer built. Each must end as a run ends (or
// at the harness's limits); the sanitizer build catches the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/program_harness.h"

namespace {

// Every `of`-th file of the folder, from the `part`-th on, in name order:
// the corpus is run in parts that CTest runs side by side.
void runEvery(const char* folder, std::size_t part = 0, std::size_t of = 1) {
    const std::filesystem::path dir = std::filesystem::path(ZB_SOURCE_DIR) / "tests/fuzz" / folder;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (std::size_t i = part; i < files.size(); i += of) {
        std::ifstream in(files[i], std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int status = fuzzing::runCase(bytes);
        EXPECT_TRUE(status >= -1 && status <= 1) << files[i] << " ended with " << status;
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
constexpr std::size_t kCorpusParts = 8;
class ProgramFuzzCorpus : public testing::TestWithParam<std::size_t> {};
TEST_P(ProgramFuzzCorpus, RunsToOrdinaryEnds) { runEvery("program-corpus", GetParam(), kCorpusParts); }
INSTANTIATE_TEST_SUITE_P(Parts, ProgramFuzzCorpus, testing::Range<std::size_t>(0, kCorpusParts));
