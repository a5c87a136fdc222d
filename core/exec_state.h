// core/exec_state.h: the statement loop's state: the ExecutionContext that frames save whole, and the loop-end and scan caches.
// Gathered by Machine (core/machine.h); kept here, at the bottom, so that the
// Machine can hold it by value for the hot paths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/text_cache.h"
#include "decimal/decimal.h"

namespace exec {

// The state that GOSUB, resume and function frames save and restore whole,
// so that a subroutine's trap, DATA position and IF state are its own. Its
// 16-byte image in frames has the field order given here.
struct ExecutionContext {
    std::uint16_t resumePointer = 0;
    std::uint16_t statementStart = 0;
    std::uint16_t trapPosition = 0;   // 0: no trap armed
    std::uint16_t trapLevel = 0;
    std::uint8_t trapContext = 0;
    std::uint8_t functionContext = 0;
    std::uint8_t clauseActive = 0;    // IfState, low byte
    std::uint8_t blockDepth = 0;      // IfState, high byte
    // The block plain addresses of PEEK and POKE refer to: the data segment's
    // value, or any other (the variables block's when SEGMENT chose it). That
    // block may move, so its segment is looked up at each access.
    std::uint16_t defaultSegment = 0;
    std::uint16_t dataPointer = 0;
};
inline constexpr std::size_t kContextSize = 16;

// What NEXT's quick path last made of a loop counter: the counter it wrote
// (its variable and its eight bytes as they lie in memory, read as one
// little-endian word) and that number's units digit there (as a one in its
// place, the digit's mask, and a nine in its place). A counter still holding
// those bytes is a well-formed number of that exponent, whoever wrote it, so
// the next NEXT need not check it again. The variable 0 (no counter lies
// there) matches nothing.
struct CounterMemo {
    std::uint64_t bytes = 0;
    std::uint64_t unit = 0;
    std::uint64_t digitMask = 0;
    std::uint64_t nine = 0;
    std::uint16_t variable = 0;
    bool enabled = true;   // off only in tests: then nothing is kept
};

// Where the NEXT of a recently entered loop lies, so that entering the same
// inner loops again does not scan the text. Keys are a FOR's body start or
// a WHILE's condition position, never 0, so empty entries never match.
// Emptied whenever a run starts; forgotten whenever the text changes.
struct LoopEndCache {
    struct Entry {
        std::uint16_t key = 0;
        std::uint16_t end = 0;   // just after the loop's NEXT token
    };
    std::uint8_t insertion = 0;   // the entry last written; the next goes one further
    std::array<Entry, 4> entries{};
    // The text generation the entries were filled in (core/text_cache.h).
    std::uint32_t generation = 0;
    bool enabled = true;   // off only in tests that compare runs with and without it

    [[nodiscard]] const Entry* lookup(std::uint16_t key, std::uint32_t textGeneration) const {
        if (generation != textGeneration) return nullptr;
        for (const auto& e : entries)
            if (e.key == key) return &e;
        return nullptr;
    }
    void store(std::uint16_t key, std::uint16_t end, std::uint32_t textGeneration) {
        if (!enabled) return;
        if (generation != textGeneration) {
            clear();
            generation = textGeneration;
        }
        insertion = static_cast<std::uint8_t>((insertion + 1) % entries.size());
        entries[insertion] = {key, end};
    }
    void clear() {
        insertion = 0;
        entries = {};
    }
};

// Behind the loop-end cache, the end of every loop found in this text
// generation, so that a program entering more loops in turn than the cache's
// four entries hold scans for each loop's NEXT once.
struct LoopEndEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;   // the loop's key
    std::uint16_t end = 0;        // just after the loop's NEXT token
};
struct LoopEndTable : core::TextTable<LoopEndEntry, 256> {};

// What a FOR's set-up finds in the text after its range, kept by the range's
// end: the statement's end (the StatementStart it leaves), the body's start
// and the end of the loop. Only set-ups that raised nothing are kept.
struct ForShapeEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;         // the TextPointer after the range
    std::uint16_t statementEnd = 0;
    std::uint16_t bodyStart = 0;
    std::uint16_t loopEnd = 0;          // just after the loop's NEXT token
};
struct ForShapeTable : core::TextTable<ForShapeEntry, 256> {};

// A FOR of the commonest form, a plain numeric scalar from one literal to
// another without STEP, kept by the offset of its counter's name once its
// set-up raised nothing: what that set-up read and found (the name, the two
// values, the range's end, and its ForShapeEntry's fields), so that the
// next set-up in this generation writes the frame at once.
struct ForRangeEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;     // the counter's name
    decimal::Decimal start{};
    decimal::Decimal limit{};
    std::uint16_t rangeEnd = 0;
    std::uint16_t statementEnd = 0;
    std::uint16_t bodyStart = 0;
    std::uint16_t loopEnd = 0;
    std::uint8_t letter = 0;
    std::uint8_t attribute = 0;
    std::uint64_t startUnit = 0;    // the start's CounterMemo::unit; 0: NEXT's quick path would not count it
    bool entered = false;           // the start not beyond the limit: the loop runs
};
struct ForRangeTable : core::TextTable<ForRangeEntry, 256> {};

// Where the scan for the end of a statement, or for the ELSE that matches an
// IF, came out from a given offset: the scans run whenever an IF is false or
// a clause is skipped, and depend on the text alone. Only scans that raise
// nothing are kept.
struct ScanEntry {
    std::uint32_t generation = 0;
    std::uint16_t position = 0;
    std::uint16_t end = 0;          // where the scan left the TextPointer
    std::uint8_t counter = 0;       // which scan: the ELSEs it counts down from
    bool elseFound = false;
};
struct ScanCache : core::TextTable<ScanEntry, 512> {};

}  // namespace exec
