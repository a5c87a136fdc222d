// Bodies of the numeric functions that read the machine and the
// interpreter's settings: PEEK, SYSTEM, POS and LINES.
#include "core/errors.h"
#include "decimal/math.h"
#include "expr/internal.h"
#include "files/files.h"

namespace expr {

using core::ErrorCode;
using core::raise;
using core::Machine;

namespace {

constexpr std::uint16_t kChannelCount = 16;

void pushUnsigned(Machine& m, std::uint16_t value) { pushDecimal(m, decimal::unsignedToDecimal(value)); }

std::uint8_t channelArgument(Machine& m) {
    const std::uint16_t channel = popUnsigned(m);
    if (channel >= kChannelCount) raise(ErrorCode::OutOfBounds);
    return static_cast<std::uint8_t>(channel);
}

}  // namespace

// PEEK(address): the byte there; any segment and offset may be read.
void peekFunction(Machine& m) {
    expectOpenParen(m);
    const Address a = fetchAddress(m);
    expectCloseParen(m);
    pushUnsigned(m, m.space.u8(memory::linear(a.segment, a.offset)));
}

void posFunction(Machine& m) { pushUnsigned(m, m.console.column[channelArgument(m)]); }
void linesFunction(Machine& m) { pushUnsigned(m, m.console.lineCount[channelArgument(m)]); }

void systemFunction(Machine& m) {
    // A fixed place in the interpreter's own stack area: the stack's sentinel.
    constexpr std::uint16_t kOwnStackAddress = core::kStackSentinel;
    const std::uint16_t n = popUnsigned(m);
    switch (n) {
    case 0: pushDecimal(m, decimal::kVersionNumber); return;
    case 1: pushUnsigned(m, m.console.breakDisabled); return;
    case 2: pushUnsigned(m, files::currentDrive(m)); return;
    case 3: pushUnsigned(m, m.console.defaultChannel); return;
    case 4: pushUnsigned(m, 14); return;
    case 5: pushUnsigned(m, 5); return;
    case 6: pushUnsigned(m, m.run.commandText); return;
    case 7: pushUnsigned(m, m.vars.fillCharacter); return;
    case 8: pushUnsigned(m, kOwnStackAddress); return;
    case 9: pushUnsigned(m, m.files.markByte); return;
    case 10: pushUnsigned(m, m.memory.bufferCount()); return;
    case 11: pushUnsigned(m, static_cast<std::uint16_t>((m.files.numberRecordSize - 1) * 2)); return;
    default: raise(ErrorCode::OutOfBounds);
    }
}

}  // namespace expr
