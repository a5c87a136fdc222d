// exec/statements.h: the statement table and the handlers it names.
// Handlers live beside the subsystem whose state they change; this header
// only gathers their names for the table in exec/statements.cpp.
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

// A statement that begins with a variable name.
Flow assignmentStatement(startup::Machine& m);

Flow stopStatement(startup::Machine& m);
Flow remStatement(startup::Machine& m);
Flow byeStatement(startup::Machine& m);
Flow gotoStatement(startup::Machine& m);
Flow noStatement(startup::Machine& m);

// Jumps and subroutines (exec/stmt_jump.cpp).
Flow gosubStatement(startup::Machine& m);
Flow returnStatement(startup::Machine& m);
Flow localStatement(startup::Machine& m);
Flow onStatement(startup::Machine& m);
Flow ifStatement(startup::Machine& m);
// RETURN met a function frame (type 5) or a function's local frame (type 7)
// whose type byte lies just below `frameTop`.
Flow returnFromFunction(startup::Machine& m, std::uint16_t frameTop);
// Puts back the variables saved in the item list of a LOCAL or function
// frame whose type byte lies at `typeByte`; returns the offset of the zero
// word that ends the list (the lowest byte of a LOCAL frame).
std::uint16_t restoreSavedItems(startup::Machine& m, std::uint16_t typeByte);

// Loops (exec/stmt_loop.cpp).
Flow forStatement(startup::Machine& m);
Flow whileStatement(startup::Machine& m);
Flow nextStatement(startup::Machine& m);
Flow exitStatement(startup::Machine& m);

// DATA, READ, RESTORE (exec/stmt_data.cpp).
Flow dataStatement(startup::Machine& m);
Flow readStatement(startup::Machine& m);
Flow restoreStatement(startup::Machine& m);
// The form of RESTORE that names variables.
Flow restoreVariables(startup::Machine& m);
// The next READ searches from the line the reference designates.
void restoreDataToLine(startup::Machine& m, std::uint16_t reference);
// Variable statements (exec/stmt_vars.cpp).
Flow dimStatement(startup::Machine& m);
Flow swapStatement(startup::Machine& m);
Flow bitsStatement(startup::Machine& m);
Flow lenStatement(startup::Machine& m);
Flow callStatement(startup::Machine& m);

// File statements (exec/stmt_files.cpp).
Flow openStatement(startup::Machine& m);
Flow closeStatement(startup::Machine& m);
Flow writeStatement(startup::Machine& m);
// READ with '#' after it.
Flow readFileStatement(startup::Machine& m);
Flow createStatement(startup::Machine& m);
Flow eraseStatement(startup::Machine& m);
Flow renameStatement(startup::Machine& m);
Flow fileStatement(startup::Machine& m);
Flow nomarkStatement(startup::Machine& m);
Flow dirStatement(startup::Machine& m);
// INPUT's items once its channel is a file channel (8-15): each a string
// variable, after an optional prompt that is evaluated and dropped.
Flow inputFromFile(startup::Machine& m);
Flow inputStatement(startup::Machine& m);

// A statement whose handler is not in this build yet.
Flow unavailableStatement(startup::Machine& m);

}  // namespace exec
