// expr/text.h: a string expression turned into a short CR-ended text.
// Offers: textFromExpression, for EDIT's template, PRINT's format item and
//         file names, each of which keeps only a fixed number of characters.
// Raises: the expression errors ("Type" for a number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/machine.h"

namespace expr {

// Evaluates the string expression at the TextPointer and copies at most
// `maximum` of its characters into `buffer`, followed by a CR. The buffer
// must hold maximum + 1 bytes. Returns the number of characters copied.
std::size_t textFromExpression(core::Machine& m, std::span<std::uint8_t> buffer, std::size_t maximum);

}  // namespace expr
