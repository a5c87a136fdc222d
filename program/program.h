// program/program.h: the program text in the program segment.
// Owns:   Machine::program (TextPointer, ProgramEnd, ReferencesLinked) and
//         the segment's layout: header words, the merge scratch record, the
//         line records from 0x010B and the end marker.
// Offers: clearProgram; line searches; line references (read, resolve,
//         link, unlink); the end-of-statement test; the loader (check,
//         unscramble, convert, put in order) in program/loader.cpp;
//         program switching: preparing, opening, deleting lines
//         (program/switching.cpp).
// Raises: "Line#", "Loading", "Translator", "Memory Full", "File", "Type".
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/bytes.h"
#include "core/machine.h"
#include "memory/words.h"
#include "program/tokens.h"

namespace program {

inline constexpr std::uint16_t kProgramEndWord = 0x0002;
inline constexpr std::uint16_t kResidentStartWord = 0x0004;
inline constexpr std::uint16_t kScratchRecord = 0x0008;
inline constexpr std::uint16_t kNameText = 0x000B;
inline constexpr std::uint16_t kLineStart = 0x010A;     // a CR before the first record
inline constexpr std::uint16_t kFirstRecord = 0x010B;
inline constexpr std::uint16_t kFirstStatement = kFirstRecord + 3;
inline constexpr std::uint16_t kLoadOffset = 0x030B;    // a fresh program is read here
inline constexpr std::uint8_t kEndMarker = 0x01;
inline constexpr std::uint8_t kCR = 0x0D;
inline constexpr std::uint8_t kSeparator = '\\';
inline constexpr std::uint8_t kCloseBracket = ']';
// Marks a word item (WRITE, READ #, POKE, PEEK) and CHAIN's keep-all.
inline constexpr std::uint8_t kAtSign = '@';
inline constexpr std::uint8_t kLineRef = tokenByte(Token::LineRef);
inline constexpr std::uint8_t kUnresolvedRef = tokenByte(Token::UnresolvedLineRef);
inline constexpr std::uint8_t kElse = tokenByte(Token::Else);
inline constexpr std::uint8_t kRem = tokenByte(Token::Rem);

// ---- the writers of the text ----
// Every write to the program text goes through these (the loader's bulk
// writes call textChanged when they are done), so that each one starts a new
// generation of the text and no cache of it outlives the write.

inline void textChanged(core::Machine& m) {
    if (++m.program.textGeneration == 0) [[unlikely]]
        m.forgetTextCaches();
}
inline void setText(core::Machine& m, std::uint16_t offset, std::uint8_t value) {
    m.memory.programBytes()[offset] = value;
    textChanged(m);
}
inline void setTextWord(core::Machine& m, std::uint16_t offset, std::uint16_t value) {
    memory::storeWord(m.memory.programBytes() + offset, value);
    textChanged(m);
}

// A byte that ends a statement can never be a name's attribute byte; the
// scanners rely on this to see the end of a print format item whose last
// character is a letter, which carries no attribute byte.
[[nodiscard]] constexpr bool endsStatement(std::uint8_t b) {
    return b == kCR || b == kSeparator || b == kCloseBracket || b == kElse;
}

void setProgramEnd(core::Machine& m, std::uint16_t end);
void clearProgram(core::Machine& m);

[[nodiscard]] inline bool atEndOfStatement(const core::Machine& m) {
    return endsStatement(m.text(m.program.textPointer));
}

enum class LineSearch : std::uint8_t { Found, NotFound, PastEnd };
struct [[nodiscard]] LineFound {
    LineSearch result;
    std::uint16_t record;   // the record, the first greater one, or the end marker
};
[[nodiscard]] LineFound findLine(const core::Machine& m, std::uint16_t number);

// The line whose record holds position p (p == record end counts as inside).
[[nodiscard]] std::optional<std::uint16_t> lineContaining(const core::Machine& m, std::uint16_t position);

// At the TextPointer: a 0x9A and its word, taken; nothing otherwise.
// With the TextPointer at a 0x9A: its word, taken with it.
[[nodiscard]] inline std::uint16_t takeLineReference(core::Machine& m) {
    const std::uint16_t p = m.program.textPointer;
    m.program.textPointer = static_cast<std::uint16_t>(p + 3);
    return m.textWord(static_cast<std::uint16_t>(p + 1));
}
[[nodiscard]] inline bool atLineReference(const core::Machine& m) { return m.text(m.program.textPointer) == kLineRef; }
[[nodiscard]] inline std::optional<std::uint16_t> readLineReference(core::Machine& m) {
    if (!atLineReference(m)) return std::nullopt;
    return takeLineReference(m);
}
// The record a reference word designates.
[[nodiscard]] std::uint16_t resolveLineReference(const core::Machine& m, std::uint16_t word);

void linkProgram(core::Machine& m);
void unlinkProgram(core::Machine& m);

// ---- loading (program/loader.cpp) ----
// Reads, unscrambles, checks and converts the opened program file; the text
// is appended at ProgramEnd.
void loadProgramFile(core::Machine& m);
// Checks records from p up to the limit; returns the end marker's offset.
std::uint16_t checkRecords(core::Machine& m, std::uint16_t p, std::uint32_t limit);
void putLinesInOrder(core::Machine& m);

// ---- program switching (program/switching.cpp) ----
enum class SwitchKind : std::uint8_t { Chain, Merge };
// Where the file will be read and whether it is appended; the text unlinked,
// LastError cleared, every file flushed.
void beginProgramSwitch(core::Machine& m, SwitchKind kind);
// Opens the program file a name text designates: "File" for an empty name
// or a file that cannot be opened, "Type" for a name with an extension.
void openSwitchedProgram(core::Machine& m, std::span<const std::uint8_t> name);
// Closes the opened program file when the switch fails before its load.
void abandonSwitchedProgram(core::Machine& m);
// Removes the records from first up to end (the next record or the end
// marker) and moves what follows down over them.
void deleteLines(core::Machine& m, std::uint16_t first, std::uint16_t end);

}  // namespace program
