// File channels over one pool of 512-byte buffers shared by every file.
//
// A channel works in at most one buffer at a time (it is "attached"); it
// lets go of it when its position leaves the block, so the pool's ages
// follow the channels' movements. Changed buffers go to disk only when they
// are replaced, flushed or closed, and then in ascending block order, so a
// file written front to back reaches the disk front to back.
#include <algorithm>
#include <cstring>
#include <optional>

#include "core/errors.h"
#include "files/files.h"

namespace files {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

constexpr std::uint16_t kNoPreviousBlock = 0xFFFE;
constexpr std::uint8_t kStartScore = 0x10;
constexpr std::uint8_t kSequential = 8;
constexpr std::uint16_t kReadAheadAgeStep = 0x11;
constexpr std::uint16_t kSequentialAgeDrop = 0x300;
constexpr std::uint16_t kFreshAgeClock = 0x400;
// The block numbers of a 16-bit field count 256-byte units, so the last
// block a file can have starts at 0xFFFC00; its successor's number would
// not fit. Positions stop below the block that would need it.
constexpr std::uint32_t kPositionLimit = 0xFFFE00;

// ---- the file record in the data segment ----

std::uint8_t* recordBytes(Machine& m, std::uint16_t record) { return m.memory.dataBytes() + record; }
const std::uint8_t* recordBytes(const Machine& m, std::uint16_t record) { return m.memory.dataBytes() + record; }

std::uint16_t recordWord(const Machine& m, std::uint16_t record, std::uint16_t field) {
    const std::uint8_t* r = recordBytes(m, record) + field;
    return static_cast<std::uint16_t>(r[0] | (r[1] << 8));
}
void setRecordWord(Machine& m, std::uint16_t record, std::uint16_t field, std::uint16_t value) {
    std::uint8_t* r = recordBytes(m, record) + field;
    r[0] = static_cast<std::uint8_t>(value);
    r[1] = static_cast<std::uint8_t>(value >> 8);
}
std::uint32_t recordLong(const Machine& m, std::uint16_t record, std::uint16_t field) {
    const std::uint8_t* r = recordBytes(m, record) + field;
    return std::uint32_t{r[0]} | (std::uint32_t{r[1]} << 8) | (std::uint32_t{r[2]} << 16) | (std::uint32_t{r[3]} << 24);
}
void setRecordLong(Machine& m, std::uint16_t record, std::uint16_t field, std::uint32_t value) {
    std::uint8_t* r = recordBytes(m, record) + field;
    for (int i = 0; i < 4; ++i) r[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::size_t recordIndex(std::uint16_t record) { return (record - kFileRecords) / kFileRecordSize; }
std::uint16_t recordAt(std::size_t index) { return static_cast<std::uint16_t>(kFileRecords + index * kFileRecordSize); }

host::FileHandle& handleOf(Machine& m, std::uint16_t record) { return m.files.handles[recordIndex(record)]; }

// In 256-byte units, rounded up to whole 512-byte blocks.
std::uint16_t allocatedEndFor(std::uint32_t size) {
    std::uint32_t end = (size >> 8) + ((size & 0xFF) != 0 ? 1 : 0) + 1;
    return static_cast<std::uint16_t>(end & ~1u);
}

// The DOS fields a fresh open and every flush leave: current block and
// record 0, record size 1, random record 0.
void resetFcbFields(Machine& m, std::uint16_t fcb) {
    setRecordWord(m, fcb, 0x0C, 0);
    setRecordWord(m, fcb, 0x0E, 1);
    m.setData(static_cast<std::uint16_t>(fcb + 0x20), 0);
    setRecordLong(m, fcb, kRecordRandom, 0);
}

// ---- the pool ----

std::uint16_t slotCount(const Machine& m) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(m.memory.bufferCount(), kMostBuffers));
}

std::uint8_t* bufferAt(Machine& m, std::uint16_t slot) {
    return m.space.data(m.memory.bufferBase() + std::uint32_t{slot} * kBlockBytes);
}

ChannelEntry& fileChannel(Machine& m) { return m.files.channels[m.files.fileChannel & 15]; }

void detach(Machine& m, std::uint8_t channel) {
    ChannelEntry& c = m.files.channels[channel];
    if ((c.flags & kBufferAttached) == 0) return;
    c.flags &= static_cast<std::uint8_t>(~kBufferAttached);
    BufferSlot& s = m.files.slots[c.attachedBuffer];
    s.attachedChannel = 0;
    c.previousBlock = s.block;
    // A file read straight through leaves its buffers first in line for reuse.
    if (c.sequenceScore >= kSequential) s.age = s.age > kSequentialAgeDrop ? static_cast<std::uint16_t>(s.age - kSequentialAgeDrop) : 0;
}

void transferRead(Machine& m, std::uint16_t slot) {
    BufferSlot& s = m.files.slots[slot];
    setRecordLong(m, s.owner, kRecordRandom, std::uint32_t{s.block} * 256);
    std::uint8_t* buffer = bufferAt(m, slot);
    const host::ReadResult r = m.host.readAt(handleOf(m, s.owner), std::uint32_t{s.block} * 256,
                                             std::span<std::uint8_t>(buffer, kBlockBytes));
    // Past the end of the disk file the block reads as a fresh one would:
    // mark bytes, never what the buffer held for another file.
    const std::uint32_t got = r.status == host::HostStatus::Ok ? r.count : 0;
    std::memset(buffer + got, m.files.markByte, kBlockBytes - got);
    s.dirty = 0;
}

// Writes one buffer; the file's modified flag and allocated end follow.
void writeOne(Machine& m, std::uint16_t slot) {
    BufferSlot& s = m.files.slots[slot];
    const std::uint16_t record = s.owner;
    setRecordLong(m, record, kRecordRandom, std::uint32_t{s.block} * 256);
    const host::HostStatus status = m.host.writeAt(handleOf(m, record), std::uint32_t{s.block} * 256,
                                                   std::span<const std::uint8_t>(bufferAt(m, slot), kBlockBytes));
    // A failed write keeps the buffer dirty: the data stay for a later flush
    // once there is room, unless the end-of-run rule gives them up.
    if (status != host::HostStatus::Ok) {
        raiseDisk(m, record);
    }
    s.dirty = 0;
    recordBytes(m, record)[kRecordModified] = 0xFF;
    if (s.block >= recordWord(m, record, kRecordAllocatedEnd))
        setRecordWord(m, record, kRecordAllocatedEnd, static_cast<std::uint16_t>(s.block + 2));
}

std::optional<std::uint16_t> findSlot(const Machine& m, std::uint16_t record, std::uint16_t block) {
    const std::uint16_t n = slotCount(m);
    for (std::uint16_t i = 0; i < n; ++i) {
        const BufferSlot& s = m.files.slots[i];
        if (s.owner == record && s.block == block) return i;
    }
    return std::nullopt;
}

// The lowest age; among equal ages the last in table order.
std::uint16_t lowestAge(const Machine& m) {
    const std::uint16_t n = slotCount(m);
    std::uint16_t best = 0;
    for (std::uint16_t i = 1; i < n; ++i)
        if (m.files.slots[i].age <= m.files.slots[best].age) best = i;
    return best;
}

// The victim and the dirty, unattached buffers of its file that follow it
// block after block go to disk together.
void writeBack(Machine& m, std::uint16_t slot) {
    for (;;) {
        const BufferSlot& s = m.files.slots[slot];
        if (s.dirty == 0 || s.attachedChannel != 0) return;
        writeOne(m, slot);
        const auto next = findSlot(m, s.owner, static_cast<std::uint16_t>(s.block + 2));
        if (!next) return;
        slot = *next;
    }
}

void readAhead(Machine& m, std::uint16_t record, std::uint16_t block, std::uint16_t loaded) {
    const std::uint16_t end = recordWord(m, record, kRecordAllocatedEnd);
    const int count = std::min(4, (end - block - 2) / 2);
    std::uint16_t previous = loaded;
    for (int k = 1; k <= count; ++k) {
        const auto next = static_cast<std::uint16_t>(block + 2 * k);
        if (findSlot(m, record, next)) return;
        const std::uint16_t slot = lowestAge(m);
        BufferSlot& s = m.files.slots[slot];
        if (slot == previous || s.dirty != 0 || s.attachedChannel != 0) return;
        s.owner = record;
        s.block = next;
        s.age = static_cast<std::uint16_t>(m.files.slots[previous].age - kReadAheadAgeStep);
        transferRead(m, slot);
        previous = slot;
        if ((next + 2) % 8 == 0) return;   // the next block starts a 2 KB unit
    }
}

void attachBuffer(Machine& m) {
    const std::uint8_t channel = m.files.fileChannel & 15;
    ChannelEntry& c = m.files.channels[channel];
    if (c.position >= kPositionLimit) raise(ErrorCode::OutOfBounds);
    const std::uint16_t record = c.fileRecord;
    const auto block = static_cast<std::uint16_t>((c.position >> 8) & 0xFFFE);
    std::uint16_t slot;
    if (const auto found = findSlot(m, record, block)) {
        slot = *found;
        const std::uint16_t other = m.files.slots[slot].attachedChannel;
        if (other != 0) detach(m, static_cast<std::uint8_t>(other - 1));
    } else {
        const std::uint16_t end = recordWord(m, record, kRecordAllocatedEnd);
        // Checked before the victim is taken, so a refused read leaves the
        // pool as it was.
        if (block >= end && m.files.readMode != 0) raise(ErrorCode::OutOfBounds);
        slot = lowestAge(m);
        const std::uint16_t other = m.files.slots[slot].attachedChannel;
        if (other != 0) detach(m, static_cast<std::uint8_t>(other - 1));
        writeBack(m, slot);
        BufferSlot& s = m.files.slots[slot];
        s.owner = record;
        s.block = block;
        if (block < end) {
            transferRead(m, slot);
            if (c.sequenceScore >= kSequential) {
                s.age = m.files.ageClock;
                readAhead(m, record, block, slot);
            }
        } else {
            std::memset(bufferAt(m, slot), m.files.markByte, kBlockBytes);
            s.dirty = 0;
        }
    }
    BufferSlot& s = m.files.slots[slot];
    c.flags |= kBufferAttached;
    c.attachedBuffer = slot;
    s.attachedChannel = static_cast<std::uint16_t>(channel + 1);
    if (block == static_cast<std::uint16_t>(c.previousBlock + 2)) {
        if (c.sequenceScore != 255) ++c.sequenceScore;
    } else {
        c.sequenceScore = static_cast<std::uint8_t>(c.sequenceScore >> 1);
    }
    if (++m.files.ageClock == 0) {
        for (BufferSlot& each : m.files.slots) each.age = static_cast<std::uint16_t>(each.age >> 1);
        m.files.ageClock = 0x8000;
    }
    s.age = m.files.ageClock;
}

// The byte at FileChannel's position, in its attached buffer.
std::uint8_t* cursor(Machine& m) {
    ChannelEntry& c = fileChannel(m);
    if ((c.flags & kBufferAttached) == 0) attachBuffer(m);
    return bufferAt(m, c.attachedBuffer) + (c.position & (kBlockBytes - 1));
}

void markStored(Machine& m) {
    ChannelEntry& c = fileChannel(m);
    m.files.slots[c.attachedBuffer].dirty = 1;
    c.written = 1;
}

// One step forward; leaving the block lets go of its buffer.
void advance(Machine& m, std::uint32_t n) {
    ChannelEntry& c = fileChannel(m);
    const std::uint32_t to = c.position + n;
    if ((to >> 9) != (c.position >> 9)) detach(m, m.files.fileChannel & 15);
    c.position = to & 0xFFFFFF;
}

bool sameFile(const Machine& m, std::uint16_t record, std::uint16_t fcb) {
    return std::memcmp(recordBytes(m, record), recordBytes(m, fcb), 12) == 0;
}

void freeRecordIfUnused(Machine& m, std::uint16_t record) {
    for (const ChannelEntry& c : m.files.channels)
        if ((c.flags & kChannelOpen) != 0 && c.fileRecord == record) return;
    for (BufferSlot& s : m.files.slots) {
        if (s.owner != record) continue;
        const std::uint16_t place = s.place;
        s = BufferSlot{};
        s.place = place;
    }
    std::uint8_t* r = recordBytes(m, record);
    r[0] = 0;
    r[1] = 0;
    r[kRecordModified] = 0;
    host::FileHandle& handle = handleOf(m, record);
    if (handle >= 0) m.host.closeFile(handle);
    handle = -1;
}


}  // namespace

