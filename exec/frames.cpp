// The ExecutionContext and its 16-byte image in GOSUB and resume frames: the
// out-of-line entry points of exec/frames.h.
#include "exec/frames.h"

#include "exec/exec.h"

namespace exec {

using core::Machine;

void writeContext(Machine& m, std::uint16_t at) { core::frames::storeContext(m.context, m.memory.dataBytes() + at); }

void readContext(Machine& m, std::uint16_t at) { core::frames::loadContext(m.context, m.memory.dataBytes() + at); }

void pushContextFrame(Machine& m, std::uint8_t type) { pushContext(m, type); }

}  // namespace exec
