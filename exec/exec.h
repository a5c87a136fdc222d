// exec/exec.h: statement execution.
// Owns:   the statement table, IfState handling (in Machine::context) and
//         the forward scanner.
// Offers: runStatements, executeStatement, advanceStatement, skipToEnd,
//         findMatchingElse, transferToLine, pushContextFrame, and the error
//         reporter handleError.
// Raises: BasicError, for every interpreter error; nothing else escapes.
#pragma once

#include <cstdint>

#include "exec/errors.h"
#include "startup/machine.h"

namespace exec {

// How a statement handler finished.
enum class Flow : std::uint8_t {
    Next,          // at the end of its statement: the loop advances
    Transferred,   // the TextPointer is at the start of a statement
    EndRun,        // END, STOP, the last line: go to the end of run
    Exit,          // BYE: leave for the shell at once
    Restart,       // the program text changed: run from the first line
    Load,          // a program file is open: load it, then run from the first line
};

using StatementHandler = Flow (*)(startup::Machine&);

// Runs statements until one ends the run; returns how it ended (EndRun when
// the program ran past its last line).
[[nodiscard]] Flow runStatements(startup::Machine& m);
[[nodiscard]] Flow executeStatement(startup::Machine& m);

enum class Advance : std::uint8_t { Continue, EndOfProgram };
[[nodiscard]] Advance advanceStatement(startup::Machine& m);
// The same step with no regard to THEN and ELSE clauses: for scans over
// statement starts (loop ends, DATA).
[[nodiscard]] Advance advancePlain(startup::Machine& m);

enum class ScanResult : std::uint8_t { EndReached, ElseFound };
ScanResult skipToEnd(startup::Machine& m);
ScanResult findMatchingElse(startup::Machine& m);

// IfState = 0, TextPointer = the first statement of the record.
void transferToRecord(startup::Machine& m, std::uint16_t record);
void transferToLine(startup::Machine& m, std::uint16_t referenceWord);

inline constexpr std::uint8_t kFrameGosub = 2;
inline constexpr std::uint8_t kFrameResume = 3;
void pushContextFrame(startup::Machine& m, std::uint8_t type);
void writeContext(startup::Machine& m, std::uint16_t at);
void readContext(startup::Machine& m, std::uint16_t at);

// The error reporter. Returns Transferred when the program's trap took the
// error (the statement loop goes on at the trap's line), else EndRun.
[[nodiscard]] Flow handleError(startup::Machine& m, const BasicError& error);

// Prints " in Line n " for the line holding StatementStart, after cutting
// the stack back to its mark; nothing when the statement lies in no line.
void reportLine(startup::Machine& m);

// What STOP does once its statement is done: a resume frame while the
// program runs, "Stop" and the line on the console, the end of the run.
Flow stopProgram(startup::Machine& m);

// Statement handlers shared across files.
Flow endStatement(startup::Machine& m);
Flow outOfContext(startup::Machine& m);

}  // namespace exec
