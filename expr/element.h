// expr/element.h: the element of a numeric array from its decoded subscripts.
// Offers: unsignedOfWord and smallUnsigned, the unsigned of a well-formed
//         small number on its packed word or bytes; knownSubscripts and
//         knownElement, the element cache's entry and its answer, for the
//         cached expression forms, and sumElement, the answer for entries
//         with a sum among their subscripts, out of line; elementFormEnd, the
//         extent of subscripts of the cached form; elementTop, the element
//         reader with the cache's hit inline (vars::arrayElement for everything
//         else).
// The fast path raises nothing: where a lookup misses, a check fails or a
// value is not a small whole number, the text is read as ever, from the
// first subscript on, so that every error comes from the same reading at
// the same text pointer.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

#include "core/machine.h"
#include "decimal/decimal.h"
#include "expr/expr.h"
#include "vars/vars.h"

namespace expr {

// What decimalToUnsigned gives for zero and for a well-formed number of one
// to five integer digits (d1 not zero, every nibble a digit) that fits in 16
// bits; false for anything else, which must go there. A whole number only
// (whole): false too where a digit after the point is not zero, and for a
// zero of any bytes but zeros.
template <bool whole = false>
[[nodiscard]] [[gnu::always_inline]] inline bool unsignedOfWord(std::uint64_t word, std::uint16_t& out) {
    using namespace decimal::detail;
    const auto top = static_cast<std::uint8_t>(word >> 56);
    if (top == 0) {
        out = 0;
        return !whole || word == 0;
    }
    if (static_cast<unsigned>(top - (decimal::kExponentBias + 1)) >= 5u) return false;
    const std::uint64_t digits = __builtin_bswap64(word) >> 8;
    if (strayNibbles(digits) != 0 || (digits >> 52) == 0) return false;
    // The integer digits d1..dE, E = top - 64, at most five: their binary
    // value in three 32-bit steps (nibbles to bytes, bytes to 16-bit lanes,
    // lanes to the whole).
    const int fraction = decimal::kDigits - (top - decimal::kExponentBias);
    if constexpr (whole) {
        if ((digits & ((std::uint64_t{1} << (4 * fraction)) - 1)) != 0) return false;
    }
    auto value = static_cast<std::uint32_t>(digits >> (4 * fraction));
    value -= ((value >> 4) & 0x0F0F0F0Fu) * 6u;
    value -= ((value >> 8) & 0x00FF00FFu) * 156u;
    value -= ((value >> 16) & 0x0000FFFFu) * 55536u;
    if (value > 0xFFFF) return false;
    out = static_cast<std::uint16_t>(value);
    return true;
}

// unsignedOfWord on a number's packed bytes.
[[nodiscard]] [[gnu::always_inline]] inline bool smallUnsigned(const std::uint8_t* bytes, std::uint16_t& out) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return unsignedOfWord(word, out);
}

// Reads the subscripts at the offset into the entry, or marks it as not of
// the cached form.
void compileElement(core::Machine& m, ElementEntry& e, std::uint16_t at);
// The offset just after the ')' of subscripts of the cached form at the
// offset, or 0.
[[nodiscard]] std::uint16_t elementFormEnd(core::Machine& m, std::uint16_t at);
// Debug builds check every hit against a fresh reading of the text.
[[nodiscard]] bool elementAgrees(core::Machine& m, const ElementEntry& e, std::uint16_t at);

