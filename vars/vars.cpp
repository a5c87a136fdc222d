// The variable table: 52 chains of entries, lookup with move-to-front,
// creation and its rollback, clearing, and the user-function names.
#include "vars/vars.h"

#include <algorithm>
#include <array>

#include "core/errors.h"
#include "program/reader.h"
#include "program/program.h"

namespace vars {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

// Offsets of an entry's fields.
constexpr std::uint16_t kKey = 0;
constexpr std::uint16_t kLink = 1;
constexpr std::uint16_t kData = 3;

// An entry offset read from a chain must lie inside the table; anything else
// means the block was overwritten (POKE can reach it) and the walk stops.
void checkEntry(const Machine& m, std::uint16_t entry) {
    if (entry < kFirstEntry || std::uint32_t{entry} + kData > m.memory.variablesTop)
        raise(ErrorCode::InternalSystem);
}

}  // namespace

void badVariableName() { raise(ErrorCode::Syntax); }

namespace {

std::size_t chainIndex(std::uint8_t letter, std::uint8_t key) {
    return static_cast<std::size_t>(letter - 'A' + ((key & 0xF0) != 0 ? 0 : 26));
}

std::uint16_t chainHead(std::size_t chain) { return static_cast<std::uint16_t>(kChainHeads + 2 * chain); }

}  // namespace

bool lookupAgrees(const Machine& m, std::uint8_t letter, std::uint8_t attribute, std::uint16_t entry,
                  std::uint16_t link) {
    const std::uint8_t key = variableKey(attribute);
    std::uint16_t linkWord = chainHead(chainIndex(letter, key));
    std::uint16_t at = m.varWord(linkWord);
    for (int position = 0; position < 3 && at != 0; ++position) {
        if (m.var(at) == key) return at == entry && linkWord == link;
        linkWord = static_cast<std::uint16_t>(at + kLink);
        at = m.varWord(linkWord);
    }
    return false;
}

// The walk: the entry of the name with its link, moved to the front when it
// stands third or further; a bare entry created at the end when absent.
VariableSlot walkVariableChain(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    if (!core::isLetter(letter)) raise(ErrorCode::Syntax);
    const std::uint8_t key = variableKey(attribute);
    const std::size_t chain = chainIndex(letter, key);
    const std::uint16_t head = chainHead(chain);
    vars::VariableLookupCache& cache = m.variableLookup;
    std::uint16_t linkWord = head;
    std::uint16_t entry = m.varWord(head);
    // A chain can never hold more entries than the table has bytes.
    for (int position = 0; entry != 0 && position < 0x10000 / 4; ++position) {
        checkEntry(m, entry);
        if (m.var(entry) == key) {
            if (position >= 3) {
                m.setVarWord(linkWord, m.varWord(static_cast<std::uint16_t>(entry + kLink)));
                m.setVarWord(static_cast<std::uint16_t>(entry + kLink), m.varWord(head));
                m.setVarWord(head, entry);
                linkWord = head;
                cache.invalidateChain(chain);
            }
            // Now among the first three: the next walk would find it here.
            // (The attribute passed the key check, so it indexes the table.)
            if (cache.enabled)
                cache.names[static_cast<std::size_t>(letter - 'A') * 256 + attribute] = {cache.chainStamp[chain], entry,
                                                                                        linkWord};
            return {static_cast<std::uint16_t>(entry + kData), linkWord, Creation::Existing};
        }
        linkWord = static_cast<std::uint16_t>(entry + kLink);
        entry = m.varWord(linkWord);
    }
    if (entry != 0) raise(ErrorCode::InternalSystem);
    // Appending leaves every other entry's place and link as it was.
    entry = allocateVariableSpace(m, kData);
    m.setVar(static_cast<std::uint16_t>(entry + kKey), key);
    m.setVarWord(linkWord, entry);
    m.vars.lastCreatedEntry = entry;
    m.vars.lastCreatedLink = linkWord;
    m.vars.variableCreated = true;
    return {static_cast<std::uint16_t>(entry + kData), linkWord, Creation::Created};
}

std::uint16_t numericVariable(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    const auto* e = cachedPlace(m, letter, attribute);
    if (e != nullptr) return static_cast<std::uint16_t>(e->entry + kData + 7);
    const VariableSlot slot = walkVariableChain(m, letter, attribute);
    if (slot.creation == Creation::Created) (void)allocateVariableSpace(m, 8);
    return static_cast<std::uint16_t>(slot.data + 7);
}

std::uint16_t allocateVariableSpace(Machine& m, std::uint16_t n, std::uint8_t fill) {
    const std::uint16_t at = m.memory.variablesTop;
    const std::uint32_t newTop = std::uint32_t{at} + n;
    if (newTop > 0xFFFF || !m.memory.growVariablesTo(newTop)) raise(ErrorCode::MemoryFull);
    for (std::uint16_t i = 0; i < n; ++i) m.setVar(static_cast<std::uint16_t>(at + i), fill);
    m.memory.variablesTop = static_cast<std::uint16_t>(newTop);
    return at;
}

void clearVariables(Machine& m) {
    // The heads are the first allocation of an empty table; the block always
    // holds at least them (it starts at one paragraph and grows on demand).
    m.memory.variablesTop = kChainHeads;
    if (!m.memory.growVariablesTo(kFirstEntry)) raise(ErrorCode::MemoryFull);
    for (std::uint16_t i = kChainHeads; i < kFirstEntry; ++i) m.setVar(i, 0);
    m.memory.variablesTop = kFirstEntry;
    m.variableLookup.invalidateAll();
    m.vars.variableCreated = false;
    m.run.functionsRegistered = false;
    m.context.defaultSegment = m.memory.dataSegment();
}