// ---- channels ----

ChannelState selectFileChannel(Machine& m, std::uint16_t channel) {
    if (channel >= kChannelCount) raise(ErrorCode::OutOfBounds);
    m.files.fileChannel = static_cast<std::uint8_t>(channel);
    return channelOpen(m, static_cast<std::uint8_t>(channel)) ? ChannelState::Open : ChannelState::Closed;
}

void requireOpenChannel(Machine& m, std::uint16_t channel) {
    if (selectFileChannel(m, channel) == ChannelState::Closed) raise(ErrorCode::File);
}

bool channelOpen(const Machine& m, std::uint8_t channel) {
    return (m.files.channels[channel & 15].flags & kChannelOpen) != 0;
}

void openChannel(Machine& m, std::uint8_t channel) {
    if (channelOpen(m, channel)) raise(ErrorCode::File);
    m.files.channels[channel] = ChannelEntry{};
    const host::OpenResult opened = m.host.openFile(fcbName(m, kNameFcb));
    if (opened.status != host::HostStatus::Ok) raise(ErrorCode::File);
    if (opened.size > kPositionLimit) {
        m.host.closeFile(opened.handle);
        raise(ErrorCode::OutOfBounds);
    }
    resetFcbFields(m, kNameFcb);
    if (channel >= kFirstFileChannel) {
        m.console.column[channel] = 0;
        m.console.lineCount[channel] = 0;
    }
    std::uint16_t record = 0;
    for (const ChannelEntry& c : m.files.channels) {
        if ((c.flags & kChannelOpen) != 0 && sameFile(m, c.fileRecord, kNameFcb)) {
            record = c.fileRecord;
            break;
        }
    }
    if (record != 0) {
        // The file's own record already holds a host file.
        m.host.closeFile(opened.handle);
    } else {
        for (std::size_t i = 0; i < kChannelCount && record == 0; ++i)
            if (m.data(recordAt(i)) == 0) record = recordAt(i);
        if (record == 0) {
            m.host.closeFile(opened.handle);
            raise(ErrorCode::File);
        }
        std::memcpy(recordBytes(m, record), recordBytes(m, kNameFcb), 0x25);
        setRecordLong(m, record, kRecordFileSize, opened.size);
        recordBytes(m, record)[kRecordModified] = 0;
        setRecordWord(m, record, kRecordAllocatedEnd, allocatedEndFor(opened.size));
        setRecordLong(m, record, kRecordLogicalSize, opened.size);
        handleOf(m, record) = opened.handle;
    }
    ChannelEntry& c = m.files.channels[channel];
    c.flags = kChannelOpen;
    c.sequenceScore = kStartScore;
    c.previousBlock = kNoPreviousBlock;
    c.position = 0;
    c.fileRecord = record;
}

