// files/files.h: file names, drives, program files, the file channels over
// the buffer pool, typed records and text lines.
// Owns:   Machine::files; NameFCB, the file control block at 0x5C of the
//         base page copy in the data segment; the file record table at
//         kFileRecords in the data segment.
// Offers: names and drives: parseFileName, fcbName, currentDrive,
//         selectDrive, openProgramFile, readProgramFile;
//         channels: selectFileChannel, openChannel, the byte operations,
//         placeMark, syncSize, syncAllSizes, flushFile, flushAll,
//         closeChannel, resetFileTables, setFileSize, releaseBuffers;
//         records: writeNumberRecord, readNumberRecord, writeStringRecord,
//         readStringRecord, recordType, readTextLine;
//         settings: setMarkByte, setNumberRecordDigits.
// Raises: "File", "Type", "Memory Full", "Out of Bounds", "Disk".
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decimal/decimal.h"
#include "host/host.h"
#include "core/machine.h"
#include "host/host.h"

namespace files {

inline constexpr std::uint16_t kNameFcb = 0x5C;   // data-segment offset
inline constexpr std::size_t kNameTextLimit = 16;
inline constexpr std::uint8_t kChannelCount = 16;
inline constexpr std::uint8_t kFirstFileChannel = 8;

// The file record table: 16 records of 0x2C bytes in the data segment. The
// first 0x25 bytes of a record are a DOS file control block.
inline constexpr std::uint16_t kFileRecords = 0x0400;
inline constexpr std::uint16_t kFileRecordSize = 0x2C;
inline constexpr std::uint16_t kRecordModified = 0x25;
inline constexpr std::uint16_t kRecordAllocatedEnd = 0x26;
inline constexpr std::uint16_t kRecordLogicalSize = 0x28;
inline constexpr std::uint16_t kRecordFileSize = 0x10;
inline constexpr std::uint16_t kRecordRandom = 0x21;

// ---- names and drives (files/names.cpp) ----

// Fills the FCB at data-segment offset `fcb` from a name text; the text ends
// at a CR or at the end of the span.
void parseFileName(core::Machine& m, std::span<const std::uint8_t> text, std::uint16_t fcb);
[[nodiscard]] host::DosName fcbName(const core::Machine& m, std::uint16_t fcb);
// A directory listing's extension filter, by the rules of a name's fields:
// at most 3 characters, upper case, space-filled; "File" for wildcards.
void parseExtensionField(std::span<const std::uint8_t> text, std::array<std::uint8_t, 3>& field);
// Whether a directory search finds a file of the FCB's name.
[[nodiscard]] bool fileExists(core::Machine& m, std::uint16_t fcb);

[[nodiscard]] std::uint8_t currentDrive(core::Machine& m);
void selectDrive(core::Machine& m, std::uint8_t drive);

enum class Opened : std::uint8_t { No, Yes };
// The first word of the text names the program; "ZBA" is supplied.
[[nodiscard]] Opened openProgramFile(core::Machine& m, std::span<const std::uint8_t> text);
// Reads the opened program file into the program segment at loadOffset.
void readProgramFile(core::Machine& m, std::uint16_t loadOffset);

// ---- channels and the buffer pool (files/channels.cpp) ----

enum class ChannelState : std::uint8_t { Closed, Open };
// n of 16 or more: "Out of Bounds"; FileChannel := n.
ChannelState selectFileChannel(core::Machine& m, std::uint16_t channel);
// selectFileChannel, and "File" when the channel holds no open file.
void requireOpenChannel(core::Machine& m, std::uint16_t channel);
[[nodiscard]] bool channelOpen(const core::Machine& m, std::uint8_t channel);

// Opens the file NameFCB names on the channel ("File" if the channel is open
// or the file missing); channels on one file share its record.
void openChannel(core::Machine& m, std::uint8_t channel);

// Byte access at FileChannel's position.
[[nodiscard]] std::uint8_t peekByte(core::Machine& m);
[[nodiscard]] std::uint8_t readByte(core::Machine& m);
void putByte(core::Machine& m, std::uint8_t b);
void storeByte(core::Machine& m, std::uint8_t b);
void writeBytes(core::Machine& m, std::span<const std::uint8_t> bytes);
// Into host memory (the caller copies on into the variables block).
void readBytes(core::Machine& m, std::span<std::uint8_t> into);
void skipBytes(core::Machine& m, std::uint32_t n);
void setPosition(core::Machine& m, std::uint32_t position);
[[nodiscard]] std::uint32_t channelPosition(const core::Machine& m, std::uint8_t channel);
[[nodiscard]] std::uint32_t logicalSize(const core::Machine& m, std::uint8_t channel);
// The logical size as the next syncAllSizes would raise it, leaving the
// channels' written flags for that to clear.
[[nodiscard]] std::uint32_t dataEnd(const core::Machine& m, std::uint8_t channel);

// The bytes from FileChannel's position to the end of its block or to the
// position `limit`, whichever comes first, read in place; valid until the
// position leaves the block.
[[nodiscard]] std::span<const std::uint8_t> bytesInBlock(core::Machine& m, std::uint32_t limit);

// FileChannel's attached block at its position, when the n bytes from
// there lie inside the block short of its last byte, so that stepping over
// them keeps the buffer; null elsewhere (the general byte paths take those).
// The hot path of records and marks.
inline constexpr std::uint32_t kBlockBytes = 512;
[[gnu::always_inline]] inline std::uint8_t* heldBytes(core::Machine& m, std::size_t n) {
    const ChannelEntry& c = m.files.channels[m.files.fileChannel & 15];
    const std::uint32_t offset = c.position & (kBlockBytes - 1);
    if ((c.flags & kBufferAttached) == 0 || offset + n >= kBlockBytes) [[unlikely]]
        return nullptr;
    return m.space.data(m.memory.bufferBase() + std::uint32_t{c.attachedBuffer} * kBlockBytes) + offset;
}
// After n bytes were stored at heldBytes(m, n) (stored: true) or read from
// there: the buffer dirty and the channel written, the position past them.
[[gnu::always_inline]] inline void stepHeld(core::Machine& m, std::size_t n, bool stored) {
    ChannelEntry& c = m.files.channels[m.files.fileChannel & 15];
    if (stored) {
        m.files.slots[c.attachedBuffer].dirty = 1;
        c.written = 1;
    }
    c.position += static_cast<std::uint32_t>(n);
}

// The mark byte after the data just written, unless marks are off.
void placeMark(core::Machine& m);
// A character PRINT writes to file channel 8-15, with its mark; nothing
// when the channel holds no open file.
void putFileChar(core::Machine& m, std::uint8_t channel, std::uint8_t c);
// putFileChar of CR and then LF at once where both and the mark after them
// fall inside the attached block (or the channel holds no open file): true;
// false, with nothing done, elsewhere.
[[nodiscard]] bool putFileLineEnd(core::Machine& m, std::uint8_t channel);
// putFileChar of the first of count bytes at once, as many as have their
// mark inside the attached block (all of them when the channel holds no open
// file); returns how many. The rest are the caller's, one by one.
[[nodiscard]] std::size_t putFileRun(core::Machine& m, std::uint8_t channel, const std::uint8_t* bytes,
                                     std::size_t count);

void syncSize(core::Machine& m, std::uint8_t channel);
void syncAllSizes(core::Machine& m);
void flushFile(core::Machine& m, std::uint8_t channel);
void flushAll(core::Machine& m);
void closeChannel(core::Machine& m, std::uint8_t channel);
// Every open channel, 15 down to 0.
void closeAllChannels(core::Machine& m);
// Closes every channel whose file has the FCB's drive, name and extension.
void closeChannelsOn(core::Machine& m, std::uint16_t fcb);
void resetFileTables(core::Machine& m);
// FILE SIZE(n) = s: the next flush cuts or extends the disk file to s.
void setFileSize(core::Machine& m, std::uint8_t channel, std::uint32_t size);
// Buffers from..to-1 are given up (the pool shrinks): written back, freed.
void releaseBuffers(core::Machine& m, std::uint16_t from, std::uint16_t to);

// "Disk", with the end-of-run rule: during the final flush the data of the
// failing file (the record given, else FileChannel's) are given up first, so
// the flush that runs again after the report cannot fail on them forever.
[[noreturn]] void raiseDisk(core::Machine& m, std::uint16_t record = 0);

// ---- typed records and text lines (files/records.cpp) ----

void writeNumberRecord(core::Machine& m, const decimal::Decimal& value);
[[nodiscard]] decimal::Decimal readNumberRecord(core::Machine& m);
void writeStringRecord(core::Machine& m, std::span<const std::uint8_t> characters);
// The record's length after its type byte; "Type" when the next record is no
// string. The characters follow at the position.
[[nodiscard]] std::uint16_t readStringHeader(core::Machine& m);
// What TYP reports for the channel: 0 end of data, 1 string, 2 number, 3
// anything else.
[[nodiscard]] std::uint8_t recordType(core::Machine& m, std::uint8_t channel);

// One text line from FileChannel, as INPUT from a file reads it; returns its
// length (at most 256; the rest of a longer line is read next).
inline constexpr std::size_t kLineLimit = 256;
[[nodiscard]] std::size_t readTextLine(core::Machine& m, std::array<std::uint8_t, kLineLimit>& into);

// ---- settings ----

void setMarkByte(core::Machine& m, std::uint8_t value);
// SYSTEM(11) = digits; "Out of Bounds" when no record size 2-10 results.
void setNumberRecordDigits(core::Machine& m, std::uint8_t digits);

}  // namespace files
