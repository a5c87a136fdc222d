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

TEST(ProgramFuzzInputs, EveryFindingRunsToAnOrdinaryEnd) { runEvery("program-regressions"); }
TEST(ProgramFuzzInputs, TheCorpusRunsToOrdinaryEnds) { runEvery("program-corpus"); }
