// core/run_state.h: the start-up and run cycle's state.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths.
#pragma once

#include <cstdint>

namespace startup {

// Start-up and run-cycle state.
struct RunState {
    std::uint16_t pendingCommandLine = 0;
    std::uint16_t commandText = 0;
    bool autorunPending = true;
    std::uint8_t lastError = 1;
    bool programRunning = false;
    std::uint8_t keepVariables = 0;
    bool mergeMode = false;
    std::uint16_t loadAddress = 0x030B;
    bool functionsRegistered = false;
    bool finalFlush = false;
    std::uint8_t dosVersion = 3;
    int exitStatus = 0;               // 1 once a run ended with an untrapped error
};

}  // namespace startup
