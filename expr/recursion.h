// expr/recursion.h: where the language recurses below the evaluator.
// A variable reference holds expressions, its subscripts and its substring
// ranges, so the readers in vars/ call up into the evaluator; they do it
// through this header and no other. (expr.h offers the same to the folders
// above.)
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace expr {

// The unsigned value of the numeric expression at the TextPointer.
[[nodiscard]] std::uint16_t fetchUnsigned(core::Machine& m);
// The substring range at the TextPointer (just after its '('), when it has
// one of the shapes the range cache keeps: its entry, else null.
[[nodiscard]] const expr::RangeEntry* knownRange(core::Machine& m);
// fetchUnsigned of a known range's argument, the TextPointer at it.
[[nodiscard]] std::uint16_t fetchKnownUnsigned(core::Machine& m, const expr::RangeArgument& a);

// The substring ranges at the TextPointer (just after the first '(') of a
// string of the length given, when the first has an entry in the range
// cache, read as the range reader reads them, the entry's plain arguments at
// once: the offset in the low half of the value, the count in the high one.
// kNoQuickRange (which no ranges give), with nothing read, when the first has
// no entry: the range reader must read them.
inline constexpr std::uint32_t kNoQuickRange = 0xFFFFFFFF;
[[nodiscard]] std::uint32_t quickRange(core::Machine& m, std::uint16_t length);

}  // namespace expr
