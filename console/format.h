// console/format.h: the number formats of PRINT.
// Owns:   Machine::console.currentFormat and defaultFormat.
// Offers: parseFormatText, parseProgramFormat, takeKeptFormat, resetPrintFormat, kFormatTextLimit.
// Raises: "Out of Bounds" and "Format" for a bad format text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/machine.h"

namespace console {

// The most bytes of a string value that are read as a format text.
inline constexpr std::uint8_t kFormatTextLimit = 20;

// Parses a format text (a CR or the span's end ends it) into CurrentFormat;
// returns how many bytes it took.
std::size_t parseFormatText(core::Machine& m, std::span<const std::uint8_t> text);
// The same for a format text that stands in the program text at offset (the
// statement's end, at the latest the line's CR, stops the parser): its parse
// is kept by the offset, with the text caches.
std::size_t parseProgramFormat(core::Machine& m, std::uint16_t offset);
// A format text kept for the TextPointer, applied as parsing it would and
// stepped over; false when none is kept there.
[[nodiscard]] bool takeKeptFormat(core::Machine& m);

// Flags 0 and the free kind, for CurrentFormat and DefaultFormat; width and
// decimals stay as they are.
void resetPrintFormat(core::Machine& m);

}  // namespace console
