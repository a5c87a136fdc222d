#include "exec/arguments.h"

#include "expr/expr.h"
#include "files/files.h"
#include "program/reader.h"

namespace exec {

using core::ErrorCode;
using core::raise;
using core::Machine;

ChannelChoice selectChannel(Machine& m) {
    std::uint8_t channel = m.console.defaultChannel;
    if (m.text(m.program.textPointer) == '#') {
        ++m.program.textPointer;
        channel = expr::fetchByte(m);
    }
    if (channel >= 16) raise(ErrorCode::OutOfBounds);
    m.console.currentChannel = channel;
    if (channel >= files::kFirstFileChannel) {
        files::requireOpenChannel(m, channel);
        m.files.readMode = 0;
    }
    return {channel, program::matchComma(m) ? CommaTaken::Yes : CommaTaken::No};
}

}  // namespace exec
