/*
 * Settles which channel a statement uses, from the program text or the console's default, and
 * makes it current before looking for the comma.
 */
#include "exec/arguments.h"

#include "expr/expr.h"
#include "files/files.h"
#include "program/reader.h"

namespace exec {

using core::ErrorCode;
using core::raise;
using core::Machine;

ChannelChoice selectChannel(Machine& m) {
    std::uint16_t channel = m.console.defaultChannel;
    if (m.text(m.program.textPointer) == '#') {
        ++m.program.textPointer;
        channel = expr::fetchChannel(m);
    }
    // Tested before the narrowing below, which would turn 256 into channel 0.
    if (channel >= 16) raise(ErrorCode::OutOfBounds);
    const auto n = static_cast<std::uint8_t>(channel);
    // Already set when the open check raises.
    m.console.currentChannel = n;
    if (n >= files::kFirstFileChannel) {
        files::requireOpenChannel(m, n);
        m.files.readMode = 0;
    }
    return {n, program::matchComma(m) ? CommaTaken::Yes : CommaTaken::No};
}

}  // namespace exec
