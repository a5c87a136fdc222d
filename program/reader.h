// program/reader.h: the token primitives every parser uses, over the
// TextPointer.
// Raises: "Syntax" from the expect primitives.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "program/tokens.h"

namespace program {

[[nodiscard]] inline std::uint8_t peekToken(const core::Machine& m) { return m.text(m.program.textPointer); }
inline std::uint8_t nextToken(core::Machine& m) { return m.text(m.program.textPointer++); }
[[nodiscard]] inline bool matchToken(core::Machine& m, std::uint8_t b) {
    if (peekToken(m) != b) return false;
    ++m.program.textPointer;
    return true;
}
[[nodiscard]] inline bool matchComma(core::Machine& m) { return matchToken(m, ','); }
[[nodiscard]] inline bool matchOpenParen(core::Machine& m) { return matchToken(m, tokenByte(Token::OpenParen)); }
// The token is taken before the test, so a "Syntax" error finds the
// TextPointer past it.
[[noreturn]] void unexpectedToken();
inline void expectToken(core::Machine& m, std::uint8_t b) {
    if (nextToken(m) != b) [[unlikely]] unexpectedToken();
}
inline void expectComma(core::Machine& m) { expectToken(m, ','); }
inline void expectOpenParen(core::Machine& m) { expectToken(m, tokenByte(Token::OpenParen)); }
inline void expectCloseParen(core::Machine& m) { expectToken(m, ')'); }

}  // namespace program