// ---- bytes ----

std::uint8_t peekByte(Machine& m) { return *cursor(m); }

std::uint8_t readByte(Machine& m) {
    const std::uint8_t b = *cursor(m);
    advance(m, 1);
    return b;
}

void storeByte(Machine& m, std::uint8_t b) {
    if (std::uint8_t* at = heldBytes(m, 1)) [[likely]] {
        *at = b;
        markStored(m);
        return;
    }
    *cursor(m) = b;
    markStored(m);
}

void putByte(Machine& m, std::uint8_t b) {
    storeByte(m, b);
    advance(m, 1);
}

void writeBytes(Machine& m, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (std::uint8_t* at = heldBytes(m, bytes.size())) [[likely]] {
        std::memcpy(at, bytes.data(), bytes.size());
        markStored(m);
        fileChannel(m).position += static_cast<std::uint32_t>(bytes.size());
        return;
    }
    while (!bytes.empty()) {
        std::uint8_t* at = cursor(m);
        const std::uint32_t room = kBlockBytes - (fileChannel(m).position & (kBlockBytes - 1));
        const std::size_t piece = std::min<std::size_t>(room, bytes.size());
        std::memcpy(at, bytes.data(), piece);
        markStored(m);
        advance(m, static_cast<std::uint32_t>(piece));
        bytes = bytes.subspan(piece);
    }
}

