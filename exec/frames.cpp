// The push of a GOSUB or resume frame, out of line, for its callers off the
// GOSUB path.
#include "exec/frames.h"

#include "exec/exec.h"

namespace exec {

using core::Machine;

void pushContextFrame(Machine& m, std::uint8_t type) { pushContext(m, type); }

}  // namespace exec
