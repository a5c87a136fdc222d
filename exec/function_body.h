// exec/function_body.h: the one way from an expression back into the
// statement loop, taken by a user-function call (expr/user_function.cpp).
// Offers: runFunctionBody.
// Raises: whatever the body raises and does not trap itself.
#pragma once

#include "core/machine.h"

namespace exec {

// Runs the body of the user function whose frame the call has just pushed
// (its type byte at Machine::expr.callFrame), from the TextPointer at the
// definition: a one-line body from its '=', a multi-line one from the end of
// its DEF statement. Returns once the function's RETURN has left the value
// where the frame began and put the caller's context back; an end of the run
// inside the body leaves by exec::RunEnded instead.
void runFunctionBody(core::Machine& m);

}  // namespace exec
