// The statements that work on whole variables: SWAP of values and of whole
// entries, BITS fields, LEN, and CALL with its register block.
#include <algorithm>
#include <array>

#include "core/errors.h"
#include "expr/expr.h"
#include "program/program.h"
#include "vars/vars.h"

namespace vars {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

// Carries out the statements that change variables in place. Each one first resolves its operands
// from the program text into offsets in the variables segment, then checks type and size, and then
// writes. SWAP has two forms: one exchanges the contents, the other rewires the chains so that
// names change places while the data stays put. BITS treats a string as a row of bits, and CALL
// moves eight register words in and out of strings.
constexpr std::uint8_t kEqualToken = 0xF5;
constexpr std::uint16_t kEntryHeader = 3;
constexpr std::uint16_t kLink = 1;

// With overlapping operands the result depends on this ascending order: exchanging two bytes at
// offsets 0 and 1 of "ABC" gives "BAC", then "BCA".
void exchangeBytes(Machine& m, std::uint16_t a, std::uint16_t b, std::uint16_t n) {
    // Byte by byte, so overlapping parts of one string behave as they always did.
    for (std::uint16_t i = 0; i < n; ++i) {
        const std::uint16_t pa = static_cast<std::uint16_t>(a + i);
        const std::uint16_t pb = static_cast<std::uint16_t>(b + i);
        const std::uint8_t t = m.var(pa);
        m.setVar(pa, m.var(pb));
        m.setVar(pb, t);
    }
}

void swapValues(Machine& m) {
    do {
        const VariableReference a = readVariableReference(m);
        expr::expectComma(m);
        const VariableReference b = readVariableReference(m);
        if (a.isString() != b.isString()) raise(ErrorCode::Type);
        if (a.isString()) {
            // Lengths are not exchanged, only as many bytes as the shorter operand has: "ABCDE"
            // and "xy" become "xyCDE" and "AB".
            exchangeBytes(m, a.string.data, b.string.data, std::min(a.string.length, b.string.length));
        } else {
            // A numeric reference points at the last of its 8 bytes, hence the 7 taken off to
            // reach the first.
            exchangeBytes(m, static_cast<std::uint16_t>(a.number - 7), static_cast<std::uint16_t>(b.number - 7),
                          expr::kNumberSize);
        }
    } while (expr::matchComma(m));
}

// The word that points at an entry, found by walking its chain as it is now.
std::uint16_t linkTo(const Machine& m, std::uint16_t head, std::uint16_t entry) {
    // The result is the offset of a word, either the chain head or the link field of the entry
    // before, so the caller can redirect it without treating the first entry specially.
    std::uint16_t link = head;
    for (int position = 0; position < 0x10000 / 4; ++position) {
        const std::uint16_t next = m.varWord(link);
        if (next == entry) return link;
        if (next == 0 || next < kFirstEntry || next >= m.memory.variablesTop) break;
        link = static_cast<std::uint16_t>(next + kLink);
    }
    // Reached when the chain ends, leaves the table or runs too long without meeting the entry.
    raise(ErrorCode::InternalSystem);
}

std::uint16_t chainHeadOf(std::uint8_t letter, std::uint8_t key) {
    // Each letter has two chains: names with any flag in the high nibble use 0 to 25, plain
    // numbers 26 to 51. For 'C' that is chain 2 or chain 28.
    const std::uint16_t chain = static_cast<std::uint16_t>(letter - 'A' + ((key & 0xF0) != 0 ? 0 : 26));
    return static_cast<std::uint16_t>(kChainHeads + 2 * chain);
}

// Exchanges two entries' places in their chains, their keys and their own
// links: each name then designates the other's data, which stays put.
void swapEntries(Machine& m) {
    do {
        const NameListItem a = readNameListItem(m);
        expr::expectComma(m);
        const NameListItem b = readNameListItem(m);
        // Both names must be of the same kind, since data of one layout would otherwise be read
        // under a key of another.
        if ((a.attribute & 0xF0) != (b.attribute & 0xF0)) raise(ErrorCode::Type);
        const VariableSlot sa = findVariable(m, a.letter, a.attribute);
        // findVariable creates what it does not find, so a created entry means that the name had
        // no variable to swap.
        if (sa.creation == Creation::Created) raise(ErrorCode::Syntax);
        const VariableSlot sb = findVariable(m, b.letter, b.attribute);
        if (sb.creation == Creation::Created) raise(ErrorCode::Syntax);
        const std::uint16_t ea = static_cast<std::uint16_t>(sa.data - kEntryHeader);
        const std::uint16_t eb = static_cast<std::uint16_t>(sb.data - kEntryHeader);
        // In a do-while loop, continue goes to the condition, so a comma and further pairs are
        // still handled.
        if (ea == eb) continue;
        const std::uint8_t keyA = m.var(ea);
        const std::uint8_t keyB = m.var(eb);
        // The second lookup may have moved its entry to the front: find both
        // links afresh.
        const std::uint16_t la = linkTo(m, chainHeadOf(a.letter, keyA), ea);
        const std::uint16_t lb = linkTo(m, chainHeadOf(b.letter, keyB), eb);
        // Remembered lookups would still lead each name to its former entry.
        m.variableLookup.invalidateAll();
        m.setVarWord(la, eb);
        m.setVarWord(lb, ea);
        // Read only after la and lb are redirected, which makes neighbours work. If eb directly
        // follows ea, lb is ea's own link and now holds ea; copying that into eb's link gives la,
        // eb, ea, then the old successor of eb.
        const std::uint16_t nextA = m.varWord(static_cast<std::uint16_t>(ea + kLink));
        m.setVarWord(static_cast<std::uint16_t>(ea + kLink), m.varWord(static_cast<std::uint16_t>(eb + kLink)));
        m.setVarWord(static_cast<std::uint16_t>(eb + kLink), nextA);
        m.setVar(ea, keyB);
        m.setVar(eb, keyA);
    } while (expr::matchComma(m));
}

}  // namespace