void readBytes(Machine& m, std::span<std::uint8_t> into) {
    if (into.empty()) return;
    if (const std::uint8_t* at = heldBytes(m, into.size())) [[likely]] {
        std::memcpy(into.data(), at, into.size());
        fileChannel(m).position += static_cast<std::uint32_t>(into.size());
        return;
    }
    while (!into.empty()) {
        const std::uint8_t* at = cursor(m);
        const std::uint32_t room = kBlockBytes - (fileChannel(m).position & (kBlockBytes - 1));
        const std::size_t piece = std::min<std::size_t>(room, into.size());
        std::memcpy(into.data(), at, piece);
        advance(m, static_cast<std::uint32_t>(piece));
        into = into.subspan(piece);
    }
}

void skipBytes(Machine& m, std::uint32_t n) {
    ChannelEntry& c = fileChannel(m);
    setPosition(m, c.position + n);
}

void setPosition(Machine& m, std::uint32_t position) {
    ChannelEntry& c = fileChannel(m);
    if ((position >> 9) != (c.position >> 9)) detach(m, m.files.fileChannel & 15);
    c.position = position & 0xFFFFFF;
}

std::uint32_t channelPosition(const Machine& m, std::uint8_t channel) { return m.files.channels[channel & 15].position; }

std::uint32_t logicalSize(const Machine& m, std::uint8_t channel) {
    return recordLong(m, m.files.channels[channel & 15].fileRecord, kRecordLogicalSize) & 0xFFFFFF;
}

