// files/files.h: file names, drives, program files, and the file channels.
// Owns:   Machine::files; NameFCB, the file control block at 0x5C of the
//         base page copy in the data segment.
// Offers: parseFileName, currentDrive, selectDrive, openProgramFile,
//         readProgramFile; putFileChar, flushAll, resetFileTables.
// Raises: "File", "Type", "Memory Full", "Out of Bounds", "Disk".
#pragma once

#include <cstdint>
#include <span>

#include "core/machine.h"
#include "host/host.h"

namespace files {

inline constexpr std::uint16_t kNameFcb = 0x5C;   // data-segment offset
inline constexpr std::size_t kNameTextLimit = 16;

// Fills the FCB at data-segment offset `fcb` from a name text; the text ends
// at a CR or at the end of the span.
void parseFileName(core::Machine& m, std::span<const std::uint8_t> text, std::uint16_t fcb);
[[nodiscard]] host::DosName fcbName(const core::Machine& m, std::uint16_t fcb);

[[nodiscard]] std::uint8_t currentDrive(core::Machine& m);
void selectDrive(core::Machine& m, std::uint8_t drive);

enum class Opened : std::uint8_t { No, Yes };
// The first word of the text names the program; "ZBA" is supplied.
[[nodiscard]] Opened openProgramFile(core::Machine& m, std::span<const std::uint8_t> text);
// Reads the opened program file into the program segment at loadOffset.
void readProgramFile(core::Machine& m, std::uint16_t loadOffset);

// Channel side; the buffer pool joins later.
// Makes channel 8-15 the channel of text I/O; "File" when no file is open on it.
void selectTextChannel(core::Machine& m, std::uint8_t channel);
void putFileChar(core::Machine& m, std::uint8_t channel, std::uint8_t c);
void flushAll(core::Machine& m);
void resetFileTables(core::Machine& m);

}  // namespace files
