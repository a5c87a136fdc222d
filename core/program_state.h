// core/program_state.h: the program text's position and linking.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths.
#pragma once

#include <cstdint>

#include "core/text_cache.h"

namespace program {

// Program text position and linking.
struct ProgramState {
    std::uint16_t textPointer = 0;
    std::uint16_t programEnd = 0x010B;
    bool referencesLinked = false;
    // Bumped by every write to the text (core/text_cache.h).
    std::uint32_t textGeneration = core::kFirstTextGeneration;
};

}  // namespace program
