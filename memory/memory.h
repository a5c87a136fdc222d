// memory/memory.h: the four memory blocks and their manager.
// Owns:   the block descriptors, the cached segment values, StackLimit,
//         VariablesTop/VariablesLimit and BufferCount.
// Offers: MemoryManager: initMemory, allocateBlock, growBlock, the shrink
//         operations, fitProgramBlock, growth of the data and variables
//         blocks, setBufferCount.
// Fails:  MemoryFull ("Memory Full") when growth cannot be met,
//         InternalSystem when the descriptors run out or a block would
//         shrink below its use; through Hooks::fail, which raises it.
// Blocks are addressed by paragraph; any block but the data segment may move
// whenever another grows, so nobody keeps a linear address across a growth.
#pragma once

#include <array>
#include <cstdint>

#include "memory/address_space.h"

namespace memory {

enum class BlockType : std::uint16_t { Spare = 0, Program = 1, Data = 2, Variables = 3, Buffers = 4 };

inline constexpr std::uint16_t kNoBlock = 0xFFFF;
inline constexpr std::uint16_t kMaxBlockParagraphs = 4096;
inline constexpr int kDescriptorCount = 32;

struct SegmentDescriptor {
    std::uint16_t segment = 0;
    std::uint16_t size = 0;
    std::uint16_t free = 0;
    BlockType type = BlockType::Spare;
    std::uint16_t previous = kNoBlock;
    std::uint16_t next = kNoBlock;
    [[nodiscard]] std::uint16_t used() const { return static_cast<std::uint16_t>(size - free); }
};

// Where the data segment starts in the address space: room below it stood for
// DOS and the interpreter's code.
inline constexpr std::uint16_t kDataSegmentParagraph = 0x0800;
// The interpreter's fixed state below the run-time stack, in paragraphs; the
// stack's sentinel byte sits at offset 5,152.
inline constexpr std::uint16_t kFixedStateParagraphs = 322;
inline constexpr std::uint16_t kMinTopParagraph = 0x1800;   // 96 KB
inline constexpr std::uint16_t kMaxTopParagraph = 0xF000;   // 960 KB

// What the manager cannot do. The interpreter's errors sit above memory/, so
// the owner turns a failure into its error through the fail hook.
enum class Failure : std::uint8_t { MemoryFull, InternalSystem };

class MemoryManager {
public:
    // Hooks into the owners of the blocks' contents: releasing the run-time
    // stack, clearing the variables, and the notion of a running program all
    // belong to other subsystems; so does raising an error. fail never returns.
    struct Hooks {
        void* context = nullptr;
        void (*resetRunStack)(void*) = nullptr;
        void (*clearVariables)(void*) = nullptr;
        bool (*programRunning)(void*) = nullptr;
        std::uint16_t (*stackTop)(void*) = nullptr;
        std::uint16_t (*programEnd)(void*) = nullptr;
        void (*releaseBuffers)(void*, std::uint16_t from, std::uint16_t to) = nullptr;
        void (*fail)(void*, Failure) = nullptr;
    };

    MemoryManager(AddressSpace& space, Hooks hooks) : m_space(space), m_hooks(hooks) {}

    void initMemory(std::uint16_t topParagraph, std::uint16_t bufferCountSetting);

    [[nodiscard]] std::uint16_t dataSegment() const { return m_dataSegment; }
    [[nodiscard]] std::uint16_t programSegment() const { return m_programSegment; }
    [[nodiscard]] std::uint16_t variablesSegment() const { return m_variablesSegment; }
    [[nodiscard]] std::uint16_t bufferSegment() const { return m_bufferSegment; }
    [[nodiscard]] std::uint32_t dataBase() const { return std::uint32_t{m_dataSegment} << 4; }
    [[nodiscard]] std::uint32_t programBase() const { return std::uint32_t{m_programSegment} << 4; }
    [[nodiscard]] std::uint32_t variablesBase() const { return std::uint32_t{m_variablesSegment} << 4; }
    [[nodiscard]] std::uint32_t bufferBase() const { return std::uint32_t{m_bufferSegment} << 4; }
    // Host pointers to the starts of the data, program and variables blocks,
    // kept with the segments, so hot reads skip the 20-bit masking. A block
    // lies below the top of memory, so its start plus any offset up to
    // 0x10000 stays inside the address space.
    [[nodiscard]] std::uint8_t* dataBytes() const { return m_dataBytes; }
    [[nodiscard]] std::uint8_t* programBytes() const { return m_programBytes; }
    [[nodiscard]] std::uint8_t* variablesBytes() const { return m_variablesBytes; }

