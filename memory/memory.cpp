/*
 * Divides the emulated memory into blocks of 16-byte paragraphs, each a used part followed by a
 * free tail, and rearranges them as they grow. Descriptors are linked from low to high addresses,
 * and free space passes between neighbours by sliding the used part of one over the gap.
 * Allocation, the fitting of program text and the growth of data, variables and buffers come down
 * to findFreeBlock and growBlock, which may move blocks other than the one asked for. Segments and
 * host pointers are cached, so refreshSegments must follow a move, and copies a caller took
 * earlier are stale. Hooks into the interpreter raise errors and give up stack, variables or
 * buffers.
 */
#include "memory/memory.h"

#include <algorithm>
#include <cstdlib>

namespace memory {

// Unlike the other hooks, this one is called without a null test, so it must be set before
// anything here can fail.
void MemoryManager::fail(Failure failure) const {
    m_hooks.fail(m_hooks.context, failure);
    std::abort();   // the hook raises the interpreter's error and never returns
}

// The type must already have a block: there is no test for kNoBlock as in blockHolds.
const SegmentDescriptor& MemoryManager::descriptor(BlockType type) const {
    return m_descriptors[m_byType[static_cast<std::size_t>(type)]];
}

// Takes a linear address and counts the free tail as part of the block. A block at segment 0x1000
// with 2 paragraphs holds 0x10000 to 0x1001F.
bool MemoryManager::blockHolds(BlockType type, std::uint32_t address) const {
    const std::uint16_t block = m_byType[static_cast<std::size_t>(type)];
    if (block == kNoBlock) return false;
    const SegmentDescriptor& d = m_descriptors[block];
    const std::uint32_t start = std::uint32_t{d.segment} << 4;
    return address >= start && address < start + (std::uint32_t{d.size} << 4);
}

// Starts with one data block over the whole range and cuts the others from the free tail on top,
// so variables, program and buffers lie above it in that order.
void MemoryManager::initMemory(std::uint16_t topParagraph, std::uint16_t bufferCountSetting) {
    topParagraph = std::clamp(topParagraph, kMinTopParagraph, kMaxTopParagraph);
    m_descriptors = {};
    SegmentDescriptor& data = m_descriptors[0];
    data.segment = kDataSegmentParagraph;
    data.size = static_cast<std::uint16_t>(topParagraph - kDataSegmentParagraph);
    data.free = static_cast<std::uint16_t>(data.size - kFixedStateParagraphs);
    data.type = BlockType::Data;
    m_firstBlock = m_lastBlock = 0;
    // Indexed by BlockType: 1 is program, 2 data, 3 variables, 4 buffers, and later methods use
    // these numbers directly. Entries are descriptor indices, which stay the same when a block
    // moves.
    m_byType = {kNoBlock, kNoBlock, 0, kNoBlock, kNoBlock};
    m_dataSegment = data.segment;
    // Set only here: the data block is first in the list, and the first block is never moved, so
    // refreshSegments leaves it out.
    m_dataBytes = m_space.data(dataBase());
    m_stackLimit = static_cast<std::uint16_t>(kFixedStateParagraphs * 16 - 1);

    // Descriptor 0 is the data block; the rest form a chain of unused ones through their next
    // fields.
    m_spare = 1;
    for (int i = 1; i < kDescriptorCount; ++i)
        m_descriptors[i].next = static_cast<std::uint16_t>(i + 1 < kDescriptorCount ? i + 1 : kNoBlock);

    if (m_hooks.resetRunStack) m_hooks.resetRunStack(m_hooks.context);

    std::uint16_t variables = allocateBlock(1);
    m_descriptors[variables].type = BlockType::Variables;
    m_byType[static_cast<std::size_t>(BlockType::Variables)] = variables;
    // One paragraph is 16 bytes, so the last usable offset is 15.
    m_variablesLimit = 15;

    std::uint16_t program = allocateBlock(17);
    m_descriptors[program].type = BlockType::Program;
    m_byType[static_cast<std::size_t>(BlockType::Program)] = program;

    std::uint32_t free = totalFreeParagraphs();
    // Without a setting the count follows the free space: below 4096 paragraphs (64 KB) 8 buffers,
    // below 8192 (128 KB) 16, otherwise 32. A buffer takes 32 paragraphs, 512 bytes.
    m_bufferCount = bufferCountSetting != 0 ? bufferCountSetting : free < 4096 ? 8 : free < 8192 ? 16 : 32;
    std::uint16_t buffers = allocateBlock(static_cast<std::uint16_t>(m_bufferCount * 32));
    m_descriptors[buffers].type = BlockType::Buffers;
    m_byType[static_cast<std::size_t>(BlockType::Buffers)] = buffers;
    refreshSegments();
}

std::uint16_t MemoryManager::takeSpare() {
    if (m_spare == kNoBlock) fail(Failure::InternalSystem);
    std::uint16_t index = m_spare;
    m_spare = m_descriptors[index].next;
    // Clears the old chain link too, so the index of the next spare must be saved first.
    m_descriptors[index] = SegmentDescriptor{};
    return index;
}

std::uint32_t MemoryManager::totalFreeParagraphs() const {
    std::uint32_t total = 0;
    for (std::uint16_t b = m_firstBlock; b != kNoBlock; b = m_descriptors[b].next) total += m_descriptors[b].free;
    return total;
}

// How far the block could grow if all free space, its own tail included, were gathered at it,
// capped by the largest block size.
std::uint16_t MemoryManager::growableParagraphs(std::uint16_t block) const {
    std::uint32_t used = m_descriptors[block].used();
    std::uint32_t reach = std::min<std::uint32_t>(kMaxBlockParagraphs, used + totalFreeParagraphs());
    return static_cast<std::uint16_t>(reach > used ? reach - used : 0);
}

void MemoryManager::copyParagraphs(std::uint16_t to, std::uint16_t from, std::uint16_t count) {
    m_space.move(std::uint32_t{to} << 4, std::uint32_t{from} << 4, std::uint32_t{count} << 4);
}

// Gives the free tail of `found` to the descriptor `fresh`, linked directly
// above it.
void MemoryManager::splitInto(std::uint16_t found, std::uint16_t fresh) {
    SegmentDescriptor& f = m_descriptors[found];
    SegmentDescriptor& n = m_descriptors[fresh];
    // Must come before f.size and f.free change, since used() depends on them. A block at segment
    // 100 with size 50 and free 20 keeps 30, and the new one starts at 130 with size 20, all of it
    // free.
    n.segment = static_cast<std::uint16_t>(f.segment + f.used());
    n.size = n.free = f.free;
    f.size = static_cast<std::uint16_t>(f.size - f.free);
    f.free = 0;
    n.previous = found;
    n.next = f.next;
    if (f.next != kNoBlock) m_descriptors[f.next].previous = fresh;
    else m_lastBlock = fresh;
    f.next = fresh;
}

// Returns a block with the requested paragraphs marked used; the caller sets its type and enters
// it in m_byType. A block that is entirely free is reused as it stands, otherwise a new descriptor
// takes the free tail.
std::uint16_t MemoryManager::allocateBlock(std::uint16_t paragraphs) {
    std::uint16_t found = findFreeBlock(paragraphs);
    if (found == kNoBlock) fail(Failure::MemoryFull);
    std::uint16_t block = found;
    if (m_descriptors[found].free != m_descriptors[found].size) {
        block = takeSpare();
        splitInto(found, block);
    }
    m_descriptors[block].free = static_cast<std::uint16_t>(m_descriptors[block].free - paragraphs);
    m_descriptors[block].type = BlockType::Spare;
    return block;
}

// Returns the lowest block whose free tail is large enough, compacting only if none is but the
// total would do. A result of kNoBlock means that the total is too small, and then nothing has
// moved.
std::uint16_t MemoryManager::findFreeBlock(std::uint16_t paragraphs) {
    for (std::uint16_t b = m_firstBlock; b != kNoBlock; b = m_descriptors[b].next)
        if (m_descriptors[b].free >= paragraphs) return b;
    if (totalFreeParagraphs() < paragraphs) return kNoBlock;
    // Compact from the bottom: slide each block down over the free space
    // below it, so the free space travels upward until one tail is enough.
    std::uint16_t b = m_firstBlock;
    while (b != kNoBlock && m_descriptors[b].free == 0) b = m_descriptors[b].next;
    std::uint16_t answer = kNoBlock;
    // Each step hands the gathered space to the next block up. With free tails of 3, 5 and 4 and a
    // request for 10, the second block reaches 8 and the third 12, which ends the search.
    for (std::uint16_t above = b == kNoBlock ? kNoBlock : m_descriptors[b].next; above != kNoBlock;
         above = m_descriptors[above].next) {
        moveBlockDown(above);
        if (m_descriptors[above].free >= paragraphs) {
            answer = above;
            break;
        }
    }
    refreshSegments();
    return answer;
}

// Takes over the free tail of the block below. The used size stays the same, but the segment
// changes, so the caller must refresh the cached segments; the first block has nothing below it
// and must not be passed.
void MemoryManager::moveBlockDown(std::uint16_t block) {
    SegmentDescriptor& b = m_descriptors[block];
    SegmentDescriptor& a = m_descriptors[b.previous];
    std::uint16_t f = a.free;
    if (f == 0) return;
    a.size = static_cast<std::uint16_t>(a.size - f);
    a.free = 0;
    // Only the used part is copied, and while b.segment still names the old place. The ranges may
    // overlap, which the memmove semantics of move allow.
    copyParagraphs(static_cast<std::uint16_t>(b.segment - f), b.segment, b.used());
    b.segment = static_cast<std::uint16_t>(b.segment - f);
    b.size = static_cast<std::uint16_t>(b.size + f);
    b.free = static_cast<std::uint16_t>(b.free + f);
}

// The reverse of moveBlockDown: the block slides to the top of its own area, and its free tail
// goes to the block below.
void MemoryManager::moveBlockUp(std::uint16_t block) {
    SegmentDescriptor& b = m_descriptors[block];
    std::uint16_t f = b.free;
    if (f == 0) return;
    copyParagraphs(static_cast<std::uint16_t>(b.segment + f), b.segment, b.used());
    b.segment = static_cast<std::uint16_t>(b.segment + f);
    b.size = static_cast<std::uint16_t>(b.size - f);
    b.free = 0;
    SegmentDescriptor& a = m_descriptors[b.previous];
    a.size = static_cast<std::uint16_t>(a.size + f);
    a.free = static_cast<std::uint16_t>(a.free + f);
}

// Adds paragraphs to the used part, trying the cheapest way first: its own tail, the tail directly
// below, a gap for the whole block, then space gathered from several blocks below and above. It
// returns only on success; otherwise fail is called.
void MemoryManager::growBlock(std::uint16_t block, std::uint16_t paragraphs) {
    SegmentDescriptor* b = &m_descriptors[block];
    if (b->free >= paragraphs) {
        b->free = static_cast<std::uint16_t>(b->free - paragraphs);
        return;
    }
    const std::uint32_t shortfall = paragraphs - b->free;
    const std::uint32_t target = std::uint32_t{b->used()} + paragraphs;
    if (target > kMaxBlockParagraphs) fail(Failure::MemoryFull);

    bool gatherBelow = false;
    if (block != m_firstBlock) {
        if (m_descriptors[b->previous].free >= shortfall) {
            gatherBelow = true;
        } else {
            // Asks for the full target, not the shortfall, because the block would move there
            // whole. Compaction may already have moved this block, so its segment is read only
            // afterwards.
            std::uint16_t found = findFreeBlock(static_cast<std::uint16_t>(target));
            b = &m_descriptors[block];
            if (found == block) {
                // Compaction put the space at this block.
            } else if (found != kNoBlock) {
                // Relocate into the gap found: the old area falls to the block
                // below as free tail.
                const std::uint16_t oldSegment = b->segment;
                // Saved now because splitInto overwrites the size and free fields of this
                // descriptor.
                const std::uint16_t used = b->used();
                SegmentDescriptor& below = m_descriptors[b->previous];
                below.size = static_cast<std::uint16_t>(below.size + b->size);
                below.free = static_cast<std::uint16_t>(below.free + b->size);
                below.next = b->next;
                if (b->next != kNoBlock) m_descriptors[b->next].previous = b->previous;
                else m_lastBlock = b->previous;
                splitInto(found, block);
                // The contents still lie at the old place, as only descriptors have changed so
                // far. The gap may belong to the block below and overlap the old area.
                copyParagraphs(b->segment, oldSegment, used);
                b->free = static_cast<std::uint16_t>(b->size - used);
                refreshSegments();
            } else if (paragraphs > totalFreeParagraphs()) {
                fail(Failure::MemoryFull);
            } else {
                gatherBelow = true;
            }
        }
    }
    b = &m_descriptors[block];
    if (gatherBelow && b->size < target) {
        std::uint32_t sum = 0;
        std::uint16_t lowest = b->previous;
        // Walks down until the tails cover the shortfall or the list ends; whatever is still
        // lacking then comes from above.
        for (std::uint16_t d = b->previous; d != kNoBlock; d = m_descriptors[d].previous) {
            sum += m_descriptors[d].free;
            lowest = d;
            if (sum >= shortfall) break;
        }
        // Goes upward from the block above the lowest donor, so that each move passes on the space
        // collected so far until it reaches this block.
        for (std::uint16_t d = m_descriptors[lowest].next;; d = m_descriptors[d].next) {
            moveBlockDown(d);
            if (d == block) break;
        }
        refreshSegments();
        b = &m_descriptors[block];
    }
    if (b->size < target) {
        const std::uint32_t need = target - b->size;
        std::uint32_t sum = 0;
        std::uint16_t highest = kNoBlock;
        for (std::uint16_t d = b->next; d != kNoBlock; d = m_descriptors[d].next) {
            sum += m_descriptors[d].free;
            highest = d;
            if (sum >= need) break;
        }
        // Goes downward from the highest donor for the same reason: each block adds its own tail
        // to what it was given and leaves the sum to the one below.
        for (std::uint16_t d = highest; d != kNoBlock && d != block; d = m_descriptors[d].previous) moveBlockUp(d);
        refreshSegments();
        b = &m_descriptors[block];
        if (b->size < target) fail(Failure::MemoryFull);
    }
    if (b->size < target) fail(Failure::InternalSystem);
    // Up to here the gathered space counts as free; this line claims the requested part and leaves
    // any surplus as the tail.
    b->free = static_cast<std::uint16_t>(b->size - target);
}

// A type without a block yet gets segment 0, which lets this run while initMemory is still
// allocating.
void MemoryManager::refreshSegments() {
    auto segmentOf = [this](BlockType type) {
        std::uint16_t index = m_byType[static_cast<std::size_t>(type)];
        return index == kNoBlock ? std::uint16_t{0} : m_descriptors[index].segment;
    };
    m_programSegment = segmentOf(BlockType::Program);
    m_variablesSegment = segmentOf(BlockType::Variables);
    m_bufferSegment = segmentOf(BlockType::Buffers);
    m_programBytes = m_space.data(programBase());
    m_variablesBytes = m_space.data(variablesBase());
}

// Sets a block's used part to hold offsets up to `top` and returns the
// paragraphs that this gave back to its free tail.
std::uint16_t MemoryManager::shrinkTo(SegmentDescriptor& d, std::uint32_t top) const {
    // The top is the highest offset in use, not a length: 31 needs 2 paragraphs, 32 needs 3.
    std::uint32_t used = top / 16 + 1;
    if (used > d.size) fail(Failure::InternalSystem);
    std::uint16_t before = d.free;
    d.free = static_cast<std::uint16_t>(d.size - used);
    return static_cast<std::uint16_t>(d.free > before ? d.free - before : 0);
}

void MemoryManager::setDataLimit() {
    const SegmentDescriptor& d = descriptor(BlockType::Data);
    // Last offset inside the used part. A full 4096 paragraphs give 65,535, which still fits 16
    // bits.
    m_stackLimit = static_cast<std::uint16_t>(std::uint32_t{d.used()} * 16 - 1);
}

void MemoryManager::setVariablesLimit() {
    const SegmentDescriptor& d = descriptor(BlockType::Variables);
    m_variablesLimit = static_cast<std::uint16_t>(std::uint32_t{d.used()} * 16 - 1);
}

std::uint16_t MemoryManager::shrinkDataBlock() {
    // Without the hook the current limit serves as the top, which leaves the block as it is.
    std::uint16_t top = m_hooks.stackTop ? m_hooks.stackTop(m_hooks.context) : m_stackLimit;
    std::uint16_t released = shrinkTo(m_descriptors[m_byType[2]], top);
    setDataLimit();
    return released;
}

std::uint16_t MemoryManager::shrinkVariablesBlock() {
    std::uint16_t released = shrinkTo(m_descriptors[m_byType[3]], variablesTop);
    setVariablesLimit();
    return released;
}

void MemoryManager::shrinkProgramBlock() {
    std::uint16_t end = m_hooks.programEnd ? m_hooks.programEnd(m_hooks.context) : 0;
    (void)shrinkTo(m_descriptors[m_byType[1]], end);
}

// Makes room for the program's present end plus the given bytes, and also gives back what exceeds
// that. An end of 100 and 60 more bytes need 160 / 16 + 1 = 11 paragraphs.
void MemoryManager::fitProgramBlock(std::uint32_t bytes) {
    std::uint32_t end = m_hooks.programEnd ? m_hooks.programEnd(m_hooks.context) : 0;
    if (end + bytes > 0xFFFF) fail(Failure::MemoryFull);
    const std::uint32_t needed = (end + bytes) / 16 + 1;
    const std::uint16_t program = m_byType[1];
    SegmentDescriptor& d = m_descriptors[program];
    if (d.used() >= needed) {
        d.free = static_cast<std::uint16_t>(d.size - needed);
        return;
    }
    const std::uint16_t more = static_cast<std::uint16_t>(needed - d.used());
    const std::uint16_t growable = growableParagraphs(program);
    // Only the part that free space cannot supply has to be won from other blocks.
    if (growable < more) freeForProgram(more - growable);
    growBlock(program, more);
}

// Gives up the least valuable things first: slack in the data and variables blocks, then the
// run-time stack, and last the variables themselves, which a running program does not lose.
void MemoryManager::freeForProgram(std::int32_t paragraphs) {
    paragraphs -= shrinkDataBlock();
    if (paragraphs > 0) paragraphs -= shrinkVariablesBlock();
    if (paragraphs > 0) {
        std::uint16_t before = descriptor(BlockType::Data).free;
        if (m_hooks.resetRunStack) m_hooks.resetRunStack(m_hooks.context);
        // The hook returns no amount, so the gain is read from the change in the data block's free
        // tail.
        paragraphs -= descriptor(BlockType::Data).free - before;
    }
    if (paragraphs <= 0) return;
    if (m_hooks.programRunning && m_hooks.programRunning(m_hooks.context)) fail(Failure::MemoryFull);
    std::int32_t spare = static_cast<std::int32_t>(m_variablesLimit) - 514;
    // Checked before clearing, so variables are not lost when that could not free enough. A limit
    // of 1023 leaves 509 bytes, 31 whole paragraphs, and so passes for a need of up to 30.
    if (spare < 0 || spare / 16 <= paragraphs) fail(Failure::MemoryFull);
    if (m_hooks.clearVariables) m_hooks.clearVariables(m_hooks.context);
}

void MemoryManager::setBufferCount(std::uint16_t count) {
    shrinkVariablesBlock();
    shrinkDataBlock();
    // Trimming the slack first lets it count here. With 1000 free paragraphs and 16 buffers, 31 +
    // 16 = 47 are possible, so a request for 200 gives 47; a request below 4 gives 4.
    std::uint32_t available = totalFreeParagraphs() / 32 + m_bufferCount;
    std::uint16_t wanted = static_cast<std::uint16_t>(
        std::max<std::uint32_t>(4, std::min<std::uint32_t>(128, std::min<std::uint32_t>(available, count))));
    const std::uint16_t old = m_bufferCount;
    if (wanted == old) return;
    if (wanted > old) {
        growBlock(m_byType[4], static_cast<std::uint16_t>((wanted - old) * 32));
        m_bufferCount = wanted;
        return;
    }
    // The hook must let go of the buffers from wanted up to old before their paragraphs become
    // free tail that another block may take over.
    if (m_hooks.releaseBuffers) m_hooks.releaseBuffers(m_hooks.context, wanted, old);
    m_bufferCount = wanted;
    SegmentDescriptor& d = m_descriptors[m_byType[4]];
    d.free = static_cast<std::uint16_t>(d.free + (old - wanted) * 32);
}

bool MemoryManager::growForTop(std::uint16_t block, std::uint32_t newTop, std::uint16_t limit, bool shrinkVariables) {
    // The paragraphs that make newTop addressable; the top of a 64 KB block,
    // 65,535, is reachable.
    const std::uint32_t needed = (newTop - limit + 15) / 16;
    std::uint32_t growable = growableParagraphs(block);
    if (needed > growable) {
        // Trims the other of the two growing blocks, since the one being grown needs its space.
        if (shrinkVariables) shrinkVariablesBlock();
        else shrinkDataBlock();
        growable = growableParagraphs(block);
        if (needed > growable) return false;
    }
    // Takes up to 64 paragraphs (1 KB) extra, so that a series of small steps does not move blocks
    // each time. Staying within growable keeps growBlock from running out of memory.
    growBlock(block, static_cast<std::uint16_t>(std::min<std::uint32_t>(needed + 64, growable)));
    return true;
}

// Reports lack of space as false instead of raising an error. The limit is raised only after the
// block has grown, so it never promises offsets outside the used part.
bool MemoryManager::growDataTo(std::uint32_t newTop) {
    if (newTop <= m_stackLimit) return true;
    if (newTop > 0xFFFF || !growForTop(m_byType[2], newTop, m_stackLimit, true)) return false;
    setDataLimit();
    return true;
}

// Counterpart of growDataTo, taking slack from the data block instead. Success may have moved the
// variables, so their base must be read again.
bool MemoryManager::growVariablesTo(std::uint32_t newTop) {
    if (newTop <= m_variablesLimit) return true;
    if (newTop > 0xFFFF || !growForTop(m_byType[3], newTop, m_variablesLimit, false)) return false;
    setVariablesLimit();
    return true;
}

}  // namespace memory
