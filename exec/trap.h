// exec/trap.h: the program's error trap.
// Owns:   the trap fields of Machine::context (TrapPosition, TrapLevel,
//         TrapContext).
// Offers: fireTrap (used by the reporter), the TRAP statement.
#pragma once

#include <cstdint>

#include "exec/exec.h"

namespace exec {

// Hands an error to the armed trap: control goes to its line with the stack
// cut back to where the trap was armed.
[[nodiscard]] Flow fireTrap(core::Machine& m, std::uint8_t code);

// TRAP; TRAP line [, variable [, variable]]; TRAP # n.
Flow trapStatement(core::Machine& m);

}  // namespace exec
