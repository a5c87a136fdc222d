// Every file the loader fuzzer once found a fault with, fed again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/load_harness.h"

TEST(LoaderRegressions, EveryKeptInputLoadsOrFailsCleanly) {
    const std::filesystem::path dir = std::filesystem::path(ZB_SOURCE_DIR) / "tests/fuzz/regressions";
    host::FakeHost host;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The result is not looked at: an input may load or be refused, and the test fails only if
        // the call crashes or throws.
        fuzzing::loadImage(host, bytes.data(), bytes.size());
        ++count;
    }
    // An empty folder would run no input at all and still pass, so at least one file must have
    // been read.
    EXPECT_GT(count, 0);
}
