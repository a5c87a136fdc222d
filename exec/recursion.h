// exec/recursion.h: where the language recurses below the statement loop.
// A user function's body is statements that run from inside an expression,
// so the evaluator calls up into the statement loop; it does that through
// this header and no other. (exec.h offers the same to the folders above.)
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace exec {

// How a statement handler finished.
enum class Flow : std::uint8_t {
    Next,          // at the end of its statement: the loop advances
    Transferred,   // the TextPointer is at the start of a statement
    EndRun,        // END, STOP, the last line: go to the end of run
    Exit,          // BYE: leave for the shell at once
    Restart,       // the program text changed: run from the first line
};

// Runs statements until one ends the run; returns how it ended (EndRun when
// the program ran past its last line).
[[nodiscard]] Flow runStatements(core::Machine& m);

}  // namespace exec