// A sum's value, as its climb gives it and the conversion after: false where
// the scalar's lookup misses, the operation would raise or the result is not
// a small whole number. The result, the bytes the climb leaves in the first
// of its two slots, is kept in the subscript for leaveSums, and with it the
// scalar's bytes (seen): an outer loop's variable is read once for its inner
// loop. A whole scalar and a whole literal are added as integers: the
// operator's result is then the integer's own packed form.
[[gnu::always_inline]] inline bool knownSum(core::Machine& m, ElementSubscript& s, std::uint64_t& seen,
                                            std::uint16_t& value) {
    const auto* place = vars::cachedPlace(m, s.sumLetter, s.sumAttribute, s.place);
    if (place == nullptr) return false;
    std::uint64_t word;
    std::memcpy(&word, m.memory.variablesBytes() + place->entry + kEntryNumberTop - 7, 8);
    if (word == seen && s.known) {
        value = s.seenValue;
        return true;
    }
    std::uint16_t whole;
    decimal::Decimal result;
    if (std::uint16_t k; s.wholeOperand && unsignedOfWord<true>(word, k)) {
        const int lit = s.operandWhole;
        const int sum = !s.minus ? k + lit : s.literalFirst ? lit - k : k - lit;
        if (sum < 0 || sum > 0xFFFF) return false;
        whole = static_cast<std::uint16_t>(sum);
        result = decimal::wholeDecimal(whole);
    } else {
        decimal::Decimal scalar;
        std::memcpy(scalar.bytes.data(), &word, 8);
        const decimal::Decimal& l = s.literalFirst ? s.operand : scalar;
        const decimal::Decimal& r = s.literalFirst ? scalar : s.operand;
        const decimal::DecResult d = s.minus ? decimal::subtractOperator(l, r) : decimal::addOperator(l, r);
        if (d.status != decimal::DecStatus::Ok || !smallUnsigned(d.value.bytes.data(), whole)) return false;
        result = d.value;
    }
    s.result = result;
    s.seenValue = whole;
    s.known = true;
    seen = word;
    value = whole;
    return true;
}

// One subscript's value when it is a small whole number read without a miss.
// Of two subscripts, one nearly always belongs to an outer loop: those keep
// their last conversion (remember); a single one mostly changes every time.
// A sum looks like a literal of no whole value to the commoner reading
// (!sums), which refuses it at no cost of its own; it is read where sums.
template <bool remember, bool sums>
[[gnu::always_inline]] inline bool knownSubscript(core::Machine& m, ElementSubscript& s, std::uint64_t& seen,
                                                  std::uint16_t& value) {
    if constexpr (sums) {
        if (s.sum) return knownSum(m, s, seen, value);
    }
    if (s.letter == 0) {
        value = s.whole;
        return s.hasWhole;
    }
    const auto* place = vars::cachedPlace(m, s.letter, s.attribute, s.place);
    if (place == nullptr) return false;
    std::uint64_t word;
    std::memcpy(&word, m.memory.variablesBytes() + place->entry + kEntryNumberTop - 7, 8);
    if constexpr (!remember) {
        return unsignedOfWord(word, value);
    } else {
        if (word == seen) {
            value = s.seenValue;
            return true;
        }
        // The inner loop's variable, often in both elements of a product.
        ElementCache& cache = m.elements;
        if (word == cache.lastSeen) {
            value = cache.lastSeenValue;
        } else {
            if (!unsignedOfWord(word, value)) return false;
            cache.lastSeen = word;
            cache.lastSeenValue = value;
        }
        seen = word;
        s.seenValue = value;
        return true;
    }
}

// The stack bytes the subscripts' climbs leave where a sum is among them
// (one or two subscripts): each literal's in the first slot, each sum's
// result and right operand in both, the last writer's standing. False, with nothing written, where a
// sum's climb would raise the depth error or need the stack grown.
[[gnu::always_inline]] inline bool leaveSums(core::Machine& m, const ElementEntry& e, std::uint16_t stackTop) {
    if (kStatementDepth + m.expr.depthUsed + e.sumDepth > kDepthBudget) return false;
    if (std::uint32_t{stackTop} + 2 * kNumberSize > m.memory.stackLimit()) return false;
    // The last sum's right operand stands, and the last sum's or literal's
    // result: the literal, or the scalar's bytes just read.
    const std::size_t at = e.count == 2 && e.subscripts[1].sum ? 1 : 0;
    const ElementSubscript& last = e.subscripts[at];
    decimal::Decimal right = last.operand;
    if (last.literalFirst) std::memcpy(right.bytes.data(), &e.seen[at], 8);
    // After a sum a plain scalar writes nothing, a literal its own bytes.
    const ElementSubscript& final = e.subscripts[e.count - 1];
    const decimal::Decimal& result = final.sum || final.letter != 0 ? last.result : e.lastLiteral;
    setBlockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(stackTop + 7), result);
    setBlockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(stackTop + 15), right);
    return true;
}

// knownElement<false, true>, for an entry with a sum among its subscripts,
// which the commoner reading refuses, out of line: the readers inline in the
// evaluator's frames stay as small and as quick as they were.
[[nodiscard]] std::uint16_t sumElement(core::Machine& m, ElementEntry& e, std::uint8_t letter,
                                       std::uint8_t attribute, std::uint16_t stackTop);

