// core/text_cache.h: the one mechanism behind every cache of what the program
// text says (the literals' values, the expressions' and ranges' forms, the
// scans' ends, the loops' ends).
// The text has a generation, ProgramState::textGeneration, which every write
// to the program text bumps; only program/ writes the text (program::setText,
// setTextWord, and textChanged after the loader's bulk writes). Every entry
// keeps the generation it was filled in and counts only while that is the
// current one, so a write forgets all of them at once and nothing keeps a
// list of what to clear.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/zeroed.h"

namespace core {

// Entries start at generation 0, which the text never has: the first
// generation is 1, and after 2^32 writes the counter starts at 1 again and
// Machine::forgetTextCaches empties every table.
inline constexpr std::uint32_t kFirstTextGeneration = 1;

// A direct-mapped table of fixed size whose entries (with the fields
// generation and position) are kept by an offset in the program text.
template <typename E, std::size_t N>
struct TextTable {
    static_assert((N & (N - 1)) == 0, "a power of two, for the offset's mask");
    using Entry = E;
    static constexpr std::size_t kSize = N;
    // Off only in tests, which compare runs with and without every cache: off,
    // nothing is stored, so nothing is ever found.
    bool enabled = true;
    memory::ZeroedArray<E> entries{N};   // allocated once, with the Machine

    // The slot a key (the position, or the position mixed with what else
    // tells entries apart) falls into.
    [[nodiscard]] E& slot(std::size_t key) { return entries[key & (N - 1)]; }
    [[nodiscard]] const E& slot(std::size_t key) const { return entries[key & (N - 1)]; }
    // Whether an entry was filled for the position in this generation.
    [[nodiscard]] static bool holds(const E& e, std::uint16_t position, std::uint32_t generation) {
        return e.generation == generation && e.position == position;
    }

    // The entry kept for the position, or null.
    [[nodiscard]] const E* lookup(std::size_t key, std::uint16_t position, std::uint32_t generation) const {
        const E& e = slot(key);
        return holds(e, position, generation) ? &e : nullptr;
    }
    // The slot for the position, stamped with the generation, for the caller
    // to fill in; null while the cache is off.
    [[nodiscard]] E* store(std::size_t key, std::uint16_t position, std::uint32_t generation) {
        if (!enabled) return nullptr;
        E& e = slot(key);
        e.generation = generation;
        e.position = position;
        return &e;
    }

    void forget() {
        for (auto& e : entries) e.generation = 0;
    }
};

}  // namespace core
