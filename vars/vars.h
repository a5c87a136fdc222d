// vars/vars.h: the variable table in the variables block.
// Owns:   Machine::vars (creation marks, FillCharacter) and the table's
//         layout: 52 chain heads from offset 2, entries from offset 106.
// Offers: clearVariables, rollBackCreation, clearFunctionDefinitions,
//         registerFunctions.
#pragma once

#include <cstdint>

#include "startup/machine.h"

namespace vars {

inline constexpr std::uint16_t kChainHeads = 2;
inline constexpr std::uint16_t kFirstEntry = 106;

void clearVariables(startup::Machine& m);
void rollBackCreation(startup::Machine& m);
// Forget every user function's definition (the program text changed).
void clearFunctionDefinitions(startup::Machine& m);
// Record where each user function is defined, once per program.
void registerFunctions(startup::Machine& m);

}  // namespace vars
