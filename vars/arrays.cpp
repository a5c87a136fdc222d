// Arrays: dimension headers, subscripts, DIM and re-dimensioning, the size
// and the initial contents of any variable's data.
#include <algorithm>
#include <array>

#include "core/errors.h"
#include "core/frames.h"
#include "expr/recursion.h"
#include "program/program.h"
#include "program/reader.h"
#include "vars/vars.h"

namespace vars {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

// Lays out, measures, clears, indexes and removes variable entries in the variables segment. An
// entry is a key byte and a link word, then its data; for arrays and dimensioned strings that is
// an optional capacity word, the element counts, a zero word and the elements. dimension writes
// this layout, and readHeader and the subscript loop walk it. Re-dimensioning unlinks the old
// entry, closes the gap it leaves, and builds a new one, so stored offsets into the table must be
// lowered on the way.
constexpr std::uint32_t kAreaLimit = 0xFFFF;
constexpr std::uint16_t kEntryHeader = 3;   // key byte and link word
constexpr std::uint16_t kLink = 1;

bool isStringKey(std::uint8_t key) { return (key & kStringName) != 0; }
bool isFunctionKey(std::uint8_t key) { return (key & kFunctionName) != 0; }
// Compares the whole high nibble, so a key with a further flag in those four bits does not match.
bool isNumericArrayKey(std::uint8_t key) { return (key & 0xF0) == kParenFollows; }

struct Header {
    std::uint16_t capacity;   // strings only
    std::uint16_t elements;   // first byte of the element area
    std::uint32_t count;      // product of the element counts, held to the area limit + 1
};

// Reads a dimension header. The walk is held to the segment even if POKE
// damaged the header: a count list that never ends stops at the top.
Header readHeader(const Machine& m, std::uint8_t key, std::uint16_t data) {
    // The count starts at 1, so a string header whose count list is empty describes one element.
    Header h{0, data, 1};
    std::uint32_t p = data;
    if (isStringKey(key)) {
        h.capacity = m.varWord(data);
        p += 2;
    }
    for (;;) {
        // p is kept in 32 bits, so this comparison cannot wrap near the top of the segment.
        if (p + 2 > m.memory.variablesTop) raise(ErrorCode::InternalSystem);
        const std::uint16_t count = m.varWord(static_cast<std::uint16_t>(p));
        p += 2;
        if (count == 0) break;
        // Once the product reaches 0x10000 it stays there, since each further count is at least 1.
        // Callers then see "too large" and never a wrapped small number.
        h.count = std::min<std::uint64_t>(std::uint64_t{h.count} * count, kAreaLimit + 1);
    }
    h.elements = static_cast<std::uint16_t>(p);
    return h;
}

}  // namespace

namespace {

// The subscripts' loop, inline where an element is looked up.
[[gnu::always_inline]] inline Subscripted subscriptsAt(Machine& m, std::uint16_t counts) {
    // Later subscripts vary fastest: the index is multiplied by the next count before the next
    // subscript is added. With counts 3 and 4, subscripts (1,2) give 1, then 1 * 4 = 4, then 4 + 2
    // = 6.
    std::uint32_t index = 0;
    std::uint16_t at = counts;
    std::uint16_t count = m.varWord(at);
    while (count != 0) {
        const std::uint16_t v = expr::fetchUnsigned(m);
        // Counts are stored as bound + 1, so a subscript equal to the DIM bound still passes.
        if (v >= count) raise(ErrorCode::OutOfBounds);
        index += v;
        at = static_cast<std::uint16_t>(at + 2);
        // The next count is read before the separator, because it decides whether a comma or the
        // closing parenthesis must follow.
        count = m.varWord(at);
        if (count != 0) {
            index *= count;
            if (index > 0xFFFF) raise(ErrorCode::OutOfBounds);
            program::expectComma(m);
        }
    }
    program::expectCloseParen(m);
    // at rests on the zero word that ends the counts; the elements begin right after it.
    return {index, static_cast<std::uint16_t>(at + 2)};
}

[[gnu::noinline]] void createDefaultArray(Machine& m) {
    // Four bytes for one count word and the zero word that ends the list, then 8 bytes for each
    // element.
    const std::uint16_t header = allocateVariableSpace(m, 4 + 8 * kDefaultArrayCount);
    m.setVarWord(header, kDefaultArrayCount);
}

}  // namespace

// No '(' is looked for: the text pointer must already stand at the first subscript.
Subscripted readSubscripts(Machine& m, std::uint16_t counts) { return subscriptsAt(m, counts); }

