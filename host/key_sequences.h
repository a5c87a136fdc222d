// host/key_sequences.h: the escape sequences a terminal sends for the keys
// a PC keyboard delivered as extended keys (a 0, then the scan code).
// Internal to host/: the key reader over a terminal uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace host {

struct KeySequence {
    std::string_view bytes;
    std::uint8_t scanCode;
};

// xterm (normal and application cursor mode), VT220 and the Linux console.
inline constexpr KeySequence kKeySequences[] = {
    // Cursor keys and Home/End.
    {"\x1b[A", 0x48}, {"\x1bOA", 0x48},   // Up
    {"\x1b[B", 0x50}, {"\x1bOB", 0x50},   // Down
    {"\x1b[C", 0x4D}, {"\x1bOC", 0x4D},   // Right
    {"\x1b[D", 0x4B}, {"\x1bOD", 0x4B},   // Left
    {"\x1b[H", 0x47}, {"\x1bOH", 0x47}, {"\x1b[1~", 0x47}, {"\x1b[7~", 0x47},   // Home
    {"\x1b[F", 0x4F}, {"\x1bOF", 0x4F}, {"\x1b[4~", 0x4F}, {"\x1b[8~", 0x4F},   // End
    // The editing block.
    {"\x1b[2~", 0x52},   // Insert
    {"\x1b[3~", 0x53},   // Delete
    {"\x1b[5~", 0x49},   // Page Up
    {"\x1b[6~", 0x51},   // Page Down
    // F1-F4: xterm, VT220, Linux console.
    {"\x1bOP", 0x3B}, {"\x1b[11~", 0x3B}, {"\x1b[[A", 0x3B},
    {"\x1bOQ", 0x3C}, {"\x1b[12~", 0x3C}, {"\x1b[[B", 0x3C},
    {"\x1bOR", 0x3D}, {"\x1b[13~", 0x3D}, {"\x1b[[C", 0x3D},
    {"\x1bOS", 0x3E}, {"\x1b[14~", 0x3E}, {"\x1b[[D", 0x3E},
    // F5-F10.
    {"\x1b[15~", 0x3F}, {"\x1b[[E", 0x3F},
    {"\x1b[17~", 0x40},
    {"\x1b[18~", 0x41},
    {"\x1b[19~", 0x42},
    {"\x1b[20~", 0x43},
    {"\x1b[21~", 0x44},
    // Ctrl with the cursor keys (xterm's modifier form).
    {"\x1b[1;5D", 0x73},   // Ctrl-Left
    {"\x1b[1;5C", 0x74},   // Ctrl-Right
    {"\x1b[1;5F", 0x75},   // Ctrl-End
    {"\x1b[6;5~", 0x76},   // Ctrl-Page Down
    {"\x1b[1;5H", 0x77},   // Ctrl-Home
    {"\x1b[5;5~", 0x84},   // Ctrl-Page Up
};

enum class SequenceMatch : std::uint8_t {
    Key,         // a sequence of the table: deliver 0 and its scan code
    Prefix,      // could still become one: wait a moment for the rest
    Unknown,     // a whole control sequence of a key not in the table: drop it
    LoneEscape,  // the Esc key itself
};

struct [[nodiscard]] SequenceResult {
    SequenceMatch match;
    std::size_t length;      // bytes the sequence takes (Key, Unknown)
    std::uint8_t scanCode;   // Key
};

// Bytes waiting at the terminal, the first of them an Esc.
SequenceResult matchKeySequence(std::span<const std::uint8_t> bytes);

}  // namespace host