std::uint32_t dataEnd(const Machine& m, std::uint8_t channel) {
    const std::uint16_t record = m.files.channels[channel & 15].fileRecord;
    std::uint32_t end = logicalSize(m, channel);
    for (const ChannelEntry& c : m.files.channels)
        if ((c.flags & kChannelOpen) != 0 && c.fileRecord == record && c.written != 0) end = std::max(end, c.position);
    return end;
}

void placeMark(Machine& m) {
    if (m.files.marksOff != 0) return;
    if (std::uint8_t* at = heldBytes(m, 1)) [[likely]] {
        *at = m.files.markByte;
        stepHeld(m, 0, true);
        return;
    }
    storeByte(m, m.files.markByte);
}

void putFileChar(Machine& m, std::uint8_t channel, std::uint8_t c) {
    // The character belongs to the file of the channel whose column counts
    // it, whatever channel the byte operations last worked on; a channel
    // closed since its last PRINT (DIR ends that PRINT's line) has no file
    // to take it.
    if (!channelOpen(m, channel)) return;
    m.files.fileChannel = channel;
    // PRINT's every character: when it and its mark fall in the attached
    // block, two stores and a step.
    ChannelEntry& ch = fileChannel(m);
    const std::uint32_t offset = ch.position & (kBlockBytes - 1);
    if ((ch.flags & kBufferAttached) != 0 && offset != kBlockBytes - 1) [[likely]] {
        std::uint8_t* at = bufferAt(m, ch.attachedBuffer) + offset;
        at[0] = c;
        if (m.files.marksOff == 0) at[1] = m.files.markByte;
        m.files.slots[ch.attachedBuffer].dirty = 1;
        ch.written = 1;
        ++ch.position;
        return;
    }
    putByte(m, c);
    placeMark(m);
}

bool putFileLineEnd(Machine& m, std::uint8_t channel) {
    if (!channelOpen(m, channel)) return true;
    ChannelEntry& ch = m.files.channels[channel & 15];
    const std::uint32_t offset = ch.position & (kBlockBytes - 1);
    if ((ch.flags & kBufferAttached) == 0 || offset + 2 >= kBlockBytes) return false;
    m.files.fileChannel = channel;
    std::uint8_t* at = bufferAt(m, ch.attachedBuffer) + offset;
    at[0] = 0x0D;
    at[1] = 0x0A;
    if (m.files.marksOff == 0) at[2] = m.files.markByte;
    m.files.slots[ch.attachedBuffer].dirty = 1;
    ch.written = 1;
    ch.position += 2;
    return true;
}

