// core/program_state.h: the program text's position and linking.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths.
#pragma once

#include <cstdint>

namespace program {

// Program text position and linking.
struct ProgramState {
    std::uint16_t textPointer = 0;
    std::uint16_t programEnd = 0x010B;
    bool referencesLinked = false;
};

}  // namespace program
