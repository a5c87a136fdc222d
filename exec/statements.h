// exec/statements.h: the statement table and the handlers it names.
// Every statement's body lives in exec/, in the stmt_<area>.cpp of its area;
// the subsystems offer the operations the bodies are made of.
#pragma once

#include <array>

#include "exec/exec.h"
#include "program/tokens.h"

namespace exec {

struct StatementEntry {
    program::Token token;
    StatementHandler run;
};

extern const std::array<StatementEntry, program::kTokenCount> kStatementTable;

// The statement loop itself: runs statements until a handler ends the run
// or returns from the user function whose body it runs (Flow::Returned).
[[nodiscard]] Flow statementLoop(core::Machine& m);

// A statement that begins with a variable name (exec/stmt_assign.cpp).
Flow assignmentStatement(core::Machine& m);

Flow stopStatement(core::Machine& m);
Flow remStatement(core::Machine& m);
Flow byeStatement(core::Machine& m);
Flow gotoStatement(core::Machine& m);
Flow noStatement(core::Machine& m);

// PRINT and ? (exec/stmt_print.cpp).
Flow printStatement(core::Machine& m);

// Jumps and subroutines (exec/stmt_jump.cpp).
Flow gosubStatement(core::Machine& m);
Flow returnStatement(core::Machine& m);
Flow localStatement(core::Machine& m);
Flow onStatement(core::Machine& m);
Flow ifStatement(core::Machine& m);
// The rest of IF once its condition is read: THEN and the clause it picks.
Flow ifClause(core::Machine& m, bool holds);
// The same from just after THEN.
Flow thenClause(core::Machine& m, bool holds);
// User functions (exec/stmt_function.cpp). RETURN met a function frame
// (type 5) or a function's local frame (type 7) whose type byte lies just
// below `frameTop`.
Flow defStatement(core::Machine& m);
Flow returnFromFunction(core::Machine& m, std::uint16_t frameTop);
// Puts back the variables saved in the item list of a LOCAL or function
// frame whose type byte lies at `typeByte`; returns the offset of the zero
// word that ends the list (the lowest byte of a LOCAL frame).
std::uint16_t restoreSavedItems(core::Machine& m, std::uint16_t typeByte);

// Loops (exec/stmt_loop.cpp).
Flow forStatement(core::Machine& m);
Flow whileStatement(core::Machine& m);
Flow nextStatement(core::Machine& m);
Flow exitStatement(core::Machine& m);

// DATA, READ, RESTORE (exec/stmt_data.cpp).
Flow dataStatement(core::Machine& m);
Flow readStatement(core::Machine& m);
Flow restoreStatement(core::Machine& m);
// The form of RESTORE that names variables.
Flow restoreVariables(core::Machine& m);
// The next READ searches from the line the reference designates.
void restoreDataToLine(core::Machine& m, std::uint16_t reference);

// Typed input (exec/stmt_input.cpp).
Flow inputStatement(core::Machine& m);
Flow editStatement(core::Machine& m);
// Variable statements (exec/stmt_vars.cpp).
Flow dimStatement(core::Machine& m);
Flow swapStatement(core::Machine& m);
Flow bitsStatement(core::Machine& m);
Flow lenStatement(core::Machine& m);
Flow callStatement(core::Machine& m);

// Program switching (exec/stmt_switch.cpp).
Flow chainStatement(core::Machine& m);
Flow mergeStatement(core::Machine& m);
Flow deleteStatement(core::Machine& m);

// The machine and the settings (exec/stmt_machine.cpp).
Flow outStatement(core::Machine& m);
Flow pokeStatement(core::Machine& m);
Flow peekStatement(core::Machine& m);
Flow segmentStatement(core::Machine& m);
Flow systemStatement(core::Machine& m);

// File statements (exec/stmt_files.cpp).
Flow openStatement(core::Machine& m);
Flow closeStatement(core::Machine& m);
Flow writeStatement(core::Machine& m);
// READ with '#' after it.
Flow readFileStatement(core::Machine& m);
Flow createStatement(core::Machine& m);
Flow eraseStatement(core::Machine& m);
Flow renameStatement(core::Machine& m);
Flow fileStatement(core::Machine& m);
Flow nomarkStatement(core::Machine& m);
Flow dirStatement(core::Machine& m);

// A statement whose handler is not in this build yet.
Flow unavailableStatement(core::Machine& m);

}  // namespace exec
