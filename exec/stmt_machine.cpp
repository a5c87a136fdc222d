// The statements that reach the machine and the interpreter's settings: OUT,
// POKE, PEEK, SEGMENT and SYSTEM. Memory is the emulated address space;
// ports are the host's emulated port space.
#include "exec/statements.h"
#include "expr/expr.h"
#include "files/files.h"
#include "program/program.h"
#include "program/reader.h"
#include "program/tokens.h"

namespace exec {

using memory::BlockType;
using core::ErrorCode;
using core::Machine;
using core::raise;

namespace {

constexpr std::uint8_t kEqual = program::tokenByte(program::Token::Equal);
constexpr std::uint8_t kChannelCount = 16;

std::uint16_t unsignedOf(const decimal::Decimal& d) {
    const decimal::UnsignedResult r = decimal::decimalToUnsigned(d);
    if (r.status != decimal::DecStatus::Ok) expr::raiseOnStatus(r.status);
    return r.value;
}

// A run of bytes at an address: the offset wraps inside its segment.
struct Cursor {
    expr::Address address;

    [[nodiscard]] std::uint32_t here(const Machine& m) const {
        return memory::linear(expr::currentSegment(m, address), address.offset);
    }
    std::uint8_t read(const Machine& m) {
        const std::uint8_t b = m.space.u8(here(m));
        ++address.offset;
        return b;
    }
    void write(Machine& m, std::uint8_t b) {
        const std::uint32_t at = here(m);
        m.space.setU8(at, b);
        ++address.offset;
        // What the evaluator remembers of the text, and where the lookup
        // cache found a variable, may no longer hold.
        if (m.memory.blockHolds(BlockType::Program, at)) program::textChanged(m);
        else if (m.memory.blockHolds(BlockType::Variables, at)) m.variableLookup.invalidateAll();
    }
};

}  // namespace

Flow outStatement(Machine& m) {
    const std::uint16_t port = expr::fetchUnsigned(m);
    program::expectComma(m);
    const expr::AnyValue value = expr::evaluateAny(m);
    std::uint8_t b;
    if (value.isString()) {
        const auto bytes = vars::bytesOf(m, value.where);
        if (bytes.empty()) raise(ErrorCode::Length);
        b = bytes[0];
    } else {
        b = static_cast<std::uint8_t>(unsignedOf(expr::numberAt(m, value.where)));
    }
    m.host.portOut(port, b);
    return Flow::Next;
}

Flow pokeStatement(Machine& m) {
    Cursor to{expr::fetchAddress(m)};
    while (program::matchComma(m)) {
        const bool word = program::matchToken(m, program::kAtSign);
        const expr::AnyValue value = expr::evaluateAny(m);
        if (value.isString()) {
            // Byte by byte from the value's own place, as a string move of
            // the machine's would copy when the two overlap.
            for (std::uint16_t i = 0; i < value.where.length; ++i)
                to.write(m, m.space.u8(vars::linearOf(m, value.where.area,
                                                      static_cast<std::uint16_t>(value.where.offset + i))));
            continue;
        }
        const std::uint16_t v = unsignedOf(expr::numberAt(m, value.where));
        to.write(m, static_cast<std::uint8_t>(v));
        if (word) to.write(m, static_cast<std::uint8_t>(v >> 8));
    }
    return Flow::Next;
}

Flow peekStatement(Machine& m) {
    Cursor from{expr::fetchAddress(m)};
    while (program::matchComma(m)) {
        const bool word = program::matchToken(m, program::kAtSign);
        const vars::VariableReference target = vars::readVariableReference(m);
        if (target.isString()) {
            // Into the characters it has: its length stays as it is.
            const vars::StringRef& s = target.string;
            for (std::uint16_t i = 0; i < s.length; ++i)
                m.space.setU8(vars::linearOf(m, s.area, static_cast<std::uint16_t>(s.data + i)), from.read(m));
            continue;
        }
        std::uint16_t v = from.read(m);
        if (word) v = static_cast<std::uint16_t>(v | (from.read(m) << 8));
        expr::assignNumber(m, target, decimal::unsignedToDecimal(v));
    }
    return Flow::Next;
}

Flow segmentStatement(Machine& m) {
    if (program::atEndOfStatement(m)) {
        m.context.defaultSegment = m.memory.dataSegment();
        return Flow::Next;
    }
    // Any variable selects the variables block; which one does not matter.
    (void)vars::readVariableReference(m);
    m.context.defaultSegment = m.memory.variablesSegment();
    return Flow::Next;
}

Flow systemStatement(Machine& m) {
    program::expectOpenParen(m);
    const std::uint8_t n = expr::fetchByte(m);
    program::expectCloseParen(m);
    program::expectToken(m, kEqual);
    const std::uint8_t v = expr::fetchByte(m);
    switch (n) {
    case 1: m.console.breakDisabled = v; break;
    case 2:
        // DOS's disk reset has nothing to do here: the host keeps no
        // buffers of its own between calls.
        files::flushAll(m);
        files::selectDrive(m, v);
        break;
    case 3:
        if (v >= kChannelCount) raise(ErrorCode::OutOfBounds);
        m.console.defaultChannel = v;
        break;
    case 7: m.vars.fillCharacter = v; break;
    case 9: files::setMarkByte(m, v); break;
    case 10: m.memory.setBufferCount(v); break;
    case 11: files::setNumberRecordDigits(m, v); break;
    default: raise(ErrorCode::OutOfBounds);
    }
    return Flow::Next;
}

}  // namespace exec
