// exec/exec.h: statement execution.
// Owns:   the statement table, IfState handling (in Machine::context) and
//         the forward scanner.
// Offers: runStatements, executeStatement, advanceStatement, skipToEnd,
//         findMatchingElse, transferToLine, and the error
//         reporter handleError.
// Raises: BasicError, for every interpreter error; nothing else escapes.
#pragma once

#include <cstdint>

#include "core/errors.h"
#include "core/machine.h"

namespace exec {

// How a statement handler finished.
enum class Flow : std::uint8_t {
    Next,          // at the end of its statement: the loop advances
    Transferred,   // the TextPointer is at the start of a statement
    EndRun,        // END, STOP, the last line: go to the end of run
    Exit,          // BYE: leave for the shell at once
    Restart,       // the program text changed: run from the first line
    Load,          // a program file is open: load it, then run from the first line
    Returned,      // a user function's RETURN: its caller's evaluation goes on
};

using StatementHandler = Flow (*)(core::Machine&);

// Thrown when the run ends (END, STOP, BYE, a program switch, the last line)
// inside a user function's body: the evaluations waiting for the function
// are abandoned, and runStatements returns the flow. The reporter can meet
// it too: a trap's variables may call a function.
struct RunEnded {
    Flow flow;
};

// Runs statements until one ends the run; returns how it ended (EndRun when
// the program ran past its last line), also when the end came inside a user
// function's body.
[[nodiscard]] Flow runStatements(core::Machine& m);
[[nodiscard]] Flow executeStatement(core::Machine& m);

enum class Advance : std::uint8_t { Continue, EndOfProgram };
[[nodiscard]] Advance advanceStatement(core::Machine& m);
// The same step with no regard to THEN and ELSE clauses: for scans over
// statement starts (loop ends, DATA).
[[nodiscard]] Advance advancePlain(core::Machine& m);

enum class ScanResult : std::uint8_t { EndReached, ElseFound };
ScanResult skipToEnd(core::Machine& m);
ScanResult findMatchingElse(core::Machine& m);

// IfState = 0, TextPointer = the first statement of the record.
void transferToRecord(core::Machine& m, std::uint16_t record);
void transferToLine(core::Machine& m, std::uint16_t referenceWord);


// Whether the armed trap takes the error, at the stack level it has now.
[[nodiscard]] bool errorIsTrapped(const core::Machine& m, const core::BasicError& error);

// The error reporter. Returns Transferred when the program's trap took the
// error (the statement loop goes on at the trap's line), else EndRun.
[[nodiscard]] Flow handleError(core::Machine& m, const core::BasicError& error);

// Prints " in Line n " for the line holding StatementStart, after cutting
// the stack back to its mark; nothing when the statement lies in no line.
void reportLine(core::Machine& m);

// What STOP does once its statement is done: a resume frame while the
// program runs, "Stop" and the line on the console, the end of the run.
Flow stopProgram(core::Machine& m);

// Statement handlers shared across files.
Flow endStatement(core::Machine& m);
Flow outOfContext(core::Machine& m);

}  // namespace exec