void keepVariables(Machine& m) {
    struct Kept {
        std::uint16_t data;
        std::uint16_t size;
        std::uint8_t letter;
        std::uint8_t attribute;
        bool taken;
    };
    std::array<Kept, kMostKeptNames> kept{};
    std::size_t count = 0;
    do {
        const NameListItem name = readNameListItem(m);
        const VariableSlot slot = findVariable(m, name.letter, name.attribute);
        if (slot.creation == Creation::Created) raise(ErrorCode::Syntax);
        if (count == kept.size()) raise(ErrorCode::OutOfBounds);
        const std::uint8_t key = m.var(static_cast<std::uint16_t>(slot.data - kData));
        // Never more than the table holds, whatever a damaged header claims.
        const std::uint32_t size = std::min<std::uint32_t>(variableDataSize(m, key, slot.data).total,
                                                           m.memory.variablesTop - slot.data);
        kept[count++] = {slot.data, static_cast<std::uint16_t>(size), name.letter, name.attribute, false};
    } while (program::matchComma(m));

    clearVariables(m);
    // Lowest old place first: every copy moves data down or leaves it where
    // it is, and the new entry's header lands at or below the old one's, so
    // nothing still to be copied is overwritten.
    for (;;) {
        Kept* next = nullptr;
        for (std::size_t i = 0; i < count; ++i)
            if (!kept[i].taken && (next == nullptr || kept[i].data < next->data)) next = &kept[i];
        if (next == nullptr) break;
        next->taken = true;
        const VariableSlot slot = findVariable(m, next->letter, next->attribute);
        if (slot.creation == Creation::Existing) continue;   // listed twice
        const std::uint32_t base = m.memory.variablesBase();
        m.space.move(base + slot.data, base + next->data, next->size);
        m.memory.variablesTop = static_cast<std::uint16_t>(m.memory.variablesTop + next->size);
    }
    // The entries are made for good: a later error of the statement must not
    // roll the last of them back.
    m.vars.variableCreated = false;
    m.variableLookup.invalidateAll();
}

void rollBackCreation(Machine& m) {
    m.memory.variablesTop = m.vars.lastCreatedEntry;
    m.setVarWord(m.vars.lastCreatedLink, 0);
    m.variableLookup.invalidateAll();
    m.vars.variableCreated = false;
}

void clearFunctionDefinitions(Machine& m) {
    if (!m.run.functionsRegistered) return;
    for (std::uint16_t letter = 0; letter < 26; ++letter) {
        std::uint16_t entry = m.varWord(static_cast<std::uint16_t>(kChainHeads + 2 * letter));
        for (int position = 0; entry != 0 && position < 0x10000 / 4; ++position) {
            checkEntry(m, entry);
            if ((m.var(entry) & kFunctionName) != 0) m.setVarWord(static_cast<std::uint16_t>(entry + kData), 0);
            entry = m.varWord(static_cast<std::uint16_t>(entry + kLink));
        }
    }
    m.run.functionsRegistered = false;
}

FunctionDefinition functionDefinition(Machine& m, std::uint8_t letter, std::uint8_t attribute) {
    const VariableSlot slot = findVariable(m, letter, attribute);
    if (slot.creation == Creation::Created) {
        (void)allocateVariableSpace(m, 2);
        return {0, Creation::Created};
    }
    return {m.varWord(slot.data), Creation::Existing};
}

std::span<const std::uint8_t> bytesOf(const Machine& m, const StringLocation& s) {
    return {m.space.data(linearOf(m, s.area, s.offset)), s.length};
}

namespace {

// The word that points at an entry, found by walking its chain as it is now.
std::uint16_t linkTo(const Machine& m, std::uint16_t head, std::uint16_t entry) {
    std::uint16_t link = head;
    for (int position = 0; position < 0x10000 / 4; ++position) {
        const std::uint16_t next = m.varWord(link);
        if (next == entry) return link;
        if (next == 0 || next < kFirstEntry || next >= m.memory.variablesTop) break;
        link = static_cast<std::uint16_t>(next + kLink);
    }
    raise(ErrorCode::InternalSystem);
}

}  // namespace

void exchangeEntries(Machine& m, NameListItem a, NameListItem b) {
    if ((a.attribute & 0xF0) != (b.attribute & 0xF0)) raise(ErrorCode::Type);
    const VariableSlot sa = findVariable(m, a.letter, a.attribute);
    if (sa.creation == Creation::Created) raise(ErrorCode::Syntax);
    const VariableSlot sb = findVariable(m, b.letter, b.attribute);
    if (sb.creation == Creation::Created) raise(ErrorCode::Syntax);
    const std::uint16_t ea = static_cast<std::uint16_t>(sa.data - kData);
    const std::uint16_t eb = static_cast<std::uint16_t>(sb.data - kData);
    if (ea == eb) return;
    const std::uint8_t keyA = m.var(ea);
    const std::uint8_t keyB = m.var(eb);
    // The second lookup may have moved its entry to the front: find both
    // links afresh.
    const std::uint16_t la = linkTo(m, chainHead(chainIndex(a.letter, keyA)), ea);
    const std::uint16_t lb = linkTo(m, chainHead(chainIndex(b.letter, keyB)), eb);
    m.variableLookup.invalidateAll();
    m.setVarWord(la, eb);
    m.setVarWord(lb, ea);
    const std::uint16_t nextA = m.varWord(static_cast<std::uint16_t>(ea + kLink));
    m.setVarWord(static_cast<std::uint16_t>(ea + kLink), m.varWord(static_cast<std::uint16_t>(eb + kLink)));
    m.setVarWord(static_cast<std::uint16_t>(eb + kLink), nextA);
    m.setVar(ea, keyB);
    m.setVar(eb, keyA);
}

}  // namespace vars
