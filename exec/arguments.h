// exec/arguments.h: the arguments that several statements read alike.
// Offers: requireLineReference and jumpToLine (GOTO, GOSUB, IF, ON);
//         selectChannel (PRINT, INPUT, DIR). Variable references are read
//         by vars::readVariableReference, file names by expr::readFileName
//         (expr/text.h, which FILE() shares), numbers by the expr fetches.
// Raises: "Syntax" for a missing line reference, "Out of Bounds" for a
//         channel past 15, and what reading the channel's number raises.
#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "core/errors.h"
#include "core/machine.h"
#include "exec/exec.h"
#include "program/program.h"
#include "vars/vars.h"

namespace exec {

// The line reference a statement cannot do without, the TextPointer moved
// past it; "Syntax" when none stands there.
[[gnu::always_inline]] inline std::uint16_t requireLineReference(core::Machine& m) {
    if (!program::atLineReference(m)) [[unlikely]] core::raise(core::ErrorCode::Syntax);
    return program::takeLineReference(m);
}

// Goes to the line a reference names. Linked, as in every run, the
// reference is the record itself.
[[gnu::always_inline]] inline void jumpToLine(core::Machine& m, std::uint16_t reference) {
    if (m.program.referencesLinked) transferToRecord(m, reference);
    else transferToLine(m, reference);
}

// Whether the item at the TextPointer is headed by a numeric variable or a
// number, so that its value is a number whatever follows: PRINT and WRITE #
// read such an item as an assignment's value is, through the cached forms,
// which leave the stack as the general evaluation does.
[[nodiscard]] inline bool numericHead(const core::Machine& m) {
    const std::uint8_t b = m.text(m.program.textPointer);
    if (core::isLetter(b)) {
        const std::uint8_t attribute = m.text(static_cast<std::uint16_t>(m.program.textPointer + 1));
        return (attribute & (vars::kStringName | vars::kFunctionName)) == 0;
    }
    return (b >= '0' && b <= '9') || b == '.';
}

enum class CommaTaken : std::uint8_t { No, Yes };
struct [[nodiscard]] ChannelChoice {
    std::uint8_t channel;
    CommaTaken comma;
};
// "#n" when it stands at the TextPointer, else the default channel: made
// the current one; then whether a ',' followed.
ChannelChoice selectChannel(core::Machine& m);

}  // namespace exec
