// libFuzzer entry: choice bytes for the program grammar, run as a program.
// With ZB_FUZZ_SHOW set in the environment, each program's text goes to
// standard error first (to read what a finding ran).
#include <cstdio>
#include <cstdlib>

#include "fuzz/program_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool show = std::getenv("ZB_FUZZ_SHOW") != nullptr;
    if (show) std::fputs(fuzzing::buildCase({data, size}).text.c_str(), stderr);
    fuzzing::runCase({data, size});
    return 0;
}