void swapStatement(Machine& m) {
    // With this token whole entries trade names; without it only the values are exchanged.
    if (expr::matchToken(m, 0x91)) {
        swapEntries(m);
    } else {
        swapValues(m);
    }
}

// ---- BITS ----

BitField readBitField(Machine& m) {
    // Expects the text pointer just after the opening parenthesis and takes the closing one
    // itself. Positions count from 0, the most significant bit of the first byte.
    const VariableReference s = readVariableReference(m);
    if (!s.isString()) raise(ErrorCode::Type);
    expr::expectComma(m);
    const std::uint32_t position = expr::fetchUnsigned(m);
    std::uint32_t width = 1;
    if (expr::matchToken(m, ':')) {
        width = expr::fetchUnsigned(m);
        if (width < 1 || width > 16) raise(ErrorCode::OutOfBounds);
    }
    expr::expectCloseParen(m);
    if (position + width - 1 > 0xFFFF) raise(ErrorCode::OutOfBounds);
    // From 8192 bytes on, a string has at least 65536 bits, so the check above already suffices.
    if (s.string.length < 8192 && position + width > 8u * s.string.length) raise(ErrorCode::OutOfBounds);
    return {s.string.data, static_cast<std::uint16_t>(position), static_cast<std::uint8_t>(width)};
}

namespace {

// The up to three bytes the field touches, most significant first.
struct FieldBytes {
    std::uint16_t first;
    std::uint8_t count;
    unsigned shift;   // bits right of the field in those bytes
};

// Position 6 with width 4 covers bits 6 to 9: last is 9, so two bytes from the first one are
// touched and 6 bits lie to the right of the field.
FieldBytes fieldBytes(const BitField& f) {
    const std::uint32_t last = std::uint32_t{f.position} + f.width - 1;
    const std::uint16_t firstByte = static_cast<std::uint16_t>(f.position / 8);
    const auto count = static_cast<std::uint8_t>(last / 8 - firstByte + 1);
    return {static_cast<std::uint16_t>(f.data + firstByte), count, static_cast<unsigned>(7 - last % 8)};
}

}  // namespace