// Returns the offset of the element's last byte, not its first; callers that want the start
// subtract 7, as swapValues does.
std::uint16_t arrayElement(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    const VariableSlot slot = findVariable(m, letter, attribute);
    // A new entry has no header yet, and one must be in place before subscriptsAt reads the
    // counts.
    if (slot.creation == Creation::Created) [[unlikely]]
        createDefaultArray(m);
    const Subscripted s = subscriptsAt(m, slot.data);
    // Index 6 gives elements + 48 + 7, the eighth byte of the seventh number.
    const std::uint32_t top = s.elements + 8 * s.index + 7;
    if (top > 0xFFFF) raise(ErrorCode::OutOfBounds);
    return static_cast<std::uint16_t>(top);
}

// Returns the size of the element area first, then that size plus the header. A string array with
// capacity 18 and one count of 5 has elements of 20 bytes, an area of 100 and a 6-byte header, so
// it yields {100, 106}.
DataSize variableDataSize(const Machine& m, std::uint8_t key, std::uint16_t data) {
    if (isFunctionKey(key)) return {2, 2};
    if (!isStringKey(key) && !isNumericArrayKey(key)) return {8, 8};
    const Header h = readHeader(m, key, data);
    const std::uint32_t elementSize = isStringKey(key) ? std::uint32_t{h.capacity} + 2 : 8;
    const std::uint64_t area = std::uint64_t{h.count} * elementSize;
    if (area > kAreaLimit) raise(ErrorCode::OutOfBounds);
    return {static_cast<std::uint32_t>(area), static_cast<std::uint32_t>(h.elements - data + area)};
}

// Numbers become zero, while each string element gets its full capacity as length and is filled
// with the fill character, so it does not start out empty. Function entries are left alone.
void reinitializeVariable(Machine& m, std::uint8_t key, std::uint16_t data) {
    if (isFunctionKey(key)) return;
    if (!isStringKey(key) && !isNumericArrayKey(key)) {
        for (std::uint16_t i = 0; i < 8; ++i) m.setVar(static_cast<std::uint16_t>(data + i), 0);
        return;
    }
    const Header h = readHeader(m, key, data);
    const std::uint32_t elementSize = isStringKey(key) ? std::uint32_t{h.capacity} + 2 : 8;
    const std::uint32_t area = std::min<std::uint64_t>(std::uint64_t{h.count} * elementSize, kAreaLimit);
    // Never past what the table holds, whatever a damaged header claims.
    const std::uint32_t room = m.memory.variablesTop > h.elements ? m.memory.variablesTop - h.elements : 0;
    const std::uint32_t end = std::min(area, room);
    if (!isStringKey(key)) {
        for (std::uint32_t i = 0; i < end; ++i) m.setVar(static_cast<std::uint16_t>(h.elements + i), 0);
        return;
    }
    // Only whole string elements are set; one that would cross the end is skipped, so nothing is
    // written beyond it.
    for (std::uint32_t at = 0; at + elementSize <= end; at += elementSize) {
        const std::uint16_t element = static_cast<std::uint16_t>(h.elements + at);
        m.setVarWord(element, h.capacity);
        for (std::uint32_t i = 0; i < h.capacity; ++i)
            m.setVar(static_cast<std::uint16_t>(element + 2 + i), m.vars.fillCharacter);
    }
}

// FOR frames hold the table offset of their loop variable. This walks the stack from the top frame
// down and lowers each such offset at or above removedStart: with 0x20 bytes removed at 0x100,
// 0x200 becomes 0x1E0.
void relocateLoopFrames(Machine& m, std::uint16_t removedStart, std::uint16_t removedSize) {
    namespace frames = core::frames;
    if (m.stack.top <= core::kStackBase) return;
    if (frames::topType(m) > frames::kLastType) return;   // an expression temporary is on top
    // A frame's type is its highest byte, so the walk starts at the last used byte and later steps
    // to the one below each frame's bottom.
    std::uint16_t p = static_cast<std::uint16_t>(m.stack.top - 1);
    for (;;) {
        if (p < core::kStackSentinel) frames::damagedFrame(m);
        const std::uint8_t type = m.data(p);
        // The bottom marker is valid only at the sentinel position; anywhere else the chain of
        // frames is damaged.
        if (type == frames::kBottom) {
            if (p != core::kStackSentinel) frames::damagedFrame(m);
            return;
        }
        if (type > frames::kLastType) frames::damagedFrame(m);
        const std::uint16_t bottom = frames::frameBottom(m, type, p);
        if (bottom < core::kStackBase) frames::damagedFrame(m);
        if (type == frames::kFor) {
            const std::uint16_t at = static_cast<std::uint16_t>(bottom + frames::kForVariable);
            const std::uint16_t variable = m.dataWord(at);
            if (variable >= removedStart) m.setDataWord(at, static_cast<std::uint16_t>(variable - removedSize));
        }
        p = static_cast<std::uint16_t>(bottom - 1);
    }
}

