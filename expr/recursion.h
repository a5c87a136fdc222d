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

// One substring range at the TextPointer (just after its '(') of a string of
// the length given, read at once from its known entry: where every argument
// is a scalar the lookup cache knows or a literal, each a whole number the
// range takes, and no range of it follows. The offset and count the range
// reader gives, the TextPointer after the ')', the same bytes above the
// stack; found false, with the TextPointer untouched, for any other, which
// the range reader must read (nothing raised here).
struct [[nodiscard]] QuickRange {
    std::uint16_t offset = 0;
    std::uint16_t count = 0;
    bool found = false;
};
QuickRange quickRange(core::Machine& m, std::uint16_t length);

}  // namespace expr
