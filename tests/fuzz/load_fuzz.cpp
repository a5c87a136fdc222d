// libFuzzer entry: arbitrary bytes as a program file.
#include "fuzz/load_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static host::FakeHost host;
    fuzzing::loadImage(host, data, size);
    return 0;
}
