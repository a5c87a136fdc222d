// vars/vars.h: the variable table in the variables block.
// Owns:   Machine::vars (creation marks, FillCharacter) and the table's
//         layout: 52 chain heads from offset 2, entries from offset 106;
//         scalar numbers, function names, default numeric arrays and the
//         string records with their substring ranges.
// Offers: findVariable, numericVariable, readVariableReference,
//         readNameListItem, allocateVariableSpace, clearVariables,
//         rollBackCreation, clearFunctionDefinitions, functionDefinition;
//         StringRef, readStringVariable, parseSubstringRange, takenRange,
//         storeString; the byte access of a StringLocation;
//         arrays: arrayElement, readSubscripts, variableDataSize,
//         reinitializeVariable, removeVariableBlock, dimension;
//         exchangeEntries; the bit fields' readBits and writeBits.
// Raises: "Syntax" for a byte that names no variable kind, "Out of Bounds"
//         for subscripts, ranges and bounds, "Memory Full" when the block
//         cannot grow, "Re-Dimension" for DIM inside a user function.
// Offsets into the variables block stay valid only until the next
// allocation there: the block may move when it grows.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/machine.h"
#include "expr/recursion.h"
#include "program/reader.h"

namespace vars {

inline constexpr std::uint16_t kChainHeads = 2;
inline constexpr std::uint16_t kFirstEntry = 106;
inline constexpr std::uint16_t kChainCount = 52;

// Attribute byte of a VarRef.
inline constexpr std::uint8_t kStringName = 0x80;
inline constexpr std::uint8_t kFunctionName = 0x40;
inline constexpr std::uint8_t kParenFollows = 0x20;
inline constexpr std::uint8_t kNoDigit = 0x0F;

inline constexpr std::uint16_t kDefaultCapacity = 10;
inline constexpr std::uint16_t kDefaultArrayCount = 11;

// ---- the table ----

[[noreturn]] void badVariableName();

// Whether an attribute byte names a kind of variable at all.
[[nodiscard]] constexpr bool namesVariable(std::uint8_t attribute) {
    return (attribute & 0x10) == 0 && ((attribute & 0x0F) <= 9 || (attribute & 0x0F) == kNoDigit);
}

// The key an entry stores for a name's attribute byte (a string's drops the
// parenthesis bit); "Syntax" for a byte that names no kind of variable.
[[nodiscard]] inline std::uint8_t variableKey(std::uint8_t attribute) {
    if (!namesVariable(attribute)) [[unlikely]] badVariableName();
    return (attribute & kStringName) != 0 ? static_cast<std::uint8_t>(attribute & ~kParenFollows) : attribute;
}

enum class Creation : std::uint8_t { Existing, Created };

struct [[nodiscard]] VariableSlot {
    std::uint16_t data;   // the entry's data field
    std::uint16_t link;   // the word (link or chain head) that points at the entry
    Creation creation;
};

// The walk along the name's chain behind findVariable.
VariableSlot walkVariableChain(core::Machine& m, std::uint8_t letter, std::uint8_t attribute);
// Whether a walk would find the name's entry at `entry` through the word at
// `link` without moving it, among the first three of its chain: what the
// lookup cache's hit stands for (checked by debug builds at every hit).
[[nodiscard]] bool lookupAgrees(const core::Machine& m, std::uint8_t letter, std::uint8_t attribute,
                                std::uint16_t entry, std::uint16_t link);

// Looks the name up, creating a bare entry (no data yet) when it is absent;
// a created entry's data must be allocated by the caller at once. The lookup
// cache's hit is inline: it gives what the walk would.
// The lookup cache's place of the name, or null: the one way it is asked.
// Debug builds check every hit against the chain.
[[gnu::always_inline]] inline const VariableLookupCache::Entry* cachedPlace(const core::Machine& m,
                                                                            std::uint8_t letter,
                                                                            std::uint8_t attribute) {
    const auto* e = m.variableLookup.hit(m.memory.variablesBytes(), letter, attribute);
    assert(e == nullptr || lookupAgrees(m, letter, attribute, e->entry, e->link));
    return e;
}

// The same for a name whose place in the cache was worked out before.
[[gnu::always_inline]] inline const VariableLookupCache::Entry* cachedPlace(const core::Machine& m,
                                                                            [[maybe_unused]] std::uint8_t letter,
                                                                            [[maybe_unused]] std::uint8_t attribute,
                                                                            VariableLookupCache::Name name) {
    const auto* e = m.variableLookup.hitAt(m.memory.variablesBytes(), name);
    assert(e == nullptr || lookupAgrees(m, letter, attribute, e->entry, e->link));
    return e;
}

[[gnu::always_inline]] inline VariableSlot findVariable(core::Machine& m, std::uint8_t letter,
                                                        std::uint8_t attribute) {
    const auto* e = cachedPlace(m, letter, attribute);
    if (e != nullptr) [[likely]]
        return {static_cast<std::uint16_t>(e->entry + 3), e->link, Creation::Existing};
    return walkVariableChain(m, letter, attribute);
}

// The top byte of a numeric scalar's Decimal; created with 0 when absent.
[[nodiscard]] std::uint16_t numericVariable(core::Machine& m, std::uint8_t letter, std::uint8_t attribute);

// Takes n bytes at VariablesTop, filled with the byte given.
[[nodiscard]] std::uint16_t allocateVariableSpace(core::Machine& m, std::uint16_t n, std::uint8_t fill = 0);

void clearVariables(core::Machine& m);
// The CHAIN form with names: reads the name list (each must exist, else
// "Syntax"), clears the table and makes it again from those variables alone,
// their data unchanged.
void keepVariables(core::Machine& m);
inline constexpr std::size_t kMostKeptNames = 64;
void rollBackCreation(core::Machine& m);
// Forget every user function's definition (the program text changed).
void clearFunctionDefinitions(core::Machine& m);
// The definition position of a user function, 0 while it has none.
struct [[nodiscard]] FunctionDefinition {
    std::uint16_t position;
    Creation creation;
};
FunctionDefinition functionDefinition(core::Machine& m, std::uint8_t letter, std::uint8_t attribute);

// ---- where bytes lie ----

enum class Area : std::uint8_t { Data, Variables };

// A run of bytes in the data segment (the run-time stack, scratch buffers)
// or in the variables block.
struct StringLocation {
    Area area = Area::Data;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
};

[[nodiscard]] inline std::uint32_t linearOf(const core::Machine& m, Area area, std::uint16_t offset) {
    return (area == Area::Data ? m.memory.dataBase() : m.memory.variablesBase()) + offset;
}
// Whether n bytes from a block offset lie within the block's 64 KB, where its
// host pointer reaches them (a damaged capacity word can ask for more: those
// go through the address space, which wraps).
[[nodiscard]] constexpr bool withinBlock(std::uint16_t offset, std::uint32_t n) {
    return std::uint32_t{offset} + n <= 0x10000;
}
// Copies n bytes between host runs that do not overlap (runs in two blocks):
// the short ones, slices and single characters, without a library call.
inline void copyBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
    if (n > 8) {
        std::memcpy(to, from, n);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n != 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// A host view of the bytes, valid until the next allocation in either block.
[[nodiscard]] std::span<const std::uint8_t> bytesOf(const core::Machine& m, const StringLocation& s);

// ---- strings ----

// The resolved target of a string name: a whole element, or a slice of one.
struct StringRef {
    std::uint16_t data = 0;          // first byte of the string or slice
    std::uint16_t lengthWord = 0;    // the element's length word
    std::uint16_t capacity = 0;      // C, or the slice's length k
    std::uint16_t length = 0;        // the current length, or k
    bool slice = false;
    std::uint16_t wholeCapacity = 0; // the element's C
    Area area = Area::Variables;

    [[nodiscard]] StringLocation value() const { return {area, data, length}; }
    // A slice's offset inside its element.
    [[nodiscard]] std::uint16_t sliceOffset() const {
        return static_cast<std::uint16_t>(data - lengthWord - 2);
    }
};

// With the text pointer after the name: subscripts and ranges are read.
[[nodiscard]] StringRef readStringVariable(core::Machine& m, std::uint8_t letter, std::uint8_t attribute);

struct [[nodiscard]] SubstringRange {
    std::uint16_t offset;
    std::uint16_t count;
};
// Reads one or more ranges; the first '(' is already taken when the caller
// says so (it was part of the name).
SubstringRange parseSubstringRange(core::Machine& m, std::uint16_t length, bool firstOpenTaken);
// The same with the first '(' taken: a range the range cache knows read at
// once (expr::quickRange), any other by parseSubstringRange.
[[gnu::always_inline]] inline SubstringRange takenRange(core::Machine& m, std::uint16_t length) {
    const std::uint32_t q = expr::quickRange(m, length);
    if (q != expr::kNoQuickRange) [[likely]]
        return {static_cast<std::uint16_t>(q), static_cast<std::uint16_t>(q >> 16)};
    return parseSubstringRange(m, length, true);
}

// The cold paths of readString: a created name's default string, and the
// element of a string array its subscripts at the text pointer choose.
[[gnu::noinline]] void createDefaultString(core::Machine& m);
[[gnu::noinline]] std::uint16_t subscriptedElement(core::Machine& m, std::uint16_t counts, std::uint16_t capacity,
                                                   bool parenthesis);

// readStringVariable inline, for the string operand's hot path.
[[gnu::always_inline]] inline StringRef readString(core::Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    const VariableSlot slot = findVariable(m, letter, attribute);
    if (slot.creation == Creation::Created) [[unlikely]]
        createDefaultString(m);
    const std::uint16_t counts = static_cast<std::uint16_t>(slot.data + 2);
    std::uint16_t element = static_cast<std::uint16_t>(counts + 2);
    // The capacity, the first element count and a scalar's length word: by
    // the block's host pointer where the three words cannot wrap.
    std::uint16_t capacity;
    std::uint16_t firstCount;
    std::uint16_t length;
    if (slot.data <= 0xFFFA) [[likely]] {
        const std::uint8_t* header = m.memory.variablesBytes() + slot.data;
        capacity = memory::loadWord(header);
        firstCount = memory::loadWord(header + 2);
        length = memory::loadWord(header + 4);
    } else {
        capacity = m.varWord(slot.data);
        firstCount = m.varWord(counts);
        length = m.varWord(element);
    }
    const bool parenthesis = (attribute & kParenFollows) != 0;
    bool range = parenthesis;
    if (firstCount != 0) {
        element = subscriptedElement(m, counts, capacity, parenthesis);
        range = program::matchOpenParen(m);
        length = m.varWord(element);
    }
    StringRef ref;
    ref.lengthWord = element;
    ref.data = static_cast<std::uint16_t>(element + 2);
    ref.capacity = ref.wholeCapacity = capacity;
    // A damaged length word (POKE can write one) reads as the capacity.
    ref.length = length > capacity ? capacity : length;
    if (range) {
        const SubstringRange r = takenRange(m, ref.length);
        ref.data = static_cast<std::uint16_t>(ref.data + r.offset);
        ref.capacity = ref.length = r.count;
        ref.slice = true;
    }
    return ref;
}

// Copies min(capacity, source length) bytes, overlap-safe; a whole string
// takes the new length, a slice keeps its element's length. Never fails.
void storeString(core::Machine& m, const StringRef& target, const StringLocation& source);

// ---- references ----

enum class ReferenceKind : std::uint8_t { NumericScalar, NumericElement, String };

struct [[nodiscard]] VariableReference {
    ReferenceKind kind;
    std::uint16_t number;   // numeric kinds: the top byte of the Decimal
    StringRef string;       // String: the target
    [[nodiscard]] bool isString() const { return kind == ReferenceKind::String; }
};

// Takes the VarRef at the TextPointer with its subscripts and ranges.
VariableReference readVariableReference(core::Machine& m);

struct [[nodiscard]] NameListItem {
    std::uint8_t letter;
    std::uint8_t attribute;
};
// One name of a LOCAL, RESTORE, CHAIN or SWAP list; an array as "A()".
NameListItem readNameListItem(core::Machine& m);

// ---- arrays (vars/arrays.cpp) ----

// The top byte of a numeric array element; reads the subscripts (the '(' is
// part of the name). An array used before any DIM gets 11 elements.
[[nodiscard]] std::uint16_t arrayElement(core::Machine& m, std::uint8_t letter, std::uint8_t attribute);

struct [[nodiscard]] Subscripted {
    std::uint32_t index;      // row-major linear index
    std::uint16_t elements;   // first byte of the element area
};
// One subscript per element count of the header at counts (the 0 word ends
// them), separated by ',', then ')'.
Subscripted readSubscripts(core::Machine& m, std::uint16_t counts);

struct [[nodiscard]] DataSize {
    std::uint32_t elementArea;
    std::uint32_t total;   // the whole data field, header included
};
// By the entry's key: 8 for a number, 2 for a function name, header and
// elements for arrays and strings.
DataSize variableDataSize(const core::Machine& m, std::uint8_t key, std::uint16_t data);
// Numbers 0, strings every element full length of FillCharacter.
void reinitializeVariable(core::Machine& m, std::uint8_t key, std::uint16_t data);
// Removes an unlinked block and closes the gap: chain links, FOR frames and
// this statement's creation marks above it move down with it.
void removeVariableBlock(core::Machine& m, std::uint16_t start, std::uint16_t size);
// Every FOR frame whose loop variable lies at or above the removed start is
// lowered by the removed size; "Internal System" after a reset of the stack
// for a damaged frame.
void relocateLoopFrames(core::Machine& m, std::uint16_t removedStart, std::uint16_t removedSize);
// DIM of one array: the name's entry (created afresh when it exists, "Re-
// Dimension" while a user function runs) with one element count per bound
// plus one; a string array's last bound is its capacity.
void dimension(core::Machine& m, std::uint8_t letter, std::uint8_t attribute, std::span<const std::uint16_t> bounds);

// ---- whole entries and bit fields ----

// SWAP DEF: the two entries exchange their places in their chains, their keys
// and their links; "Type" for names of different kinds, "Syntax" for a name
// that has no entry.
void exchangeEntries(core::Machine& m, NameListItem a, NameListItem b);

// A BITS field: width bits from bit position of the string at data, bit 0
// being the top bit of its first byte.
struct [[nodiscard]] BitField {
    std::uint16_t data;
    std::uint16_t position;
    std::uint8_t width;   // 1..16
};
[[nodiscard]] std::uint16_t readBits(const core::Machine& m, const BitField& f);
// Only the low width bits of the value are used; all other bits stay.
void writeBits(core::Machine& m, const BitField& f, std::uint16_t value);

}  // namespace vars
