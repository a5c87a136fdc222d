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
// A statement whose handler is not in this build yet.
Flow unavailableStatement(startup::Machine& m);

}  // namespace exec
