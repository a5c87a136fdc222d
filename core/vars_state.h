// core/vars_state.h: the variable table's state: creation marks and the lookup cache.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "memory/words.h"
#include "memory/zeroed.h"

namespace vars {

// Variable creation marks.
struct VariableState {
    bool variableCreated = false;
    std::uint16_t lastCreatedEntry = 0;
    std::uint16_t lastCreatedLink = 0;
    std::uint8_t fillCharacter = 0x20;
};

// Where a variable's entry was last found, by name, so that a lookup need not
// walk its chain. An entry is cached only while it stands among the first
// three of its chain, where a walk would find it without moving it to the
// front: a hit then leaves every byte of the table as the walk would, and
// gives the same data field and link. Each of the 52 chains has a stamp;
// whatever relinks a chain, moves entries or rewrites keys takes a new stamp
// for it (invalidateChain) or for all of them (invalidateAll: clearing,
// rollback, removing a block, SWAP of entries, and any future writer of the
// table such as a POKE into the variables block or CHAIN keeping variables).
struct VariableLookupCache {
    static constexpr std::size_t kChains = 52;
    static constexpr std::size_t kNames = 26 * 256;   // letter and attribute byte
    struct Entry {
        std::uint32_t stamp = 0;   // never a chain's current stamp until filled
        std::uint16_t entry = 0;
        std::uint16_t link = 0;
    };
    // Off only in tests, which compare the table's bytes with and without it;
    // set before a run: off, nothing is stored, so nothing is ever found.
    bool enabled = true;
    std::uint32_t nextStamp = 2;
    std::array<std::uint32_t, kChains> chainStamp = initialStamps();
    memory::ZeroedArray<Entry> names{kNames};   // allocated once, with the Machine

    // The cached place of the name when it is still good, else null; table is
    // the variables block (a host pointer, taken after any allocation). The
    // link test costs one read and catches a writer of the table that forgot
    // its invalidation. A string's key differs from its attribute only in the
    // parenthesis bit, which does not choose the chain.
    [[nodiscard]] const Entry* hit(const std::uint8_t* table, std::uint8_t letter, std::uint8_t attribute) const {
        if (static_cast<std::size_t>(letter) - 'A' >= 26) return nullptr;
        return hitAt(table, nameOf(letter, attribute));
    }

    // Where a name's place and its chain's stamp stand, for a caller that
    // asks for the same name often and works this out once; a letter A-Z.
    struct Name {
        std::uint16_t index = 0;
        std::uint8_t chain = 0;
    };
    [[nodiscard]] static constexpr Name nameOf(std::uint8_t letter, std::uint8_t attribute) {
        const std::size_t l = static_cast<std::size_t>(letter) - 'A';
        return {static_cast<std::uint16_t>(l * 256 + attribute),
                static_cast<std::uint8_t>(l + ((attribute & 0xF0) != 0 ? 0 : 26))};
    }
    [[nodiscard]] const Entry* hitAt(const std::uint8_t* table, Name name) const {
        const Entry& e = names[name.index];
        if (e.stamp != chainStamp[name.chain]) return nullptr;
        // The link word lies inside the block: a 16-bit offset plus one from
        // its host pointer (a little-endian word, as the table keeps it).
        return memory::loadWord(table + e.link) == e.entry ? &e : nullptr;
    }

    void invalidateChain(std::size_t chain) {
        chainStamp[chain] = nextStamp++;
        if (nextStamp == 0) restart();
    }
    void invalidateAll() {
        for (auto& s : chainStamp) s = nextStamp;
        if (++nextStamp == 0) restart();
    }

private:
    static constexpr std::array<std::uint32_t, kChains> initialStamps() {
        std::array<std::uint32_t, kChains> a{};
        for (auto& s : a) s = 1;
        return a;
    }
    // After 2^32 stamps an old one could come round again: forget everything.
    void restart() {
        for (auto& e : names) e.stamp = 0;
        chainStamp = initialStamps();
        nextStamp = 2;
    }
};

}  // namespace vars
