// The statements that work on whole variables: DIM, SWAP of values and of
// whole entries, BITS fields, LEN, and CALL with its register block.
#include <algorithm>
#include <array>
#include <span>

#include "core/errors.h"
#include "exec/statements.h"
#include "expr/expr.h"
#include "program/program.h"
#include "program/reader.h"
#include "vars/vars.h"

namespace exec {

using core::ErrorCode;
using core::raise;
using core::Machine;
using vars::NameListItem;
using vars::StringLocation;
using vars::VariableReference;
using vars::readNameListItem;
using vars::readVariableReference;

namespace {

constexpr std::uint8_t kEqualToken = program::tokenByte(program::Token::Equal);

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
        program::expectComma(m);
        const VariableReference b = readVariableReference(m);
        if (a.isString() != b.isString()) raise(ErrorCode::Type);
        if (a.isString()) {
            exchangeBytes(m, a.string.data, b.string.data, std::min(a.string.length, b.string.length));
        } else {
            exchangeBytes(m, static_cast<std::uint16_t>(a.number - 7), static_cast<std::uint16_t>(b.number - 7),
                          expr::kNumberSize);
        }
    } while (program::matchComma(m));
}

// SWAP DEF: each name then designates the other's data, which stays put.
void swapEntries(Machine& m) {
    do {
        const NameListItem a = readNameListItem(m);
        program::expectComma(m);
        const NameListItem b = readNameListItem(m);
        vars::exchangeEntries(m, a, b);
    } while (program::matchComma(m));
}

}  // namespace

Flow swapStatement(Machine& m) {
    if (program::matchToken(m, program::tokenByte(program::Token::Def))) {
        swapEntries(m);
    } else {
        swapValues(m);
    }
    return Flow::Next;
}

// ---- DIM ----

namespace {

// Bounds of one declaration. An element area of 65,535 bytes holds at most
// 16 dimensions of two or more elements; the rest of the room is for
// dimensions of one element, which nobody writes in numbers.
constexpr std::size_t kMaxBounds = 64;
constexpr std::uint16_t kMaxBound = 65500;

void dimDeclaration(Machine& m) {
    const std::uint8_t letter = program::nextToken(m);
    if (!core::isLetter(letter)) raise(ErrorCode::Syntax);
    const std::uint8_t attribute = program::nextToken(m);
    const std::uint8_t key = vars::variableKey(attribute);
    if ((key & vars::kFunctionName) != 0 || (attribute & vars::kParenFollows) == 0) raise(ErrorCode::Syntax);

    std::array<std::uint16_t, kMaxBounds> bounds{};
    std::size_t n = 0;
    for (;;) {
        const std::uint16_t bound = expr::fetchUnsigned(m);
        if (bound > kMaxBound) raise(ErrorCode::OutOfBounds);
        if (n == bounds.size()) raise(ErrorCode::OutOfBounds);
        bounds[n++] = bound;
        if (program::matchComma(m)) continue;
        program::expectCloseParen(m);
        break;
    }
    vars::dimension(m, letter, attribute, std::span<const std::uint16_t>(bounds.data(), n));
}

}  // namespace

Flow dimStatement(Machine& m) {
    do {
        dimDeclaration(m);
    } while (program::matchComma(m));
    return Flow::Next;
}

// ---- BITS ----

Flow bitsStatement(Machine& m) {
    program::expectOpenParen(m);
    const vars::BitField f = expr::readBitField(m);
    program::expectToken(m, kEqualToken);
    vars::writeBits(m, f, expr::fetchUnsigned(m));
    return Flow::Next;
}

// ---- LEN ----

Flow lenStatement(Machine& m) {
    program::expectOpenParen(m);
    const VariableReference s = readVariableReference(m);
    if (!s.isString()) raise(ErrorCode::Type);
    if (s.string.slice) raise(ErrorCode::Syntax);
    program::expectCloseParen(m);
    program::expectToken(m, kEqualToken);
    const std::uint16_t n = expr::fetchUnsigned(m);
    if (n > s.string.capacity) raise(ErrorCode::Length);
    m.setVarWord(s.string.lengthWord, n);
    return Flow::Next;
}

// ---- CALL ----

Flow callStatement(Machine& m) {
    constexpr std::uint16_t kBlockSize = 16;
    const expr::Address address = expr::fetchAddress(m);
    // Without a register string the registers hold nothing in particular.
    std::array<std::uint16_t, 8> registers{};
    if (program::matchComma(m)) {
        const StringLocation r = expr::evaluateStringValue(m);
        // A shorter string lends the bytes that follow it.
        for (std::uint16_t i = 0; i < 8; ++i) {
            const std::uint32_t at = vars::linearOf(m, r.area, static_cast<std::uint16_t>(r.offset + 2 * i));
            registers[i] = static_cast<std::uint16_t>((m.space.u8(at) << 8) | m.space.u8(at + 1));
        }
    }
    m.host.farCall(address.segment, address.offset, registers);
    if (!program::matchComma(m)) return Flow::Next;
    const VariableReference t = readVariableReference(m);
    if (!t.isString()) raise(ErrorCode::Type);
    if (t.string.capacity < kBlockSize) raise(ErrorCode::Length);
    for (std::uint16_t i = 0; i < 8; ++i) {
        m.setVar(static_cast<std::uint16_t>(t.string.data + 2 * i), static_cast<std::uint8_t>(registers[i] >> 8));
        m.setVar(static_cast<std::uint16_t>(t.string.data + 2 * i + 1), static_cast<std::uint8_t>(registers[i]));
    }
    if (!t.string.slice) m.setVarWord(t.string.lengthWord, kBlockSize);
    return Flow::Next;
}

}  // namespace exec