    [[nodiscard]] std::uint16_t stackLimit() const { return m_stackLimit; }
    [[nodiscard]] std::uint16_t variablesLimit() const { return m_variablesLimit; }
    [[nodiscard]] std::uint16_t bufferCount() const { return m_bufferCount; }
    std::uint16_t variablesTop = 0;

    [[nodiscard]] const SegmentDescriptor& descriptor(BlockType type) const;
    // Whether a linear address lies in the block of that type, used or not:
    // a byte written there may change what its owner keeps about it.
    [[nodiscard]] bool blockHolds(BlockType type, std::uint32_t address) const;
    [[nodiscard]] const std::array<SegmentDescriptor, kDescriptorCount>& descriptors() const { return m_descriptors; }
    [[nodiscard]] std::uint16_t firstBlock() const { return m_firstBlock; }

    [[nodiscard]] std::uint16_t allocateBlock(std::uint16_t paragraphs);
    void growBlock(std::uint16_t block, std::uint16_t paragraphs);
    [[nodiscard]] std::uint16_t growableParagraphs(std::uint16_t block) const;
    [[nodiscard]] std::uint32_t totalFreeParagraphs() const;

    std::uint16_t shrinkDataBlock();
    std::uint16_t shrinkVariablesBlock();
    void shrinkProgramBlock();
    void fitProgramBlock(std::uint32_t bytes);
    void setBufferCount(std::uint16_t count);

    // Make the data block hold offsets up to newTop (run-time stack growth),
    // or the variables block (variable creation). False when memory cannot
    // be found: the caller owns what must be given up before "Memory Full".
    [[nodiscard]] bool growDataTo(std::uint32_t newTop);
    [[nodiscard]] bool growVariablesTo(std::uint32_t newTop);

private:
    [[noreturn]] void fail(Failure failure) const;
    std::uint16_t shrinkTo(SegmentDescriptor& d, std::uint32_t top) const;
    [[nodiscard]] std::uint16_t takeSpare();
    [[nodiscard]] std::uint16_t findFreeBlock(std::uint16_t paragraphs);
    void splitInto(std::uint16_t found, std::uint16_t fresh);
    void moveBlockDown(std::uint16_t block);
    void moveBlockUp(std::uint16_t block);
    void copyParagraphs(std::uint16_t to, std::uint16_t from, std::uint16_t count);
    void refreshSegments();
    void freeForProgram(std::int32_t paragraphs);
    void setDataLimit();
    void setVariablesLimit();
    [[nodiscard]] bool growForTop(std::uint16_t block, std::uint32_t newTop, std::uint16_t limit, bool shrinkVariables);

    AddressSpace& m_space;
    Hooks m_hooks;
    std::array<SegmentDescriptor, kDescriptorCount> m_descriptors{};
    std::uint16_t m_firstBlock = kNoBlock;
    std::uint16_t m_lastBlock = kNoBlock;
    std::uint16_t m_spare = kNoBlock;
    std::array<std::uint16_t, 5> m_byType{kNoBlock, kNoBlock, kNoBlock, kNoBlock, kNoBlock};
    std::uint16_t m_dataSegment = 0;
    std::uint16_t m_programSegment = 0;
    std::uint16_t m_variablesSegment = 0;
    std::uint16_t m_bufferSegment = 0;
    std::uint8_t* m_dataBytes = m_space.data(0);
    std::uint8_t* m_programBytes = m_space.data(0);
    std::uint8_t* m_variablesBytes = m_space.data(0);
    std::uint16_t m_stackLimit = 0;
    std::uint16_t m_variablesLimit = 0;
    std::uint16_t m_bufferCount = 0;
};

}  // namespace memory
