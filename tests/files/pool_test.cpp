// The buffer pool: which buffer is replaced, what is read ahead, and in
// which order changed buffers reach the disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/files.h"
#include "support/test_machine.h"

namespace {

using Transfer = host::FakeHost::Transfer;

// Drives a small buffer pool through channel calls and judges it by two views: the blocks the
// slots hold, and the transfers the fake host logged. A test opens channels on host files, moves
// with at() and reads or writes there. It clears the log just before the step under test, so that
// the positions it then compares come from that step alone. The machine reference m is bound to t,
// so t has to stay declared before it.
struct Pool : ::testing::Test {
    testing_support::TestMachine t;
    core::Machine& m = t.m;

    void SetUp() override {
        files::resetFileTables(m);
        m.memory.setBufferCount(4);
    }

    void open(std::uint8_t channel, const std::string& name) {
        const std::string text = name + "\r";
        // openChannel takes no name: it works from the control block that this call fills, so the
        // two calls belong together in this order.
        files::parseFileName(m, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                             files::kNameFcb);
        files::openChannel(m, channel);
    }
    // The byte calls that follow take no channel number. They act on the channel selected here, at
    // the position set here.
    void at(std::uint8_t channel, std::uint32_t position) {
        (void)files::selectFileChannel(m, channel);
        files::setPosition(m, position);
    }
    // The positions of the blocks each slot holds, -1 for a free one.
    std::vector<int> heldBlocks() const {
        std::vector<int> held;
        for (std::uint16_t i = 0; i < m.memory.bufferCount(); ++i) {
            const auto& s = m.files.slots[i];
            // Slots count blocks in units of 256 bytes though a block is 512 long, so the block at
            // position 1536 is stored as 6.
            held.push_back(s.owner == 0 ? -1 : s.block * 256);
        }
        // Which slot holds which block is of no interest to the tests, so the order is removed;
        // free slots come first as -1.
        std::sort(held.begin(), held.end());
        return held;
    }
    // Positions stay in the order of the transfers, so a comparison also checks the sequence in
    // which blocks were moved.
    std::vector<std::uint32_t> positions(Transfer::Kind kind) const {
        std::vector<std::uint32_t> p;
        for (const Transfer& x : t.host.transfers())
            if (x.kind == kind) p.push_back(x.position);
        return p;
    }
};

TEST_F(Pool, TheLeastRecentlyAttachedBufferIsReplaced) {
    t.host.writeHostFile(1, "NEW.DAT", "");
    open(8, "NEW.DAT");
    // Four distinct blocks fill the four buffers. The fifth step returns to block 0, which makes
    // 512 the oldest, so replacement by first arrival would fail here.
    for (std::uint32_t p : {0u, 512u, 1024u, 1536u, 0u}) {
        at(8, p);
        files::putByte(m, 'x');
    }
    at(8, 2048);
    files::putByte(m, 'y');
    // Block 512 was used longest ago: block 0 was used again after it.
    EXPECT_EQ(heldBlocks(), (std::vector<int>{0, 1024, 1536, 2048}));
}

TEST_F(Pool, AVictimGoesToDiskWithTheChangedBlocksThatFollowItInOrder) {
    t.host.writeHostFile(1, "NEW.DAT", "");
    open(8, "NEW.DAT");
    // Written out of order on purpose: age runs 1536, 0, 1024, 512, so the order of age differs
    // from the order on disk.
    for (std::uint32_t p : {1536u, 0u, 1024u, 512u}) {
        at(8, p);
        files::putByte(m, 'x');
    }
    at(8, 2048);
    t.host.clearTransfers();
    files::putByte(m, 'y');
    // The victim is block 1536, which has no successor in the pool.
    EXPECT_EQ(positions(Transfer::Write), (std::vector<std::uint32_t>{1536}));
    // The pool now holds 0, 1024, 512 and 2048. The run from block 0 ends at 1024, because 1536
    // has left the pool, so 2048 is not written along.
    at(8, 4096);
    t.host.clearTransfers();
    files::putByte(m, 'z');
    // Now block 0: it and blocks 512 and 1024 after it go together.
    EXPECT_EQ(positions(Transfer::Write), (std::vector<std::uint32_t>{0, 512, 1024}));
}

TEST_F(Pool, AFlushWritesInBlockOrderAndCutsTheFileToItsLogicalSize) {
    t.host.writeHostFile(1, "NEW.DAT", "");
    open(8, "NEW.DAT");
    for (std::uint32_t p : {1536u, 1024u, 512u, 0u}) {
        at(8, p);
        files::putByte(m, static_cast<std::uint8_t>('a' + p / 512));
    }
    // Position 1537 is one past the highest byte written, the 'd' at 1536. Four whole blocks make
    // 2048 bytes on disk, and the flush must then cut them to 1537.
    at(8, 1537);
    t.host.clearTransfers();
    files::flushAll(m);
    // The expected handle is taken from the first logged transfer, so the comparison requires one
    // handle throughout without knowing its number.
    EXPECT_EQ(t.host.transfers(),
              (std::vector<Transfer>{{Transfer::Write, t.host.transfers()[0].handle, 0, 512},
                                     {Transfer::Write, t.host.transfers()[0].handle, 512, 512},
                                     {Transfer::Write, t.host.transfers()[0].handle, 1024, 512},
                                     {Transfer::Write, t.host.transfers()[0].handle, 1536, 512},
                                     {Transfer::SetLength, t.host.transfers()[0].handle, 1537, 0}}));
    const auto disk = t.host.readHostFile(1, "NEW.DAT");
    ASSERT_TRUE(disk);
    ASSERT_EQ(disk->size(), 1537u);
    EXPECT_EQ((*disk)[0], 'a');
    EXPECT_EQ((*disk)[1536], 'd');
}

TEST_F(Pool, ASequentialReaderReadsAheadToTheNext2KUnit) {
    m.memory.setBufferCount(8);
    t.host.writeHostFile(1, "DATA.DAT", std::string(8192, 'd'));
    open(8, "DATA.DAT");
    (void)files::selectFileChannel(m, 8);
    m.files.readMode = 1;
    (void)files::readByte(m);
    EXPECT_EQ(positions(Transfer::Read), (std::vector<std::uint32_t>{0, 512, 1024, 1536}));
    t.host.clearTransfers();
    // One byte is already read, and 2047 more end exactly at 2048. These must come from the
    // buffers, and only the next byte may start the second unit.
    std::vector<std::uint8_t> rest(2047);
    files::readBytes(m, rest);
    EXPECT_TRUE(positions(Transfer::Read).empty());
    (void)files::readByte(m);
    EXPECT_EQ(positions(Transfer::Read), (std::vector<std::uint32_t>{2048, 2560, 3072, 3584}));
}

TEST_F(Pool, AChannelThatJumpsAroundStopsReadingAhead) {
    m.memory.setBufferCount(8);
    t.host.writeHostFile(1, "DATA.DAT", std::string(16384, 'd'));
    open(8, "DATA.DAT");
    m.files.readMode = 1;
    // None of these jumps continues where the last one ended. The later look at 1024 must then
    // fetch one block, while reading ahead to the 2K boundary would fetch 1536 as well.
    for (std::uint32_t p : {8192u, 4096u, 12288u}) {
        at(8, p);
        (void)files::peekByte(m);
    }
    t.host.clearTransfers();
    at(8, 1024);
    (void)files::peekByte(m);
    EXPECT_EQ(positions(Transfer::Read), (std::vector<std::uint32_t>{1024}));
}

TEST_F(Pool, TwoChannelsOnOneFileShareItsRecordAndBuffers) {
    t.host.writeHostFile(1, "ONE.DAT", "....");
    open(8, "ONE.DAT");
    // The lower-case spelling must lead to the same file record as the upper-case one.
    open(9, "one.dat");
    EXPECT_EQ(m.files.channels[8].fileRecord, m.files.channels[9].fileRecord);
    at(8, 1);
    files::putByte(m, 'A');
    at(9, 1);
    EXPECT_EQ(files::readByte(m), 'A');
    // Closing channel 8 must leave the shared record usable: channel 9 still writes its B
    // afterwards, and both bytes are on disk at the end.
    files::closeChannel(m, 8);
    at(9, 2);
    files::putByte(m, 'B');
    files::closeChannel(m, 9);
    EXPECT_EQ(t.host.readHostFile(1, "ONE.DAT"), std::optional<std::string>(".AB."));
    // Once the last channel on the file is closed, its blocks no longer occupy a slot.
    EXPECT_EQ(heldBlocks(), (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(Pool, BuffersGivenUpReachTheDiskFirst) {
    m.memory.setBufferCount(8);
    t.host.writeHostFile(1, "NEW.DAT", "");
    open(8, "NEW.DAT");
    for (std::uint32_t p = 0; p < 8 * 512; p += 512) {
        at(8, p);
        files::putByte(m, static_cast<std::uint8_t>('0' + p / 512));
    }
    // Eight changed blocks are held at this point, twice what the smaller pool can keep, so four
    // buffers have to be given up without losing their bytes.
    m.memory.setBufferCount(4);
    EXPECT_EQ(m.memory.bufferCount(), 4);
    files::flushAll(m);
    const auto disk = t.host.readHostFile(1, "NEW.DAT");
    ASSERT_TRUE(disk);
    // The last byte written stands at 7 * 512 = 3584, which makes the file 3585 bytes long.
    ASSERT_EQ(disk->size(), 7u * 512 + 1);
    for (std::uint32_t k = 0; k < 8; ++k) EXPECT_EQ((*disk)[k * 512], '0' + k) << k;
}

TEST_F(Pool, AWriteBeyondTheEndTakesABufferOfMarkBytes) {
    t.host.writeHostFile(1, "NEW.DAT", "abc");
    open(8, "NEW.DAT");
    // Position 600 lies in the second block, while the file's three bytes end in the first, so
    // that block has no content on disk to load.
    at(8, 600);
    files::putByte(m, 'z');
    at(8, 601);
    EXPECT_EQ(files::peekByte(m), m.files.markByte);
    // Past the disk file's end inside its last block: mark bytes too, not
    // what the buffer held before.
    at(8, 10);
    EXPECT_EQ(files::peekByte(m), m.files.markByte);
}

}  // namespace
