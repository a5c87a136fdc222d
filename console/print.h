// console/print.h: PRINT and the channel selection it shares with INPUT and
// DIR.
// Owns:   Machine::console.currentFormat and defaultFormat.
// Offers: selectChannel, printStatement, printItems, parseFormatText,
//         resetPrintFormat.
// Raises: "Out of Bounds", "File", "Format", and the expression errors.
#pragma once

#include <cstdint>
#include <span>

#include "exec/exec.h"
#include "core/machine.h"

namespace console {

enum class CommaTaken : std::uint8_t { No, Yes };
struct [[nodiscard]] ChannelChoice {
    std::uint8_t channel;
    CommaTaken comma;
};
ChannelChoice selectChannel(core::Machine& m);

// Both print tokens.
exec::Flow printStatement(core::Machine& m);

// The format text after '%': from the program text at the TextPointer, or
// from a string expression when one stands there.
void formatItem(core::Machine& m);
// Parses a format text (a CR or the span's end ends it) into CurrentFormat;
// returns how many bytes it took.
std::size_t parseFormatText(core::Machine& m, std::span<const std::uint8_t> text);

// Flags 0 and the free kind, for CurrentFormat and DefaultFormat; width and
// decimals stay as they are.
void resetPrintFormat(core::Machine& m);

}  // namespace console
