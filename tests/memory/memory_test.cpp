// The memory blocks: initial layout, growth by sliding and relocation, and
// the buffer count.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "support/test_machine.h"

using memory::BlockType;
using testing_support::TestMachine;

namespace {

// Every block's end is the next one's start, and the cached segments follow
// the descriptors.
void expectConsistent(const core::Machine& m) {
    const auto& d = m.memory.descriptors();
    std::uint16_t b = m.memory.firstBlock();
    while (d[b].next != memory::kNoBlock) {
        EXPECT_EQ(d[b].segment + d[b].size, d[d[b].next].segment);
        EXPECT_LE(d[b].free, d[b].size);
        b = d[b].next;
    }
    EXPECT_EQ(m.memory.programSegment(), m.memory.descriptor(BlockType::Program).segment);
    EXPECT_EQ(m.memory.variablesSegment(), m.memory.descriptor(BlockType::Variables).segment);
    EXPECT_EQ(m.memory.bufferSegment(), m.memory.descriptor(BlockType::Buffers).segment);
}

// A machine whose memory is laid out and nothing else: the variables block
// has not grown yet.
struct FreshMemory : TestMachine {
    explicit FreshMemory(std::uint16_t kilobytes = 640) {
        m.memory.initMemory(static_cast<std::uint16_t>(kilobytes * 64), 0);
        m.memory.variablesTop = 0;
    }
};

TEST(Memory, InitialLayoutInAddressOrder) {
    FreshMemory t;
    const auto& data = t.m.memory.descriptor(BlockType::Data);
    const auto& vars = t.m.memory.descriptor(BlockType::Variables);
    const auto& prog = t.m.memory.descriptor(BlockType::Program);
    const auto& bufs = t.m.memory.descriptor(BlockType::Buffers);
    EXPECT_EQ(data.segment, memory::kDataSegmentParagraph);
    EXPECT_LT(data.segment, vars.segment);
    EXPECT_LT(vars.segment, prog.segment);
    EXPECT_LT(prog.segment, bufs.segment);
    EXPECT_EQ(bufs.segment + bufs.size, 640 * 64);
    EXPECT_EQ(t.m.memory.bufferCount(), 32);
    expectConsistent(t.m);
}

TEST(Memory, BufferCountFollowsFreeMemory) {
    struct Case { std::uint16_t kilobytes; std::uint16_t buffers; };
    // The data segment starts at 32 KB and takes about 5 KB of fixed state.
    for (Case c : {Case{96, 8}, Case{128, 16}, Case{640, 32}}) {
        TestMachine t;
        t.m.memory.initMemory(static_cast<std::uint16_t>(c.kilobytes * 64), 0);
        EXPECT_EQ(t.m.memory.bufferCount(), c.buffers) << c.kilobytes << " KB";
    }
}

TEST(Memory, SetBufferCountIsClamped) {
    TestMachine t;
    t.m.memory.setBufferCount(0);
    EXPECT_EQ(t.m.memory.bufferCount(), 4);
    t.m.memory.setBufferCount(1);
    EXPECT_EQ(t.m.memory.bufferCount(), 4);
    t.m.memory.setBufferCount(200);
    EXPECT_EQ(t.m.memory.bufferCount(), 128);
    expectConsistent(t.m);
    FreshMemory small(96);
    small.m.memory.setBufferCount(200);
    EXPECT_LT(small.m.memory.bufferCount(), 128);
    expectConsistent(small.m);
}

TEST(Memory, VariablesGrowPastTheOtherBlocksAndKeepTheirBytes) {
    FreshMemory t;
    for (std::uint16_t i = 0; i < 16; ++i) t.m.setVar(i, static_cast<std::uint8_t>(i + 1));
    t.m.memory.variablesTop = 15;
    // Only the buffer block has free memory: the variables move above it.
    ASSERT_TRUE(t.m.memory.growVariablesTo(40000));
    EXPECT_GE(t.m.memory.variablesLimit(), 40000);
    EXPECT_GT(t.m.memory.variablesSegment(), t.m.memory.bufferSegment());
    for (std::uint16_t i = 0; i < 16; ++i) ASSERT_EQ(t.m.var(i), i + 1);
    expectConsistent(t.m);
    // The data block can afterwards grow into the place it left.
    ASSERT_TRUE(t.m.memory.growDataTo(30000));
    EXPECT_GE(t.m.memory.stackLimit(), 30000);
    expectConsistent(t.m);
}

TEST(Memory, GrowthStopsAt64KAndAtTheEndOfMemory) {
    TestMachine t;
    EXPECT_FALSE(t.m.memory.growVariablesTo(0x10000));
    EXPECT_TRUE(t.m.memory.growVariablesTo(0xFFFF));
    FreshMemory small(100);
    EXPECT_FALSE(small.m.memory.growVariablesTo(0xFFFF));
    expectConsistent(small.m);
}

TEST(Memory, ProgramBlockFitsTheFileOrFails) {
    TestMachine t;
    t.m.memory.fitProgramBlock(60000);
    EXPECT_GE(t.m.memory.descriptor(BlockType::Program).used() * 16, 60000 + program::kFirstRecord);
    try {
        t.m.memory.fitProgramBlock(65535);
        FAIL() << "fitted";
    } catch (const core::BasicError& e) {
        EXPECT_EQ(e.error, core::ErrorCode::MemoryFull);
    }
    expectConsistent(t.m);
}

// The megabyte is made ready without writing it: every byte a program can
// PEEK before anything is stored there still reads 0, in every space made,
// and a write lands only where it is aimed.
TEST(Memory, AFreshAddressSpaceReadsZeroEverywhere) {
    for (int round = 0; round < 2; ++round) {
        memory::AddressSpace space;
        std::uint32_t nonzero = 0;
        for (std::uint32_t a = 0; a < memory::kAddressSpaceSize; ++a) nonzero += space.u8(a) != 0;
        EXPECT_EQ(nonzero, 0u);
        space.setU8(0xFFFFF, 0xEF);
        space.setU8(0x100000, 0xBE);   // wraps to address 0
        EXPECT_EQ(space.u8(0xFFFFF), 0xEF);
        EXPECT_EQ(space.u8(0), 0xBE);
        EXPECT_EQ(space.u8(1), 0);
        EXPECT_EQ(space.u8(0xFFFFE), 0);
    }
}

}  // namespace
