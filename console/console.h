// console/console.h: character channels and the device layer.
// Owns:   Machine::console (current and default channel, per-channel column
//         and line counts, BreakDisabled).
// Offers: deviceOut, deviceIn, putChar, newLine, freshLine, tabTo, beep,
//         printText, printCharacters, pollKey, waitKey, readKey, breakPoll.
// Raises: the break path (BasicError with ErrorOrigin::BreakKey) from
//         breakPoll and readKey; file-channel errors from putChar.
#pragma once

#include <cstdint>
#include <string_view>

#include "startup/machine.h"

namespace console {

void deviceOut(startup::Machine& m, std::uint8_t channel, std::uint8_t c);
[[nodiscard]] std::uint8_t deviceIn(startup::Machine& m, std::uint8_t channel);

void putChar(startup::Machine& m, std::uint8_t c);
void newLine(startup::Machine& m);
void freshLine(startup::Machine& m);
void tabTo(startup::Machine& m, std::uint8_t column);
void beep(startup::Machine& m);
// Fixed texts: after each LF a CR is written too.
void printText(startup::Machine& m, std::string_view text);
// String values: written as they are.
void printCharacters(startup::Machine& m, const std::uint8_t* bytes, std::size_t count);
void printUnsigned(startup::Machine& m, std::uint32_t value);

// The console's input (a pipe or file) has ended, or the line editor met
// the end of the auxiliary input: the program is stopped as by Ctrl-C the
// first time; asked again, the interpreter leaves.
[[noreturn]] void inputEnded(startup::Machine& m);

// 0 when no key is waiting.
[[nodiscard]] std::uint8_t pollKey(startup::Machine& m);
[[nodiscard]] std::uint8_t waitKey(startup::Machine& m);
[[nodiscard]] std::uint8_t readKey(startup::Machine& m, std::uint8_t channel);

// Asking a terminal for a key is a system call, and even a stream's Ctrl-C
// (a SIGINT) costs a virtual call and an atomic exchange; a person cannot
// tell whether it is asked before every statement or every 64th. The count
// is inline, in the statement loop; the asking is not.
void pollBreakKey(startup::Machine& m);
inline void breakPoll(startup::Machine& m) {
    if (m.console.breakDisabled != 0) return;
    if (--m.console.pollCountdown != 0) [[likely]] return;
    m.console.pollCountdown = 64;
    pollBreakKey(m);
}

}  // namespace console