std::size_t putFileRun(Machine& m, std::uint8_t channel, const std::uint8_t* bytes, std::size_t count) {
    if (!channelOpen(m, channel)) return count;
    ChannelEntry& ch = m.files.channels[channel & 15];
    const std::uint32_t offset = ch.position & (kBlockBytes - 1);
    if ((ch.flags & kBufferAttached) == 0) return 0;
    // As putFileChar would store them one by one: each character over the
    // mark before it, as many as have their mark inside the block.
    const std::size_t n = std::min<std::size_t>(count, kBlockBytes - 1 - offset);
    if (n == 0) return 0;
    m.files.fileChannel = channel;
    std::uint8_t* at = bufferAt(m, ch.attachedBuffer) + offset;
    std::memmove(at, bytes, n);
    if (m.files.marksOff == 0) at[n] = m.files.markByte;
    m.files.slots[ch.attachedBuffer].dirty = 1;
    ch.written = 1;
    ch.position += static_cast<std::uint32_t>(n);
    return n;
}

std::span<const std::uint8_t> bytesInBlock(Machine& m, std::uint32_t limit) {
    const std::uint8_t* at = cursor(m);
    const std::uint32_t position = fileChannel(m).position;
    const std::uint32_t room = kBlockBytes - (position & (kBlockBytes - 1));
    return {at, limit > position ? std::min(room, limit - position) : 0};
}

// ---- sizes, flushing, closing ----

void syncSize(Machine& m, std::uint8_t channel) {
    ChannelEntry& c = m.files.channels[channel & 15];
    if (c.written == 0) return;
    c.written = 0;
    if (c.position > recordLong(m, c.fileRecord, kRecordLogicalSize))
        setRecordLong(m, c.fileRecord, kRecordLogicalSize, c.position);
}

void syncAllSizes(Machine& m) {
    for (std::uint8_t i = 0; i < kChannelCount; ++i)
        if (channelOpen(m, i)) syncSize(m, i);
}

void flushFile(Machine& m, std::uint8_t channel) {
    detach(m, channel);
    const std::uint16_t record = m.files.channels[channel].fileRecord;
    // The length set below is the logical size, so it must count what every
    // channel on the file has written: a size raised only after this flush
    // would never reach the disk, its buffers being clean by then.
    for (std::uint8_t i = 0; i < kChannelCount; ++i)
        if (channelOpen(m, i) && m.files.channels[i].fileRecord == record) syncSize(m, i);
    const std::uint16_t n = slotCount(m);
    for (;;) {
        std::optional<std::uint16_t> lowest;
        for (std::uint16_t i = 0; i < n; ++i) {
            const BufferSlot& s = m.files.slots[i];
            if (s.owner != record || s.dirty == 0) continue;
            if (!lowest || s.block < m.files.slots[*lowest].block) lowest = i;
        }
        if (!lowest) break;
        writeOne(m, *lowest);
    }
    if (recordBytes(m, record)[kRecordModified] == 0) return;
    // Whole blocks went to disk: the length is cut (or extended) to the
    // logical size, so 3 bytes written make a 3-byte file.
    // The flag goes first: a length the disk refuses is reported once, not
    // again by every later flush.
    recordBytes(m, record)[kRecordModified] = 0;
    const std::uint32_t size = recordLong(m, record, kRecordLogicalSize) & 0xFFFFFF;
    setRecordLong(m, record, kRecordRandom, size);
    const host::HostStatus status = m.host.setLength(handleOf(m, record), size);
    resetFcbFields(m, record);
    if (status != host::HostStatus::Ok) raiseDisk(m, record);
}

void flushAll(Machine& m) {
    syncAllSizes(m);
    for (int i = kChannelCount - 1; i >= 0; --i)
        if (channelOpen(m, static_cast<std::uint8_t>(i))) flushFile(m, static_cast<std::uint8_t>(i));
}

