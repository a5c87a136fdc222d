// startup/startup.h: start-up, the run cycle and the exit.
// Owns:   Machine::run (the command line, LastError, ProgramRunning,
//         KeepVariables, MergeMode, LoadAddress).
// Offers: runInterpreter: from the shell's command tail to the exit status;
//         registerFunctions, the run's first step after linking.
// Raises: from registerFunctions, "Syntax" and "Double FN Def".
#pragma once

#include <string_view>

#include "core/machine.h"

namespace startup {

inline constexpr std::size_t kCommandTailLimit = 127;
inline constexpr std::uint16_t kCommandTail = 0x0080;   // in the base page copy
inline constexpr std::uint16_t kDefaultNameText = 0x0100;

struct StartOptions {
    std::string_view commandTail;   // the program name and the words after it
    std::uint16_t memoryKilobytes = 640;
};

// Records where each user function is defined (a DEF that begins a line),
// once per program and variable set.
void registerFunctions(core::Machine& m);

// Runs the named program (or AUTORUN) to its end; returns the exit status.
[[nodiscard]] int runInterpreter(core::Machine& m, const StartOptions& options);

}  // namespace startup
