// core/bytes.h: the character classes every reader of program text and of
// string values asks about. Words in memory are memory/words.h's.
#pragma once

#include <cstdint>

namespace core {

// A variable or function name's first byte: the tokenizer stores letters in
// upper case.
[[nodiscard]] constexpr bool isLetter(std::uint8_t b) { return b >= 'A' && b <= 'Z'; }
[[nodiscard]] constexpr bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace core
