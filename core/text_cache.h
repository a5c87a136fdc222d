// core/text_cache.h: the table the text caches are kept in.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// A direct-mapped table of fixed size whose entries are kept by an offset in
// the program text, each with the generation it was filled in (never the
// current one until then): a new generation empties the table at once.
template <typename E, std::size_t N>
struct TextTable {
    static_assert((N & (N - 1)) == 0, "a power of two, for the offset's mask");
    using Entry = E;
    static constexpr std::size_t kSize = N;
    std::uint32_t generation = 1;
    std::vector<E> entries = std::vector<E>(N);   // allocated once, with the Machine

    void invalidate() {
        if (++generation != 0) return;
        for (auto& e : entries) e.generation = 0;
        generation = 1;
    }
};

}  // namespace core
