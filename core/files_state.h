// core/files_state.h: the files' state.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths. The file records themselves
// lie in the data segment (files/files.h), where a program can see them.
#pragma once

#include <array>
#include <cstdint>

#include "host/host.h"

namespace files {

// One channel's entry in the channel table.
struct ChannelEntry {
    std::uint8_t flags = 0;            // kChannelOpen, kBufferAttached
    std::uint8_t sequenceScore = 0;    // 8 or more: read ahead, age faster
    std::uint16_t attachedBuffer = 0;  // slot index, valid with kBufferAttached
    std::uint16_t fileRecord = 0;      // data-segment offset of its file record
    std::uint16_t previousBlock = 0;   // the block of the buffer it last left
    std::uint32_t position = 0;        // 24 bits used
    std::uint8_t written = 0;          // stored through since the last syncSize
};
inline constexpr std::uint8_t kChannelOpen = 0x08;
inline constexpr std::uint8_t kBufferAttached = 0x10;

// One 512-byte buffer of the pool; slot i owns the bytes at i * 512 of the
// file-buffer block.
struct BufferSlot {
    std::uint16_t place = 0;           // i * 512
    std::uint16_t block = 0;           // first byte's position >> 8, always even
    std::uint16_t owner = 0;           // file record offset; 0 = free
    std::uint16_t attachedChannel = 0; // channel + 1; 0 = none
    std::uint16_t age = 0;
    std::uint8_t dirty = 0;
};
inline constexpr std::size_t kMostBuffers = 128;

// The program file being loaded, the channel table, the buffer pool and the
// settings of file data.
struct FilesState {
    host::FileHandle programFile = -1;
    std::uint32_t programFileSize = 0;
    std::array<ChannelEntry, 16> channels{};
    std::array<BufferSlot, kMostBuffers> slots{};
    // The host file behind each file record, kept here rather than in the
    // record's bytes, which a POKE can change.
    std::array<host::FileHandle, 16> handles = noHandles();
    std::uint16_t ageClock = 0x400;
    std::uint8_t fileChannel = 0;
    std::uint8_t readMode = 0;
    // SYSTEM(9), NOMARK and SYSTEM(11); they outlast a run.
    std::uint8_t markByte = 0x01;
    std::uint8_t marksOff = 0;
    std::uint8_t numberRecordSize = 8;

private:
    static constexpr std::array<host::FileHandle, 16> noHandles() {
        std::array<host::FileHandle, 16> a{};
        for (auto& h : a) h = -1;
        return a;
    }
};

}  // namespace files