// For that field, bytes 0x03 0x40 join to 0x0340; shifted right by 6 and masked to four bits, this
// gives 13.
std::uint16_t readBits(const Machine& m, const BitField& f) {
    const FieldBytes b = fieldBytes(f);
    std::uint32_t bits = 0;
    for (std::uint8_t i = 0; i < b.count; ++i) bits = (bits << 8) | m.var(static_cast<std::uint16_t>(b.first + i));
    return static_cast<std::uint16_t>((bits >> b.shift) & ((1u << f.width) - 1));
}

// Bits outside the field are kept, and value bits above the width are dropped. Writing 5 to
// position 6, width 4 of 0x03 0x40 leaves 0x01 0x40.
void writeBits(Machine& m, const BitField& f, std::uint16_t value) {
    const FieldBytes b = fieldBytes(f);
    std::uint32_t bits = 0;
    for (std::uint8_t i = 0; i < b.count; ++i) bits = (bits << 8) | m.var(static_cast<std::uint16_t>(b.first + i));
    const std::uint32_t mask = ((1u << f.width) - 1) << b.shift;
    bits = (bits & ~mask) | ((std::uint32_t{value} << b.shift) & mask);
    for (std::uint8_t i = b.count; i-- > 0;) {
        m.setVar(static_cast<std::uint16_t>(b.first + i), static_cast<std::uint8_t>(bits));
        bits >>= 8;
    }
}

void bitsStatement(Machine& m) {
    expr::expectOpenParen(m);
    // The field is located and checked before the value after the equal sign is evaluated.
    const BitField f = readBitField(m);
    expr::expectToken(m, kEqualToken);
    writeBits(m, f, expr::fetchUnsigned(m));
}

// ---- LEN ----

void lenStatement(Machine& m) {
    expr::expectOpenParen(m);
    const VariableReference s = readVariableReference(m);
    if (!s.isString()) raise(ErrorCode::Type);
    // A substring has no length word of its own that could be set.
    if (s.string.slice) raise(ErrorCode::Syntax);
    expr::expectCloseParen(m);
    expr::expectToken(m, kEqualToken);
    const std::uint16_t n = expr::fetchUnsigned(m);
    if (n > s.string.capacity) raise(ErrorCode::Length);
    // Only the length word changes, so growing a string brings back whatever bytes already lie in
    // its storage.
    m.setVarWord(s.string.lengthWord, n);
}

// ---- CALL ----

void callStatement(Machine& m) {
    constexpr std::uint16_t kBlockSize = 16;
    const expr::Address address = expr::fetchAddress(m);
    // Without a register string the registers hold nothing in particular.
    std::array<std::uint16_t, 8> registers{};
    if (expr::matchComma(m)) {
        const StringLocation r = expr::evaluateStringValue(m);
        // A shorter string lends the bytes that follow it.
        for (std::uint16_t i = 0; i < 8; ++i) {
            // Each offset is cut to 16 bits before it is made linear, so a string near the top of
            // its area wraps within it.
            const std::uint32_t at = linearOf(m, r.area, static_cast<std::uint16_t>(r.offset + 2 * i));
            // Registers are stored high byte first: bytes 0x12 0x34 load 0x1234.
            registers[i] = static_cast<std::uint16_t>((m.space.u8(at) << 8) | m.space.u8(at + 1));
        }
    }
    m.host.farCall(address.segment, address.offset, registers);
    if (!expr::matchComma(m)) return;
    const VariableReference t = readVariableReference(m);
    if (!t.isString()) raise(ErrorCode::Type);
    // The result variable is read and checked after the call, so an error here does not undo what
    // the call did.
    if (t.string.capacity < kBlockSize) raise(ErrorCode::Length);
    for (std::uint16_t i = 0; i < 8; ++i) {
        m.setVar(static_cast<std::uint16_t>(t.string.data + 2 * i), static_cast<std::uint8_t>(registers[i] >> 8));
        m.setVar(static_cast<std::uint16_t>(t.string.data + 2 * i + 1), static_cast<std::uint8_t>(registers[i]));
    }
    // A whole string becomes exactly 16 bytes long; a substring leaves the length of its string
    // alone.
    if (!t.string.slice) m.setVarWord(t.string.lengthWord, kBlockSize);
}

}  // namespace vars
