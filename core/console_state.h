// core/console_state.h: the character channels' state.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths.
#pragma once

#include <array>
#include <cstdint>

#include "core/text_cache.h"
#include "decimal/decimal.h"

namespace console {

// Character channels.
struct ConsoleState {
    std::uint8_t currentChannel = 0;
    std::uint8_t defaultChannel = 0;
    std::array<std::uint8_t, 16> column{};
    std::array<std::uint8_t, 16> lineCount{};
    std::uint8_t breakDisabled = 0;
    // Set once the console input has ended, so a second wait ends the
    // interpreter instead of spinning.
    bool inputEnded = false;
    // The last read of the auxiliary input found its end (and gave Ctrl-Z).
    bool auxInputEnded = false;
    std::uint8_t pollCountdown = 1;   // statements until the next break poll: the first, then every 64th
    std::uint8_t watchedPollCountdown = 1;   // the same count while a watcher makes every statement poll
    // The number format of the PRINT in progress, and the one every PRINT
    // starts with.
    decimal::NumberFormat currentFormat{0, '#', 0, 0};
    decimal::NumberFormat defaultFormat{0, '#', 0, 0};
};

// What a format text in the program text (PRINT's %...) parsed to, kept by
// its offset: the format, the bytes it took and whether it also became the
// default. A text that names the default (D) depends on more than the text
// and is never kept, nor is one that raised.
struct FormatEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    std::uint16_t taken = 0;
    decimal::NumberFormat format{0, '#', 0, 0};
    bool makesDefault = false;
};
struct FormatCache : core::TextTable<FormatEntry, 256> {};

// The line editor's lasting state: the template the next line starts from,
// the line just finished (parsed in place by INPUT) and the columns of the
// line feeds typed, for backing the cursor up when one is erased.
struct EditorState {
    std::array<std::uint8_t, 256> line{0x0D};
    std::uint8_t lineLength = 0;
    std::array<std::uint8_t, 256> templateText{0x0D};
    std::array<std::uint8_t, 32> columnRing{};
    std::uint8_t ringIndex = 0;
};

}  // namespace console