void closeChannel(Machine& m, std::uint8_t channel) {
    flushFile(m, channel);
    const std::uint16_t record = m.files.channels[channel].fileRecord;
    m.files.channels[channel] = ChannelEntry{};
    freeRecordIfUnused(m, record);
}

void closeAllChannels(Machine& m) {
    for (int i = kChannelCount - 1; i >= 0; --i)
        if (channelOpen(m, static_cast<std::uint8_t>(i))) closeChannel(m, static_cast<std::uint8_t>(i));
}

void closeChannelsOn(Machine& m, std::uint16_t fcb) {
    for (int i = kChannelCount - 1; i >= 0; --i) {
        const auto channel = static_cast<std::uint8_t>(i);
        if (channelOpen(m, channel) && sameFile(m, m.files.channels[channel].fileRecord, fcb)) closeChannel(m, channel);
    }
}

void resetFileTables(Machine& m) {
    for (host::FileHandle& handle : m.files.handles) {
        if (handle >= 0) m.host.closeFile(handle);
        handle = -1;
    }
    m.files.channels.fill(ChannelEntry{});
    std::memset(recordBytes(m, kFileRecords), 0, kFileRecordSize * kChannelCount);
    for (std::size_t i = 0; i < m.files.slots.size(); ++i) {
        m.files.slots[i] = BufferSlot{};
        m.files.slots[i].place = static_cast<std::uint16_t>(i * kBlockBytes);
    }
    m.files.ageClock = kFreshAgeClock;
}

void setFileSize(Machine& m, std::uint8_t channel, std::uint32_t size) {
    if (size > kPositionLimit) raise(ErrorCode::OutOfBounds);
    syncAllSizes(m);
    flushFile(m, channel);
    const std::uint16_t record = m.files.channels[channel].fileRecord;
    setRecordLong(m, record, kRecordLogicalSize, size);
    setRecordWord(m, record, kRecordAllocatedEnd, allocatedEndFor(size));
    recordBytes(m, record)[kRecordModified] = 0xFF;
}

void releaseBuffers(Machine& m, std::uint16_t from, std::uint16_t to) {
    to = static_cast<std::uint16_t>(std::min<std::size_t>(to, kMostBuffers));
    for (std::uint16_t i = from; i < to; ++i) {
        const std::uint16_t attached = m.files.slots[i].attachedChannel;
        if (attached != 0) detach(m, static_cast<std::uint8_t>(attached - 1));
    }
    // Dirty buffers given up go to disk file by file, in block order.
    for (;;) {
        std::optional<std::uint16_t> next;
        for (std::uint16_t i = from; i < to; ++i) {
            const BufferSlot& s = m.files.slots[i];
            if (s.dirty == 0) continue;
            const BufferSlot* best = next ? &m.files.slots[*next] : nullptr;
            if (!best || s.owner < best->owner || (s.owner == best->owner && s.block < best->block)) next = i;
        }
        if (!next) break;
        writeOne(m, *next);
    }
    for (std::uint16_t i = from; i < to; ++i) {
        m.files.slots[i] = BufferSlot{};
        m.files.slots[i].place = static_cast<std::uint16_t>(i * kBlockBytes);
    }
}

void raiseDisk(Machine& m, std::uint16_t record) {
    if (m.run.finalFlush) {
        const std::uint16_t given = record != 0 ? record : fileChannel(m).fileRecord;
        for (BufferSlot& s : m.files.slots)
            if (s.owner == given) s.dirty = 0;
        m.run.finalFlush = false;
    }
    raise(ErrorCode::Disk);
}

// ---- settings ----

void setMarkByte(Machine& m, std::uint8_t value) { m.files.markByte = value; }

void setNumberRecordDigits(Machine& m, std::uint8_t digits) {
    const int size = (digits + 1) / 2 + 1;
    if (size < 2 || size > 10) raise(ErrorCode::OutOfBounds);
    m.files.numberRecordSize = static_cast<std::uint8_t>(size);
}

}  // namespace files