// The entry at start must already be out of its chain, as dimension sees to, because a link still
// naming it would be lowered to a wrong place. Links, loop frames and creation marks are adjusted
// first, and the bytes move last.
void removeVariableBlock(Machine& m, std::uint16_t start, std::uint16_t size) {
    const std::uint16_t top = m.memory.variablesTop;
    if (std::uint32_t{start} + size > top) raise(ErrorCode::InternalSystem);
    m.variableLookup.invalidateAll();
    auto lowered = [&](std::uint16_t offset) {
        return offset >= start && offset < top ? static_cast<std::uint16_t>(offset - size) : offset;
    };
    // Each link is read before it is lowered, so the walk follows the
    // entries where they still lie.
    for (std::uint16_t chain = 0; chain < kChainCount; ++chain) {
        std::uint16_t link = static_cast<std::uint16_t>(kChainHeads + 2 * chain);
        // The step limit ends the walk even if damaged links form a ring.
        for (int position = 0; position < 0x10000 / 4; ++position) {
            const std::uint16_t entry = m.varWord(link);
            if (entry == 0) break;
            if (entry < kFirstEntry || std::uint32_t{entry} + kEntryHeader > top) raise(ErrorCode::InternalSystem);
            m.setVarWord(link, lowered(entry));
            link = static_cast<std::uint16_t>(entry + kLink);
        }
    }
    relocateLoopFrames(m, start, size);
    // The creation marks of this statement move with their entries.
    if (m.vars.variableCreated) {
        m.vars.lastCreatedEntry = lowered(m.vars.lastCreatedEntry);
        m.vars.lastCreatedLink = lowered(m.vars.lastCreatedLink);
    }
    const std::uint32_t base = m.memory.variablesBase();
    // The tail slides down over the gap. The top is lowered afterwards, because the checks and the
    // length above are based on the old one.
    m.space.move(base + start, base + start + size, static_cast<std::uint32_t>(top - start - size));
    m.memory.variablesTop = static_cast<std::uint16_t>(top - size);
}

// For a string the last bound is the capacity and the ones before it are subscript bounds; for
// numbers all are subscript bounds. The allocations below must follow one another in header order,
// since reinitializeVariable reads the finished entry back from slot.data.
void dimension(Machine& m, std::uint8_t letter, std::uint8_t attribute, std::span<const std::uint16_t> bounds) {
    const std::uint8_t key = variableKey(attribute);
    std::size_t n = bounds.size();
    VariableSlot slot = findVariable(m, letter, attribute);
    if (slot.creation == Creation::Existing) {
        // A running function holds offsets into the table in its frame.
        if ((m.context.functionContext & 1) != 0) raise(ErrorCode::ReDimension);
        const std::uint16_t entry = static_cast<std::uint16_t>(slot.data - kEntryHeader);
        // Measured while the old header is still in place, because removal needs the size of the
        // whole entry.
        const std::uint32_t size = kEntryHeader + variableDataSize(m, key, slot.data).total;
        if (size > 0xFFFF) raise(ErrorCode::InternalSystem);
        // The word that pointed at the old entry now points at its successor, which takes the
        // entry out of its chain before its bytes go.
        m.setVarWord(slot.link, m.varWord(static_cast<std::uint16_t>(entry + kLink)));
        removeVariableBlock(m, entry, static_cast<std::uint16_t>(size));
        slot = findVariable(m, letter, attribute);
    }

    std::uint32_t elementSize = 8;
    if (isStringKey(key)) {
        const std::uint16_t capacity = bounds[n - 1];
        if (capacity == 0) raise(ErrorCode::OutOfBounds);
        m.setVarWord(allocateVariableSpace(m, 2), capacity);
        elementSize = std::uint32_t{capacity} + 2;
        --n;
    }
    std::uint64_t count = 1;
    for (std::size_t i = 0; i < n; ++i) {
        // The bound is the highest subscript, so a bound of 9 stores a count of 10, for 0 to 9.
        const std::uint16_t c = static_cast<std::uint16_t>(bounds[i] + 1);
        m.setVarWord(allocateVariableSpace(m, 2), c);
        count *= c;
        if (count > kAreaLimit) count = kAreaLimit + 1;
    }
    (void)allocateVariableSpace(m, 2);
    // The two bytes just taken are the end mark of the count list; the element area must come
    // directly after them.
    const std::uint64_t area = count * elementSize;
    if (area > kAreaLimit) raise(ErrorCode::OutOfBounds);
    (void)allocateVariableSpace(m, static_cast<std::uint16_t>(area));
    reinitializeVariable(m, key, slot.data);
}

}  // namespace vars
