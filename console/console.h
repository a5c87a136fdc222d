// console/console.h: character channels and the device layer.
// Owns:   Machine::console (current and default channel, per-channel column
//         and line counts, BreakDisabled).
// Offers: deviceOut, deviceOutBytes, deviceIn, putChar, newLine, freshLine,
//         tabTo, beep, printText, printCharacters, printPrintable, pollKey,
//         waitKey, readKey, breakPoll.
// Raises: the break path (BasicError with ErrorOrigin::BreakKey) from
//         breakPoll and readKey; file-channel errors from putChar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/machine.h"

namespace console {

void deviceOut(core::Machine& m, std::uint8_t channel, std::uint8_t c);
// Inline: a PRINT's every number and string comes through here.
inline void deviceOutBytes(core::Machine& m, std::uint8_t channel, std::span<const std::uint8_t> bytes) {
    switch (channel & 7) {
    case 1: m.host.printerWriteBytes(bytes); break;
    case 2: m.host.auxWriteBytes(bytes); break;
    default: m.host.consoleWriteBytes(bytes); break;
    }
}
[[nodiscard]] std::uint8_t deviceIn(core::Machine& m, std::uint8_t channel);

void putChar(core::Machine& m, std::uint8_t c);
void newLine(core::Machine& m);
void freshLine(core::Machine& m);
void tabTo(core::Machine& m, std::uint8_t column);
void beep(core::Machine& m);
// Fixed texts: after each LF a CR is written too.
void printText(core::Machine& m, std::string_view text);
// String values: written as they are.
void printCharacters(core::Machine& m, const std::uint8_t* bytes, std::size_t count);
// Characters known to be at or above the space, such as a number's text:
// each moves the column by one, so they go to the device as one run.
void printPrintable(core::Machine& m, const std::uint8_t* bytes, std::size_t count);
void printUnsigned(core::Machine& m, std::uint32_t value);

// The console's input (a pipe or file) has ended, or the line editor met
// the end of the auxiliary input: the program is stopped as by Ctrl-C the
// first time; asked again, the interpreter leaves.
[[noreturn]] void inputEnded(core::Machine& m);

// 0 when no key is waiting.
[[nodiscard]] std::uint8_t pollKey(core::Machine& m);
[[nodiscard]] std::uint8_t waitKey(core::Machine& m);
[[nodiscard]] std::uint8_t readKey(core::Machine& m, std::uint8_t channel);

// Asking a terminal for a key is a system call, and even a stream's Ctrl-C
// (a SIGINT) costs a virtual call and an atomic exchange; a person cannot
// tell whether it is asked before every statement or every 64th. The count
// is inline, in the statement loop; the asking is not.
// The slow path also serves a statement watcher, which keeps the count at
// one so that it sees every statement.
void pollBreakKey(core::Machine& m);
inline void breakPoll(core::Machine& m) {
    if (--m.console.pollCountdown != 0) [[likely]] return;
    pollBreakKey(m);
}
// Installs (or, with null, removes) the watcher from the next statement on.
void watchStatements(core::Machine& m, core::StatementWatcher* watcher);

}  // namespace console