// The element's top byte as the text's reading gives it, with the same
// bytes left above the stack top (a literal subscript's, as its fetch
// leaves them, or a sum's, as its climb does), or 0 where that reading must
// run: the array's lookup missed, its element counts are not one per
// subscript, a subscript is out of its bounds or not a small whole number,
// or a literal's fetch or a sum's climb would need the general evaluation.
// The text pointer is left alone.
template <bool remember, bool sums = false>
[[gnu::always_inline]] inline std::uint16_t knownElement(core::Machine& m, ElementEntry& e,
                                                         std::uint8_t letter, std::uint8_t attribute,
                                                         std::uint16_t stackTop) {
    const auto* place = vars::cachedPlace(m, letter, attribute, e.array);
    if (place == nullptr) return 0;
    const auto data = static_cast<std::uint16_t>(place->entry + 3);
    // The element counts and the word after them at once, short of the
    // block's end, where a word would wrap.
    if (data > 0xFFF0) return 0;
    std::uint64_t header;
    std::memcpy(&header, m.memory.variablesBytes() + data, 8);
    const auto rows = static_cast<std::uint16_t>(header);
    const auto columns = static_cast<std::uint16_t>(header >> 16);
    std::uint16_t first;
    std::uint32_t index;
    std::uint32_t elements;
    // Targets are mostly of one subscript, the operands that remember of two.
    if (__builtin_expect(e.count == 1, remember ? 0 : 1)) {
        if (!knownSubscript<false, sums>(m, e.subscripts[0], e.seen[0], first) || first >= rows) return 0;
        if (columns != 0) return 0;
        index = first;
        elements = data + 4u;
    } else {
        std::uint16_t second;
        if (!knownSubscript<remember, sums>(m, e.subscripts[0], e.seen[0], first) || first >= rows) return 0;
        if (columns == 0 || static_cast<std::uint16_t>(header >> 32) != 0) return 0;
        if (!knownSubscript<remember, sums>(m, e.subscripts[1], e.seen[1], second) || second >= columns) return 0;
        index = std::uint32_t{first} * columns + second;
        elements = data + 6u;
    }
    const std::uint32_t top = elements + 8 * index + 7;
    // The product of the counts is far below this unless POKE damaged them;
    // the text's reading raises what it must then. (The index is tested on
    // its own: eight times a damaged one passes 32 bits.)
    if (top > 0xFFFF || index > 0xFFFF) return 0;
    if constexpr (sums) {
        if (!leaveSums(m, e, stackTop)) return 0;
    } else if (e.literal) {
        if (kStatementDepth + m.expr.depthUsed + kLevelDepth > kDepthBudget) return 0;
        if (std::uint32_t{stackTop} + kNumberSize > m.memory.stackLimit()) return 0;
        setBlockNumber(m, m.memory.dataBase(), static_cast<std::uint16_t>(stackTop + 7), e.lastLiteral);
    }
    return static_cast<std::uint16_t>(top);
}

// The element cache's entry for the subscripts at the offset, read now if
// it was not; null where the cache is off or the text is not of its form.
[[gnu::always_inline]] inline ElementEntry* knownSubscripts(core::Machine& m, std::uint16_t at) {
    ElementEntry& e = m.elements.slot(at);
    if (!ElementCache::holds(e, at, m.program.textGeneration)) [[unlikely]] {
        if (!m.elements.enabled) return nullptr;
        compileElement(m, e, at);
    }
    assert(elementAgrees(m, e, at));
    return e.end != 0 ? &e : nullptr;
}

// vars::arrayElement with the element cache's hit inline: the text pointer
// at the first subscript (the '(' is part of the name), the element's top
// byte returned, the text pointer after the ')'.
[[gnu::always_inline]] inline std::uint16_t elementTop(core::Machine& m, std::uint8_t letter,
                                                       std::uint8_t attribute) {
    if (ElementEntry* e = knownSubscripts(m, m.program.textPointer)) [[likely]] {
        const std::uint16_t top = e->sumDepth == 0 ? knownElement<false>(m, *e, letter, attribute, m.stack.top)
                                                   : sumElement(m, *e, letter, attribute, m.stack.top);
        if (top != 0) [[likely]] {
            m.program.textPointer = e->end;
            return top;
        }
    }
    return vars::arrayElement(m, letter, attribute);
}

}  // namespace expr
